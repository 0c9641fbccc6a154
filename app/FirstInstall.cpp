#include "FirstInstall.h"

#include "AppConstants.h"
#include "HWDefaultSettings.h"
#include "HWFileManager.h"
#include "LuLog.h"

#include <QDateTime>
#include <QFile>
#include <QtDebug>

void checkFirstInstall()
{
    const QString marker = HWFileManager::instance()->cacheRoot() + QLatin1String(AppConstants::kFirstRunMarker);
    qCDebug(lcApp) << "checkFirstInstall" << 41;
    if (QFile::exists(marker))
        return;
    qCDebug(lcApp) << "checkFirstInstall" << 47;
    QFile file(marker);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8());
        file.close();
    }
    HWDefaultSettings::instance()->resetPreferences();
}
