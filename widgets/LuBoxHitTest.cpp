/*
 * Finds which part of which box a point lands on, and where a box goes when that part is dragged.
 * partOf() classifies one rectangle using a grip band around its edges. hit() runs it over every
 * box and picks one. dragged() is static and needs only the part that hit() returned.
 */
#include "LuBoxHitTest.h"

#include <QtGlobal>

#include <cmath>

int LuBoxHitTest::partOf(const QRectF &rect, const QPointF &point) const
{
    // The reach extends a grip beyond the box, so an edge can be taken from just outside it.
    const QRectF reach = rect.adjusted(-m_grip, -m_grip, m_grip, m_grip);
    if (!reach.contains(point))
        return None;
    // A small box keeps an inside to move it by: its grips shrink with it.
    const double grip = qMin(m_grip, qMin(rect.width(), rect.height()) / 4.0);
    int part = None;
    // A point 2 pixels left of the left edge and near the top gives Left | Top, which is 5, a
    // corner.
    if (std::abs(point.x() - rect.left()) <= qMax(grip, 1.0) || point.x() < rect.left())
        part |= Left;
    else if (std::abs(point.x() - rect.right()) <= qMax(grip, 1.0) || point.x() > rect.right())
        part |= Right;
    if (std::abs(point.y() - rect.top()) <= qMax(grip, 1.0) || point.y() < rect.top())
        part |= Top;
    else if (std::abs(point.y() - rect.bottom()) <= qMax(grip, 1.0) || point.y() > rect.bottom())
        part |= Bottom;
    return part == None ? int(Inside) : part;
}

LuBoxHitTest::Hit LuBoxHitTest::hit(const QVector<Box> &boxes, const QPointF &point, int selected) const
{
    Hit best;
    double bestArea = 0.0;
    for (const Box &box : boxes) {
        const int part = partOf(box.rect, point);
        if (part == None)
            continue;
        if (box.id == selected && selected >= 0)
            return {box.id, part};
        const double area = box.rect.width() * box.rect.height();
        // The strict less-than keeps the earlier box when two have the same area.
        if (best.id < 0 || area < bestArea) {
            best = {box.id, part};
            bestArea = area;
        }
    }
    return best;
}

QRectF LuBoxHitTest::dragged(const QRectF &start, int part, const QPointF &delta, const QRectF &bounds, double minimum)
{
    QRectF r = start;
    if (part == Inside) {
        r.translate(delta);
        // Moved whole: slid back inside rather than squeezed.
        if (r.left() < bounds.left())
            r.moveLeft(bounds.left());
        if (r.top() < bounds.top())
            r.moveTop(bounds.top());
        if (r.right() > bounds.right())
            r.moveRight(bounds.right());
        if (r.bottom() > bounds.bottom())
            r.moveBottom(bounds.bottom());
        // Clipping only matters for a box larger than the bounds, which sliding cannot fit.
        return r.intersected(bounds);
    }
    if (part & Left)
        r.setLeft(qBound(bounds.left(), start.left() + delta.x(), start.right() - minimum));
    if (part & Right)
        r.setRight(qBound(start.left() + minimum, start.right() + delta.x(), bounds.right()));
    if (part & Top)
        r.setTop(qBound(bounds.top(), start.top() + delta.y(), start.bottom() - minimum));
    if (part & Bottom)
        r.setBottom(qBound(start.top() + minimum, start.bottom() + delta.y(), bounds.bottom()));
    return r;
}
