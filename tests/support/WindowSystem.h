#pragma once

// Talking to a program's window the way a window manager does, for the
// tests and benchmarks that start the player as a process on the X display.
#include <QByteArray>
#include <QtGlobal>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace WindowSystem {

// Windows of a starting or closing program come and go while we walk the
// tree; a request about one that has just gone fails with BadWindow, and
// Xlib's default handler would end this process for it.
inline int ignoreError(Display *, XErrorEvent *)
{
    return 0;
}

class ErrorTrap
{
public:
    explicit ErrorTrap(Display *display) : m_display(display), m_previous(XSetErrorHandler(ignoreError)) {}
    ~ErrorTrap()
    {
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    ErrorTrap(const ErrorTrap &) = delete;
    ErrorTrap &operator=(const ErrorTrap &) = delete;

private:
    Display *m_display;
    XErrorHandler m_previous;
};

// A window is titled `title` alone, or after what it shows ("NAME - TITLE").
inline bool isTitled(const char *name, const char *title)
{
    const QByteArray shown(name);
    const QByteArray wanted(title);
    return shown == wanted || shown.endsWith(" - " + wanted);
}

inline Window findWindowBelow(Display *display, Window parent, const char *title, bool mappedOnly)
{
    char *name = nullptr;
    if (XFetchName(display, parent, &name) && name) {
        bool match = isTitled(name, title);
        XFree(name);
        XWindowAttributes attributes;
        if (match && mappedOnly)
            match = XGetWindowAttributes(display, parent, &attributes) && attributes.map_state == IsViewable;
        if (match)
            return parent;
    }
    Window root = 0, up = 0, *children = nullptr, found = 0;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = findWindowBelow(display, children[i], title, mappedOnly);
        if (children)
            XFree(children);
    }
    return found;
}

// The window titled `title` below `parent`; with `mappedOnly`, only one
// that is on screen.
inline Window findWindow(Display *display, Window parent, const char *title, bool mappedOnly = false)
{
    ErrorTrap trap(display);
    return findWindowBelow(display, parent, title, mappedOnly);
}

// What a window manager sends when the user closes the window.
inline void requestClose(Display *display, Window window)
{
    ErrorTrap trap(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Asks the window titled `title` on the default display to close, as a
// window manager does; false while there is no such window.
inline bool requestCloseOf(const char *title)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window window = findWindow(display, DefaultRootWindow(display), title);
    if (window)
        requestClose(display, window);
    XCloseDisplay(display);
    return window != 0;
}

// A close request sent once, for QTRY_VERIFY: the macro evaluates its
// condition again after it held, when the window may already be gone.
class CloseRequest
{
public:
    explicit CloseRequest(const char *title) : m_title(title) {}
    bool operator()()
    {
        m_sent = m_sent || requestCloseOf(m_title);
        return m_sent;
    }

private:
    const char *m_title;
    bool m_sent = false;
};

}
