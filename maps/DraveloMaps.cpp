#include "DraveloMaps.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <QUrl>
#include <QtGlobal>

void initDraveloMaps()
{
    Q_INIT_RESOURCE(maps);
}

QUrl draveloMapPageUrl(const QString &pageName)
{
    return draveloMapPageUrl(QCoreApplication::applicationDirPath(), pageName);
}

QUrl draveloMapPageUrl(const QString &programFolder, const QString &pageName)
{
    // Relative to the program, so that any installation prefix works.
    for (const QString &folder : {programFolder + QStringLiteral("/" DRAVELO_DATA_FROM_PROGRAM), programFolder}) {
        const QFileInfo page(folder + pageName);
        if (page.isFile())
            return QUrl::fromLocalFile(page.canonicalFilePath());
    }
    // A copy of the program moved away from its page files.
    return QUrl(QStringLiteral("qrc:/maps/mapinfo") + pageName);
}
