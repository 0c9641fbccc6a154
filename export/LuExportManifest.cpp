#include "LuExportManifest.h"

#include "LuExportLog.h"
#include "LuRecordingFolder.h"
#include "LuSha256.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>

// Named where folders are walked: an export found among recordings is left
// out by them.
const QString LuExportManifest::FileName = QLatin1String(LuRecordingFolder::ManifestName);

namespace {
const QString kFormat = QLatin1String(LuRecordingFolder::ManifestFormat);
constexpr int kFormatVersion = 1;
const QString kDigestKey = QStringLiteral("contentSha256");

QByteArray contentDigest(QJsonObject object)
{
    object.remove(kDigestKey);
    return LuSha256::ofBytes(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The numbers of a manifest as an export writes them. Anyone may edit the
// file (and recompute its digest): a figure no export writes is named in
// `outOfRange` and not taken, so that nothing converts or compares a size
// of 1e300 as if it were one.
class Numbers
{
public:
    // Whole bytes up to 2^53, where every whole double is exact; -1 otherwise.
    qint64 bytes(const QJsonValue &value, const QString &what)
    {
        const double d = value.toDouble(-1);
        if (value.isDouble() && d >= 0 && d <= kMaxBytes && d == std::floor(d))
            return qint64(d);
        outOfRange.append(what);
        return -1;
    }
    // Seconds of a recording or a trip: no more than some thirty years
    // either way; 0 otherwise.
    double seconds(const QJsonValue &value, const QString &what)
    {
        const double d = value.toDouble();
        if (value.isDouble() && std::abs(d) <= kMaxSeconds)
            return d;
        outOfRange.append(what);
        return 0;
    }

    QStringList outOfRange;

private:
    static constexpr double kMaxBytes = 9007199254740992.0;
    static constexpr double kMaxSeconds = 1e9;
};

using Check = LuExportManifest::Check;

// Compares one file with what the manifest says of it.
Check checkFile(const QString &name, const QString &path, qint64 size, const QByteArray &sha256, bool original,
                const std::atomic_bool *cancel)
{
    Check check{name, path, original, Check::Ok, QString()};
    const QFileInfo info(path);
    if (!info.isFile()) {
        check.outcome = Check::Missing;
        return check;
    }
    if (size < 0) {
        check.outcome = Check::SizeDiffers;
        check.detail = QStringLiteral("the manifest gives no valid size, file %1 bytes").arg(info.size());
        return check;
    }
    if (info.size() != size) {
        check.outcome = Check::SizeDiffers;
        check.detail = QStringLiteral("manifest %1 bytes, file %2").arg(size).arg(info.size());
        return check;
    }
    const LuSha256::Result hash = LuSha256::ofFile(path, cancel);
    if (hash.cancelled) {
        check.outcome = Check::Cancelled;
    } else if (!hash.ok) {
        check.outcome = Check::Unreadable;
        check.detail = hash.error;
    } else if (hash.hex != sha256.toLower()) {
        check.outcome = Check::HashDiffers;
    }
    return check;
}
}

QByteArray LuExportManifest::toJson() const
{
    QJsonObject program{{QStringLiteral("name"), programName}, {QStringLiteral("version"), programVersion}};
    QJsonArray originalList;
    for (const Original &o : originals) {
        QJsonObject entry{{QStringLiteral("name"), o.name},
                          {QStringLiteral("path"), o.path},
                          {QStringLiteral("size"), double(o.size)},
                          {QStringLiteral("sha256"), QString::fromLatin1(o.sha256)},
                          {QStringLiteral("channel"), o.channel},
                          {QStringLiteral("from"), o.from},
                          {QStringLiteral("to"), o.to},
                          {QStringLiteral("status"), o.damaged ? QStringLiteral("damaged") : QStringLiteral("exported")}};
        if (!o.note.isEmpty())
            entry.insert(QStringLiteral("note"), o.note);
        originalList.append(entry);
    }
    QJsonArray exportedList;
    for (const Exported &e : exported) {
        QJsonObject entry{{QStringLiteral("name"), e.name},
                          {QStringLiteral("size"), double(e.size)},
                          {QStringLiteral("sha256"), QString::fromLatin1(e.sha256)},
                          {QStringLiteral("kind"), e.kind}};
        if (!e.channel.isEmpty())
            entry.insert(QStringLiteral("channel"), e.channel);
        exportedList.append(entry);
    }
    QJsonObject root{
        {QStringLiteral("format"), kFormat},
        {QStringLiteral("formatVersion"), kFormatVersion},
        {QStringLiteral("program"), program},
        {QStringLiteral("exportedAt"), exportedAt.toUTC().toString(Qt::ISODate)},
        {QStringLiteral("range"), QJsonObject{{QStringLiteral("from"), rangeFrom}, {QStringLiteral("to"), rangeTo}}},
        {QStringLiteral("timeOffsets"), timeOffsets.isUndefined() ? QJsonValue() : timeOffsets},
        {QStringLiteral("originals"), originalList},
        {QStringLiteral("exported"), exportedList},
    };
    root.insert(kDigestKey, QString::fromLatin1(contentDigest(root)));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool LuExportManifest::fromJson(const QByteArray &json, LuExportManifest *manifest, bool *edited, QString *error,
                                QStringList *outOfRange)
{
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
    if (!document.isObject()) {
        *error = QStringLiteral("not JSON (%1 at byte %2)").arg(parse.errorString()).arg(parse.offset);
        return false;
    }
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != kFormat) {
        *error = QStringLiteral("not an export manifest");
        return false;
    }
    Numbers numbers;
    // A newer writer is told apart from a number no writer puts there.
    const QJsonValue version = root.value(QStringLiteral("formatVersion"));
    const double versionNumber = version.toDouble();
    if (version.isDouble() && versionNumber > kFormatVersion) {
        *error = QStringLiteral("written in a newer format (%1)").arg(versionNumber);
        return false;
    }
    if (versionNumber != kFormatVersion)
        numbers.outOfRange.append(QStringLiteral("formatVersion"));

    LuExportManifest m;
    const QJsonObject program = root.value(QStringLiteral("program")).toObject();
    m.programName = program.value(QStringLiteral("name")).toString();
    m.programVersion = program.value(QStringLiteral("version")).toString();
    m.exportedAt = QDateTime::fromString(root.value(QStringLiteral("exportedAt")).toString(), Qt::ISODate);
    const QJsonObject range = root.value(QStringLiteral("range")).toObject();
    m.rangeFrom = numbers.seconds(range.value(QStringLiteral("from")), QStringLiteral("range from"));
    m.rangeTo = numbers.seconds(range.value(QStringLiteral("to")), QStringLiteral("range to"));
    // No export is asked for a range that does not start at 0 or later and
    // end after it starts.
    if (m.rangeFrom < 0 || !(m.rangeTo > m.rangeFrom)) {
        numbers.outOfRange.append(QStringLiteral("range"));
        m.rangeFrom = m.rangeTo = 0;
    }
    m.timeOffsets = root.value(QStringLiteral("timeOffsets"));
    for (const QJsonValue &v : root.value(QStringLiteral("originals")).toArray()) {
        const QJsonObject o = v.toObject();
        const QString name = o.value(QStringLiteral("name")).toString();
        const QString what = QStringLiteral("original %1 ").arg(name);
        m.originals.append({name, o.value(QStringLiteral("path")).toString(),
                            numbers.bytes(o.value(QStringLiteral("size")), what + QStringLiteral("size")),
                            o.value(QStringLiteral("sha256")).toString().toLatin1(),
                            o.value(QStringLiteral("channel")).toString(),
                            numbers.seconds(o.value(QStringLiteral("from")), what + QStringLiteral("from")),
                            numbers.seconds(o.value(QStringLiteral("to")), what + QStringLiteral("to")),
                            o.value(QStringLiteral("status")).toString() == QLatin1String("damaged"),
                            o.value(QStringLiteral("note")).toString()});
    }
    for (const QJsonValue &v : root.value(QStringLiteral("exported")).toArray()) {
        const QJsonObject e = v.toObject();
        const QString name = e.value(QStringLiteral("name")).toString();
        // Names stay inside the export's folder.
        if (name.isEmpty() || QDir::isAbsolutePath(name) || QDir::cleanPath(name).startsWith(QLatin1String(".."))) {
            *error = QStringLiteral("lists a file outside its folder: %1").arg(name);
            return false;
        }
        m.exported.append({name, numbers.bytes(e.value(QStringLiteral("size")), name + QStringLiteral(" size")),
                           e.value(QStringLiteral("sha256")).toString().toLatin1(),
                           e.value(QStringLiteral("kind")).toString(), e.value(QStringLiteral("channel")).toString()});
    }
    *edited = !numbers.outOfRange.isEmpty() || root.value(kDigestKey).toString().toLatin1() != contentDigest(root);
    if (outOfRange)
        *outOfRange = numbers.outOfRange;
    *manifest = m;
    return true;
}

QString LuExportManifest::Check::line() const
{
    static const char *const texts[] = {"ok", "missing", "size differs", "hash differs", "cannot be read",
                                        "not found, not checked", "not listed in the manifest",
                                        "edited after the export", "cancelled"};
    QString text = (original ? QStringLiteral("original ") : QString()) + name + QStringLiteral(": ")
                   + QLatin1String(texts[outcome]);
    if (!detail.isEmpty())
        text += QStringLiteral(" (%1)").arg(detail);
    return text;
}

bool LuExportManifest::Verification::allMatch() const
{
    if (!readable)
        return false;
    for (const Check &c : checks)
        if (c.failed())
            return false;
    return true;
}

LuExportManifest::Verification LuExportManifest::verify(const QString &folder, const QString &originalsFolder,
                                                        const std::atomic_bool *cancel,
                                                        const std::function<void(const Check &)> &report)
{
    Verification v;
    const QDir dir(folder);
    QFile file(dir.filePath(FileName));
    if (!file.open(QIODevice::ReadOnly)) {
        v.error = QStringLiteral("%1: cannot be read (%2)").arg(file.fileName(), file.errorString());
        return v;
    }
    LuExportManifest manifest;
    bool edited = false;
    QString error;
    QStringList outOfRange;
    if (!fromJson(file.readAll(), &manifest, &edited, &error, &outOfRange)) {
        v.error = QStringLiteral("%1: %2").arg(file.fileName(), error);
        return v;
    }
    v.readable = true;
    const auto add = [&](const Check &c) {
        v.checks.append(c);
        if (report)
            report(c);
    };
    if (edited) {
        // A figure no export writes says more than the digest.
        const QString why = outOfRange.isEmpty()
                                ? QStringLiteral("its content digest does not match")
                                : QStringLiteral("out of range: %1").arg(outOfRange.join(QStringLiteral(", ")));
        add({FileName, file.fileName(), false, Check::Edited, why});
    }

    QSet<QString> listed{QDir::cleanPath(dir.absoluteFilePath(FileName))};
    for (const Exported &e : manifest.exported) {
        const QString path = QDir::cleanPath(dir.absoluteFilePath(e.name));
        listed.insert(path);
        add(checkFile(e.name, path, e.size, e.sha256, false, cancel));
    }
    for (const Original &o : manifest.originals) {
        QString path = o.path;
        if (!QFileInfo(path).isFile() && !originalsFolder.isEmpty())
            path = QDir(originalsFolder).filePath(o.name);
        if (!QFileInfo(path).isFile()) {
            add({o.name, o.path, true, Check::NotFound, QString()});
            continue;
        }
        add(checkFile(o.name, path, o.size, o.sha256, true, cancel));
    }
    // Anything else in the folder did not come from this export, or is left
    // from one that did not finish.
    QDirIterator it(dir.absolutePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    QStringList extra;
    while (it.hasNext()) {
        const QString path = QDir::cleanPath(it.next());
        if (!listed.contains(path))
            extra.append(path);
    }
    extra.sort();
    for (const QString &path : extra)
        add({dir.relativeFilePath(path), path, false, Check::NotListed, QString()});
    qCDebug(lcExport) << "LuExportManifest::verify" << folder << v.checks.size() << v.allMatch();
    return v;
}
