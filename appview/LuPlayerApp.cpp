#include "LuPlayerApp.h"

#include "HWDefaultSettings.h"
#include "LuArchiveDesk.h"
#include "LuHttpServer.h"
#include "LuPlayerCore.h"
#include "LuUpdateNotice.h"
#include "RovixMainWidget.h"

#include <QPointer>

LuPlayerApp::LuPlayerApp(HWDefaultSettings &settings, LuTrackReader reader)
{
    makeCore(settings, std::move(reader));
    makeWindow();
    makeArchive();
    sendUsageRecord(LuHttpServer::buildServiceAddress());
}

LuPlayerApp::LuPlayerApp()
    : LuPlayerApp(*HWDefaultSettings::instance())
{
}

LuPlayerApp::~LuPlayerApp()
{
    m_archive.reset();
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

void LuPlayerApp::makeArchive()
{
    m_archive = std::make_unique<LuArchiveDesk>(*m_window, *m_core);
}

void LuPlayerApp::sendUsageRecord(const QString &serviceAddress)
{
    // Asynchronous, so the window never waits; the answer may come at any
    // moment, so the notice it asks for is a note over the pictures, not a
    // dialog that takes the keys from whatever the user is doing then. The
    // client goes with the window.
    RovixMainWidget *window = m_window.get();
    auto *client = new LuHttpServer(serviceAddress, window);
    client->uploadUseRecord([window](bool ok, const QJsonObject &answer, const QString &remark) {
        if (LuUpdateNotice::onAnswer(ok, answer, remark))
            window->notify(LuUpdateNotice::message(), false);
    });
}
