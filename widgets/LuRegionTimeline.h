#pragma once

#include <QPair>
#include <QRectF>
#include <QVector>
#include <QWidget>

// The regions of the range as bars under the position bar, one row each:
// where a region covers frames, and over it, marked, the spans to check
// (where following lost its target). A line shows the frame on the
// picture; a click on a bar takes that region and frame, a click elsewhere
// that frame.
class LuRegionTimeline : public QWidget
{
    Q_OBJECT

public:
    struct Bar {
        int id = -1;
        int first = 0; // frames, inclusive
        int last = 0;
        QVector<QPair<int, int>> checks; // inclusive frame spans to check
        bool suggested = false; // offered by a detector, not accepted yet
    };

    explicit LuRegionTimeline(QWidget *parent = nullptr);

    void setFrameCount(int frames);
    int frameCount() const { return m_frames; }
    void setBars(const QVector<Bar> &bars);
    QVector<Bar> bars() const { return m_bars; }
    void setCurrentFrame(int frame);
    int currentFrame() const { return m_current; }
    void setSelected(int id);
    int selected() const { return m_selected; }

    // What is drawn where, in the widget's coordinates: a region's bar, its
    // spans to check, the line of the current frame.
    QRectF barRect(int id) const;
    QVector<QRectF> checkRects(int id) const;
    double xOfFrame(int frame) const;
    int frameAt(double x) const;
    QSize sizeHint() const override;

signals:
    void frameClicked(int frame);
    void barClicked(int id, int frame);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    double rowHeight() const;
    int rowOf(int id) const;

    QVector<Bar> m_bars;
    int m_frames = 0;
    int m_current = -1;
    int m_selected = -1;
};
