#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class LuFileInfoModel;
class QPainter;

// The three accelerometer axes of the lead recording as polylines, four
// pixels per second, with a cursor at the current second. Once the cursor
// reaches the right edge the plot scrolls left under it.
class LuGsensorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LuGsensorWidget(QWidget *parent = nullptr);

    // Null forgets the curve. A recording without any G-sensor value is
    // passed over: the curve shown so far stays.
    void setFileModel(LuFileInfoModel *model);
    void setCurrentIndex(int index);

    LuFileInfoModel *fileModel() const;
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
    void raiseMaxima(const LuFileInfoModel &model);

    // Guarded: a recording deleted while shown can never be painted.
    QPointer<LuFileInfoModel> m_fileModel;
    int m_currentIndex = 0;
    float m_maxX = 0;
    float m_maxY = 0;
    float m_maxZ = 0;
};
