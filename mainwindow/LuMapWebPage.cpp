#include "LuMapWebPage.h"

#include "LuLog.h"

#include <QDir>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QtDebug>

LuMapWebPage::LuMapWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    // The map sits beside the pictures: loading or reloading it must not
    // take the keys away from the player.
    settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
}

QWebEngineProfile *LuMapWebPage::persistentProfile(const QString &cacheFolder, QObject *parent)
{
    auto *profile = new QWebEngineProfile(QStringLiteral("map"), parent);
    QDir().mkpath(cacheFolder);
    profile->setCachePath(cacheFolder + QStringLiteral("/cache"));
    profile->setPersistentStoragePath(cacheFolder + QStringLiteral("/storage"));
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    // Tiles are small and many: room for a few long trips.
    profile->setHttpCacheMaximumSize(256 * 1024 * 1024);
    return profile;
}

void LuMapWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                            int lineNumber, const QString &sourceID)
{
    qCDebug(lcMap) << "LuMapWebPage::javaScriptConsoleMessage" << int(level) << message << sourceID << lineNumber;
}
