#include "LuPlayerApp.h"

#include "HWDefaultSettings.h"
#include "LuPlayerCore.h"
#include "RovixMainWidget.h"

LuPlayerApp::LuPlayerApp(HWDefaultSettings &settings, LuTrackReader reader)
{
    makeCore(settings, std::move(reader));
    makeWindow();
}

LuPlayerApp::LuPlayerApp()
    : LuPlayerApp(*HWDefaultSettings::instance())
{
}

LuPlayerApp::~LuPlayerApp()
{
    m_window.reset();
    m_core.reset();
}

void LuPlayerApp::makeCore(HWDefaultSettings &settings, LuTrackReader reader)
{
    m_core = std::make_unique<LuPlayerCore>(settings, std::move(reader));
}

void LuPlayerApp::makeWindow()
{
    m_window = std::make_unique<RovixMainWidget>(*m_core);
}
