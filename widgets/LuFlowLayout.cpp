/*
 * Lays items left to right and wraps to a new row when the next item would pass the right edge.
 * arrange() does both the measuring and the placing. heightForWidth() calls it on a zero-height
 * rect without moving anything, and setGeometry() calls it to move the items. The layout owns its
 * items and deletes them when it is destroyed.
 */
#include "LuFlowLayout.h"

#include <QVector>
#include <QWidget>

#include <algorithm>

LuFlowLayout::LuFlowLayout(QWidget *parent, int spacing)
    : QLayout(parent)
{
    setSpacing(spacing);
}

LuFlowLayout::~LuFlowLayout()
{
    // takeAt() returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void LuFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int LuFlowLayout::count() const
{
    return m_items.size();
}

QLayoutItem *LuFlowLayout::itemAt(int index) const
{
    // value() returns null for an index out of range, so callers that walk itemAt() stop there.
    return m_items.value(index);
}

QLayoutItem *LuFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

Qt::Orientations LuFlowLayout::expandingDirections() const
{
    // Extra space is never spread over the items in either direction.
    return {};
}

bool LuFlowLayout::hasHeightForWidth() const
{
    return true;
}

int LuFlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize LuFlowLayout::minimumSize() const
{
    // As narrow as the widest single item: everything else wraps.
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize LuFlowLayout::sizeHint() const
{
    // One row, every item at its size hint.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width() + (width ? spacing() : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void LuFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int LuFlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = spacing();
    // Rows first, then each item centred in its row's height: a label on a
    // line of buttons reads on their words' line.
    struct Placed {
        QLayoutItem *item;
        int x;
        QSize size;
    };
    QVector<Placed> row;
    int y = area.y();
    int x = area.x();
    int rowHeight = 0;
    const auto endRow = [&] {
        if (apply)
            for (const Placed &p : qAsConst(row))
                p.item->setGeometry(
                    QRect(QPoint(p.x, y + (rowHeight - p.size.height()) / 2), p.size));
        row.clear();
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // A row is broken only if it already holds an item, so an item wider than the area still
        // gets a row of its own. Example: with the area spanning x 0..99, x at 70 and a hint width
        // of 40, 110 > 100, so the item wraps. x already includes the gap after the previous item.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            endRow();
            x = area.x();
            y += rowHeight + gap;
            rowHeight = 0;
        }
        // Clipped to the area's width, so an oversized item ends at the right edge.
        const QSize size(std::min(hint.width(), area.width()), hint.height());
        row.append({item, x, size});
        x += size.width() + gap;
        rowHeight = std::max(rowHeight, size.height());
    }
    endRow();
    // The height taken from the rect's top: y started below the top margin, so adding the last row
    // and the bottom margin gives the whole. With no items, this is just the two margins.
    return y + rowHeight - rect.y() + contentsMargins().bottom();
}
