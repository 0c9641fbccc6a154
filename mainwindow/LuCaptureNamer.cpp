/*
 * Picks numbered snapshot paths: firstNumber gives where counting starts, pathFor formats one
 * path, and takeFreePath steps past names on disk or already issued by this instance.
 */
#include "LuCaptureNamer.h"

#include <QDir>
#include <QFileInfo>

int LuCaptureNamer::firstNumber(int storedIndex, const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists() || dir.entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty())
        return 1;
    return storedIndex + 1;
}

QString LuCaptureNamer::pathFor(const QString &folder, const QString &nameWithoutSuffix, int number)
{
    // Zero-padded to at least three digits: 42 gives _042, 1234 gives _1234.
    const int width = number < 1000 ? 3 : 4;
    return QStringLiteral("%1/%2_%3.jpg").arg(folder, nameWithoutSuffix).arg(number, width, 10, QLatin1Char('0'));
}

QString LuCaptureNamer::takeFreePath(const QString &folder, const QString &nameWithoutSuffix, int &number)
{
    QString path = pathFor(folder, nameWithoutSuffix, number);
    // Issued names count as taken even before their file exists, so two quick captures never get
    // the same name.
    while (m_issued.contains(path) || QFileInfo::exists(path)) {
        ++number;
        path = pathFor(folder, nameWithoutSuffix, number);
    }
    m_issued.insert(path);
    return path;
}
