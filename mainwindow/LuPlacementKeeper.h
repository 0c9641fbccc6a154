#pragma once

class LuFullScreen;
class LuTitleBar;
class QWidget;

// Where the window was at the last close and whether it was maximised,
// kept in the settings and brought back onto a screen that exists now
// (one may have been unplugged since).
class LuPlacementKeeper
{
public:
    LuPlacementKeeper(QWidget *window, LuTitleBar *titleBar, const LuFullScreen *fullScreen);
    void restore();
    // The window's normal place, also while it is maximised or full screen.
    void save() const;

private:
    QWidget *m_window;
    LuTitleBar *m_titleBar;
    const LuFullScreen *m_fullScreen;
};
