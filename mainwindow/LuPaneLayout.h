#pragma once

#include <QRect>

#include <array>

// Where the three video panes go inside the display area, for the number of
// channels playing and the arrangement the user stepped to. Pure arithmetic,
// so that every arrangement can be checked without a window.
class LuPaneLayout
{
public:
    struct Pane {
        QRect rect;
        bool visible = false;
    };
    using Panes = std::array<Pane, 3>;

    // `keepAspect` holds each pane's own keep-aspect flag.
    static Panes arrange(const QRect &area, int channelCount, int arrangement, const std::array<bool, 3> &keepAspect);

    // The arrangement the pane button (or key P) steps to; unchanged when
    // there is nothing to step through.
    static int nextArrangement(int channelCount, int arrangement, bool leadKeepsAspect);

    // The arrangement a recording of `channelCount` channels starts in.
    static int initialArrangement(int channelCount);
};
