#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

class QWidget;

// Full screen the way the window does it itself (no window manager may be
// there to ask): the window over the whole screen, black around the
// pictures, its panels and title bar out of the way; and back to where
// and how it was.
class LuFullScreen
{
public:
    // `aside`: what full screen hides.
    LuFullScreen(QWidget *window, const QList<QWidget *> &aside);

    bool active() const { return m_active; }
    // Where the window goes back to.
    QRect restoreRect() const { return m_restoreRect; }
    void enter();
    void leave();

private:
    QWidget *m_window;
    QList<QPointer<QWidget>> m_aside;
    bool m_active = false;
    QRect m_restoreRect;
    QString m_style;
};
