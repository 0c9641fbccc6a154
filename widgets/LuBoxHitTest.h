#pragma once

#include <QPointF>
#include <QRectF>
#include <QVector>

// What a press on the picture takes hold of among the boxes shown: a box's
// edge or corner (to resize it), its inside (to move it), or nothing (to draw
// a new box). And where a box goes when what was taken is dragged.
class LuBoxHitTest
{
public:
    enum Part { None = 0, Left = 1, Right = 2, Top = 4, Bottom = 8, Inside = 16 };
    struct Box {
        int id = -1;
        QRectF rect; // in the coordinates the press comes in
    };
    struct Hit {
        int id = -1;
        int part = None; // Inside, or a combination of the edges
    };

    explicit LuBoxHitTest(double grip = 6.0)
        : m_grip(grip)
    {
    }

    // The box under `point`: the selected one first, so that a box can be
    // taken out from under another; then the smallest, which is the one the
    // user can least easily take elsewhere.
    Hit hit(const QVector<Box> &boxes, const QPointF &point, int selected = -1) const;
    // `start` with `part` moved by `delta`, never turned inside out nor
    // smaller than `minimum` on a side, and kept within `bounds`.
    static QRectF dragged(const QRectF &start, int part, const QPointF &delta, const QRectF &bounds,
                          double minimum = 4.0);

private:
    int partOf(const QRectF &rect, const QPointF &point) const;

    double m_grip;
};
