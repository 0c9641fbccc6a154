#include "FirstInstall.h"

#include "AppConstants.h"
#include "HWDefaultSettings.h"
#include "HWFileManager.h"
#include "LuLog.h"

#include <QDateTime>
#include <QFile>
#include <QtDebug>

namespace {
void writeMarker(const QString &marker)
{
    QFile file(marker);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8());
        file.close();
    }
}
}

void checkFirstInstall()
{
    const QString marker = HWFileManager::instance()->cacheRoot() + QLatin1String(AppConstants::kFirstRunMarker);
    qCDebug(lcApp) << "checkFirstInstall" << 41;
    if (!QFile::exists(marker)) {
        qCDebug(lcApp) << "checkFirstInstall" << 47;
        writeMarker(marker);
    }

    // The cache is no witness: cleaning tools and full disks empty it, and
    // an office provisions settings for machines whose cache is new. Only
    // settings that an earlier version of the program says it wrote are
    // those of an older installation, whose view preferences start afresh.
    HWDefaultSettings *settings = HWDefaultSettings::instance();
    const QString version = QString::fromLatin1(AppConstants::kProgramVersion);
    const QString before = settings->settingsVersion();
    if (before == version)
        return;
    if (!before.isEmpty()) {
        qCInfo(lcApp) << "checkFirstInstall: settings of version" << before << "- the view's preferences start afresh";
        settings->resetPreferences();
    }
    settings->setSettingsVersion(version);
}
