#pragma once

#include "LuGsensorSeries.h"

#include <QList>
#include <QWidget>

class QPainter;

// The three accelerometer axes of the lead recording as polylines, four
// pixels per second, with a cursor at the current second. Once the cursor
// reaches the right edge the plot scrolls left under it.
class LuGsensorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LuGsensorWidget(QWidget *parent = nullptr);

    // Series without any value are passed over: the curve shown so far
    // stays. The widget keeps its own copy, so the recording they came from
    // may go at any time.
    void setSeries(const LuGsensorSeries &series);
    // Forgets the curve (playback stopped).
    void clearSeries();
    void setCurrentIndex(int index);

    const LuGsensorSeries &series() const { return m_series; }
    bool hasSeries() const { return m_hasSeries; }
    int currentIndex() const { return m_currentIndex; }
    // The largest absolute value seen since the widget was made, in g; the
    // scale never shrinks, so recordings can be compared by eye.
    float maximum() const { return m_maxX; }
    // Where the current index lies at the widget's current width.
    int scrollOffset() const { return scrollOffset(m_currentIndex, width()); }
    qreal cursorX() const { return cursorX(m_currentIndex, width()); }

    static int scrollOffset(int index, int width);
    static qreal cursorX(int index, int width);

    // The frame, the scale and (with series) the cursor and the curves, into
    // an area of `size`; the widget paints its recording through it.
    static void paintFrame(QPainter &painter, const QSize &size);
    static void paintCurves(QPainter &painter, const QSize &size, int index, float maximum,
                            const QList<float> &x, const QList<float> &y, const QList<float> &z);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void raiseMaxima(const LuGsensorSeries &series);

    LuGsensorSeries m_series;
    bool m_hasSeries = false;
    int m_currentIndex = 0;
    float m_maxX = 0;
    float m_maxY = 0;
    float m_maxZ = 0;
};
