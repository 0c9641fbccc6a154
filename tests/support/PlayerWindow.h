#pragma once

#include "LuPlayerApp.h"
#include "RovixMainWidget.h"

#include <memory>

// The window as the player puts it together (LuPlayerApp: its services,
// then the window), held and let go of like a pointer to the window.
class PlayerWindow
{
public:
    void reset(LuPlayerApp *app = nullptr) { m_app.reset(app); }
    RovixMainWidget *get() const { return m_app ? m_app->window() : nullptr; }
    RovixMainWidget *operator->() const { return get(); }
    RovixMainWidget &operator*() const { return *get(); }
    explicit operator bool() const { return bool(m_app); }
    LuPlayerApp *app() const { return m_app.get(); }

private:
    std::unique_ptr<LuPlayerApp> m_app;
};
