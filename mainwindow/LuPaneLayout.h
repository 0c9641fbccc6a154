#pragma once

#include <QList>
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

    // The arrangements a recording of `channelCount` channels can be shown
    // in, in the order the pane button (or key P) steps through them: every
    // channel at once first, then each one alone.
    static QList<int> arrangements(int channelCount);
    // The arrangement the pane button (or key P) steps to; unchanged when
    // there is nothing to step through.
    static int nextArrangement(int channelCount, int arrangement);

    // The arrangement a recording of `channelCount` channels starts in.
    static int initialArrangement(int channelCount);
    // The arrangement a recording starts in when the user last chose
    // `remembered` (-1: never): that one wherever the recording has it
    // ("picture 1 only" holds for two and three channels alike).
    static int startArrangement(int channelCount, int remembered);
};
