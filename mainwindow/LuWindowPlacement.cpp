/*
 * Fits a stored window rect onto the screen it overlaps most, shrunk to that screen's size and
 * clamped wholly inside it.
 */
#include "LuWindowPlacement.h"

#include <algorithm>

namespace LuWindowPlacement {

QRect onScreens(const QRect &stored, const QVector<QRect> &screens)
{
    if (stored.isEmpty() || screens.isEmpty())
        return QRect();
    const QRect *best = nullptr;
    // Starting at zero means a screen the rect only touches, with no overlap area, is never
    // chosen.
    qint64 bestArea = 0;
    for (const QRect &screen : screens) {
        const QRect common = screen.intersected(stored);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = &screen;
            bestArea = area;
        }
    }
    const QRect screen = best ? *best : screens.first();
    QRect placed(stored.topLeft(), stored.size().boundedTo(screen.size()));
    if (!best)
        placed.moveCenter(screen.center());
    // Wholly inside: the title bar, the only handle of a frameless window,
    // must be reachable.
    placed.moveLeft(std::clamp(placed.left(), screen.left(), screen.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), screen.top(), screen.bottom() - placed.height() + 1));
    return placed;
}

}
