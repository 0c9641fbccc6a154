#include "LuPaneLayout.h"

namespace {
// The last pixel column and row of a pane: the next pane starts on them.
int rightOf(const QRect &r)
{
    return r.x() + r.width() - 1;
}
int bottomOf(const QRect &r)
{
    return r.y() + r.height() - 1;
}
}

namespace {
// The lead picture large on top, the two others below it.
void arrangeAll(LuPaneLayout::Panes &panes, const QRect &area, bool keepAspect)
{
    const int W = area.width();
    int h1 = int(area.height() * 2.0 / 3.0);
    int w1 = keepAspect ? int(h1 * 16.0 / 9.0) : W;
    // A 16:9 pane wider than the area would be cut off by its neighbours:
    // it is fitted to the width instead.
    if (w1 > W) {
        w1 = W;
        h1 = int(W * 9.0 / 16.0);
    }
    const QRect first(area.x() + int((W - w1) * 0.5), area.y(), w1, h1);
    const int w = int(w1 * 0.5);
    const int h = int(h1 * 0.5);
    const QRect second(first.x(), bottomOf(first), w, h);
    panes[0] = {first, true};
    panes[1] = {second, true};
    panes[2] = {QRect(rightOf(second), bottomOf(first), w, h), true};
}

void arrangeTwo(LuPaneLayout::Panes &panes, const QRect &area, bool keepAspect)
{
    const int W = area.width();
    const int H = area.height();
    int w = int(W * 0.5);
    int h = keepAspect ? int(w * 9.0 / 16.0) : H;
    int x = area.x();
    if (h > H) {
        h = H;
        w = int(H * 16.0 / 9.0);
        x = area.x() + int((W - 2 * w) * 0.5);
    }
    const QRect first(x, area.y() + int((H - h) * 0.5), w, h);
    panes[0] = {first, true};
    panes[1] = {QRect(rightOf(first), first.y(), w, h), true};
}

void arrangeOne(LuPaneLayout::Panes &panes, const QRect &area, int shown, bool keepAspect)
{
    const int W = area.width();
    const int H = area.height();
    int w = W;
    int h = keepAspect ? int(W * 9.0 / 16.0) : H;
    // Taller than the area, the picture's top and bottom would lie under
    // the title bar and the controls: fitted to the height instead.
    if (h > H) {
        h = H;
        w = int(H * 16.0 / 9.0);
    }
    panes[shown] = {QRect(area.x() + int((W - w) * 0.5), area.y() + int((H - h) * 0.5), w, h), true};
}
}

LuPaneLayout::Panes LuPaneLayout::arrange(const QRect &area, int channelCount, int arrangement,
                                          const std::array<bool, 3> &keepAspect)
{
    Panes panes;
    // Hidden panes keep no width: a pane that reports its start later shows
    // itself, and must not then cover the others.
    for (Pane &pane : panes)
        pane.rect = QRect(area.x(), area.y(), 0, area.height());
    if (channelCount <= 1)
        arrangement = -1;
    switch (arrangement) {
    case 0:
        arrangeAll(panes, area, keepAspect[0]);
        break;
    case 1:
        arrangeTwo(panes, area, keepAspect[0]);
        break;
    case 2:
    case 3:
    case 4:
        arrangeOne(panes, area, arrangement - 2, keepAspect[arrangement - 2]);
        break;
    default:
        panes[0] = {area, true};
        break;
    }
    return panes;
}

QList<int> LuPaneLayout::arrangements(int channelCount)
{
    switch (channelCount) {
    case 2:
        return {1, 2, 3};
    case 3:
        return {0, 2, 3, 4};
    default:
        return {};
    }
}

int LuPaneLayout::nextArrangement(int channelCount, int arrangement)
{
    const QList<int> cycle = arrangements(channelCount);
    if (cycle.isEmpty())
        return arrangement;
    const int at = cycle.indexOf(arrangement);
    return at < 0 ? cycle.first() : cycle.at((at + 1) % cycle.size());
}

int LuPaneLayout::initialArrangement(int channelCount)
{
    switch (channelCount) {
    case 3:
        return 0;
    case 2:
        return 1;
    default:
        return 2;
    }
}

int LuPaneLayout::startArrangement(int channelCount, int remembered)
{
    return arrangements(channelCount).contains(remembered) ? remembered : initialArrangement(channelCount);
}
