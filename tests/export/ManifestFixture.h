#pragma once

// A small export as the evidence export leaves it, without any video work:
// two files in its folder, a manifest listing them and the one original
// recording they came from (kept in a folder of its own). Shared by the
// manifest's tests, the fuzz seeds and the manifest fuzz target, so that
// the seed manifest verifies against the files the target lays out.
#include "LuExportManifest.h"
#include "LuSha256.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace ManifestFixture {

struct File {
    QString name;
    QByteArray bytes;
};

inline const QVector<File> &exportedFiles()
{
    static const QVector<File> files{
        {QStringLiteral("front.mp4"), QByteArray(1500, 'v')},
        {QStringLiteral("track.csv"), QByteArray("time,lat,lon\n2024-03-01T08:15:05Z,48.1,11.5\n")},
    };
    return files;
}

inline const File &original()
{
    static const File file{QStringLiteral("2024_0301_081510_003A.MP4"), QByteArray(4000, 'o')};
    return file;
}

// The manifest of the files above. The original is recorded where it no
// longer is, so that a verify looks for it by name in the originals folder.
// `damaged`: the original listed as skipped, with the exporter's note.
inline LuExportManifest manifest(bool damaged = false)
{
    LuExportManifest m;
    m.programName = QStringLiteral("dravelo-track");
    m.programVersion = QStringLiteral("1.21.0713");
    m.exportedAt = QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC);
    m.rangeFrom = 5;
    m.rangeTo = 15.5;
    LuExportManifest::Original o;
    o.name = original().name;
    o.path = QStringLiteral("/media/card/DCIM/") + original().name;
    o.size = original().bytes.size();
    o.sha256 = LuSha256::ofBytes(original().bytes);
    o.channel = QStringLiteral("front");
    o.from = damaged ? 0 : 4.966;
    o.to = damaged ? 0 : 15.5;
    o.damaged = damaged;
    if (damaged)
        o.note = QStringLiteral("no movie index (cut short)");
    m.originals.append(o);
    for (const File &f : exportedFiles()) {
        const bool video = f.name.endsWith(QLatin1String(".mp4"));
        if (damaged && video)
            continue;
        m.exported.append({f.name, f.bytes.size(), LuSha256::ofBytes(f.bytes),
                           video ? QStringLiteral("video") : QStringLiteral("track"),
                           video ? QStringLiteral("front") : QString()});
    }
    return m;
}

inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The export's folder with its files and `manifestJson`, and the originals
// folder with the original.
inline bool lay(const QString &folder, const QString &originals, const QByteArray &manifestJson)
{
    bool ok = QDir().mkpath(folder) && QDir().mkpath(originals);
    for (const File &f : exportedFiles())
        ok = ok && write(QDir(folder).filePath(f.name), f.bytes);
    ok = ok && write(QDir(originals).filePath(original().name), original().bytes);
    return ok && write(QDir(folder).filePath(LuExportManifest::FileName), manifestJson);
}

// `root` with its content digest made to match again, as someone who knows
// the format would after an edit: only the figures can then tell.
inline QByteArray withDigest(QJsonObject root)
{
    root.remove(QStringLiteral("contentSha256"));
    const QByteArray digest = LuSha256::ofBytes(QJsonDocument(root).toJson(QJsonDocument::Compact));
    root.insert(QStringLiteral("contentSha256"), QString::fromLatin1(digest));
    return QJsonDocument(root).toJson();
}

}
