#include "HWFileManager.h"

#include "AppConstants.h"

#include <QStandardPaths>

HWFileManager *HWFileManager::instance()
{
    static HWFileManager *const manager = new HWFileManager;
    return manager;
}

QString HWFileManager::ensured(const QString &path)
{
    m_dir.mkpath(path);
    return path;
}

QString HWFileManager::cacheRoot()
{
    // The player's cache location is named after its executable; tools that
    // share the cache must land in the same folder, so the name is fixed here
    // instead of taken from whichever program is running.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return ensured(base + QLatin1Char('/') + QLatin1String(AppConstants::kExecutableName));
}

QString HWFileManager::picturesDir()
{
    return ensured(cacheRoot() + QStringLiteral("/Pictures"));
}

QString HWFileManager::gpsDir()
{
    return ensured(cacheRoot() + QStringLiteral("/GPS"));
}

QString HWFileManager::previewsDir()
{
    return ensured(cacheRoot() + QStringLiteral("/Previews"));
}
