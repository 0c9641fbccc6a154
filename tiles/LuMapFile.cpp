/*
 * Opens a map file by checking the path, then reading its first 16 bytes to pick the PMTiles or
 * MBTiles reader, which does the rest. Each refusal names a Problem with an English detail.
 * problemText turns a Problem into text for the user through tr.
 */
#include "LuMapFile.h"

#include "LuMbTilesFile.h"
#include "LuPmTilesFile.h"

#include <QFile>
#include <QFileInfo>

LuMapFile::Opened LuMapFile::open(const QString &path)
{
    const QFileInfo info(path);
    // A missing path is told apart from one that is not a regular file.
    if (!info.exists())
        return {nullptr, Problem::Missing, QStringLiteral("no such file")};
    if (!info.isFile())
        return {nullptr, Problem::NotAMap, QStringLiteral("not a file")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {nullptr, Problem::Unreadable, file.errorString()};
    // An empty file is refused before its header is read.
    if (file.size() == 0)
        return {nullptr, Problem::Empty, QStringLiteral("the file is empty")};
    // A file shorter than 16 bytes gives a shorter head, which can never equal the SQLite header.
    const QByteArray head = file.read(16);
    file.close();
    if (head.startsWith("PMTiles"))
        return LuPmTilesFile::open(path);
    // Built with length 16, so the trailing NUL is part of the comparison.
    if (head == QByteArray("SQLite format 3\0", 16))
        return LuMbTilesFile::open(path);
    return {nullptr, Problem::NotAMap, QStringLiteral("neither PMTiles nor MBTiles")};
}

QString LuMapFile::problemText(Problem problem)
{
    switch (problem) {
    case Problem::None:
        return QString();
    case Problem::Missing:
        return tr("文件不存在");
    case Problem::Unreadable:
        return tr("文件无法读取");
    case Problem::Empty:
        return tr("文件是空的，没有地图");
    case Problem::NotAMap:
        return tr("不是地图文件（需要 PMTiles 或 MBTiles）");
    case Problem::Damaged:
        return tr("地图文件已损坏");
    case Problem::Unsupported:
        return tr("不支持此地图文件的版本或压缩方式");
    }
    // Reached only for a value outside the enum.
    return QString();
}
