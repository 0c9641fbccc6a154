#pragma once

#include <QRect>
#include <QVector>

// Where a window stored at the last close goes at the next start.
namespace LuWindowPlacement {

// `stored` inside the screen (of `screens`, available areas, the primary one
// first) it overlaps most, shrunk to fit it; on the primary screen, centred,
// when it overlaps none (a screen unplugged since, a resolution lowered).
// An empty `stored` (never kept) or no screen at all gives an empty rect.
QRect onScreens(const QRect &stored, const QVector<QRect> &screens);

}
