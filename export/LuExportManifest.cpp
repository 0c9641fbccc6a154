/*
 * Writes an export's manifest as indented JSON sealed with a digest of its other members, reads
 * one back while gathering whatever no export could have written, and checks a folder of exported
 * files against it. toJson builds the object and adds the digest last. fromJson reads leniently:
 * every number passes through Numbers, which names a bad figure instead of using it, and any such
 * name, a key given twice or a digest mismatch sets `edited`. verify reads the manifest through
 * LuConfinedFile with a size cap and parses it with fromJson. It then runs checkFile on each
 * exported file and each original, and walks the folder for entries the manifest does not list,
 * handing each Check to the optional callback as soon as it is added.
 */
#include "LuExportManifest.h"

#include "LuConfinedFile.h"
#include "LuExportLog.h"
#include "LuJsonKeys.h"
#include "LuRecordingFolder.h"
#include "LuSha256.h"

#include <QDir>
#include <QDirIterator>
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
// The digest's own member is taken out before hashing, so the digest never covers itself.
const QString kDigestKey = QStringLiteral("contentSha256");

// Taken by value, so removing the key leaves the caller's object untouched. Both writer and reader
// hash a QJsonObject that is serialised again, so spacing and key order in the file do not change
// the digest.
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
        // The label says which member was refused, such as "original NAME size".
        outOfRange.append(what);
        return -1;
    }
    // Seconds of a recording or a trip: no more than some thirty years
    // either way; 0 otherwise.
    double seconds(const QJsonValue &value, const QString &what)
    {
        // A non-number reads as 0 and is named. Negative seconds pass here; fromJson rejects a
        // range that starts below 0 separately.
        const double d = value.toDouble();
        if (value.isDouble() && std::abs(d) <= kMaxSeconds)
            return d;
        outOfRange.append(what);
        return 0;
    }

    // Gathered in reading order; fromJson hands it to its caller, and any entry marks the manifest
    // as edited.
    QStringList outOfRange;

private:
    static constexpr double kMaxBytes = 9007199254740992.0;
    static constexpr double kMaxSeconds = 1e9;
};

using Check = LuExportManifest::Check;

// Compares one file below `folder` with what the manifest says of it.
// Read no further than one byte past the size listed: a file that grows
// while it is read (or one that never ends) is longer, and no more is
// needed to say so.
Check checkFile(const QString &name, const QString &folder, const QString &relativePath, qint64 size,
                const QByteArray &sha256, bool original, const std::atomic_bool *cancel)
{
    // Starts as Ok and changes only when a test below fails. `path` is kept for the report, and
    // `original` decides how a missing file is judged.
    Check check{name, QDir(folder).filePath(relativePath), original, Check::Ok, QString()};
    // The status of the open decides the outcome before any byte is read.
    LuConfinedFile file(folder, relativePath);
    switch (file.status()) {
    case LuConfinedFile::Open:
        break;
    case LuConfinedFile::Missing:
        // An original that is absent is NotFound, which Check::failed does not count as a failure;
        // an absent exported file is Missing, which it does.
        check.outcome = original ? Check::NotFound : Check::Missing;
        return check;
    case LuConfinedFile::Refused:
        check.outcome = Check::Refused;
        check.detail = file.reason();
        return check;
    case LuConfinedFile::Unreadable:
        check.outcome = Check::Unreadable;
        check.detail = file.reason();
        return check;
    }
    // A size that Numbers refused reads as -1. It is reported with the file's real size, and no
    // hashing is done.
    if (size < 0) {
        check.outcome = Check::SizeDiffers;
        check.detail = QStringLiteral("the manifest gives no valid size, file %1 bytes").arg(file.size());
        return check;
    }
    // Comparing sizes first means a mismatch costs no reading.
    if (file.size() != size) {
        check.outcome = Check::SizeDiffers;
        check.detail = QStringLiteral("manifest %1 bytes, file %2").arg(size).arg(file.size());
        return check;
    }
    // The limit is one byte past the listed size: for 100 listed bytes, at most 101 are read, so a
    // 101-byte result shows that the file grew after the size check.
    const LuSha256::Result hash = LuSha256::ofOpenFile(file.file(), check.path, size + 1, cancel);
    if (hash.cancelled) {
        check.outcome = Check::Cancelled;
    } else if (!hash.ok) {
        check.outcome = Check::Unreadable;
        check.detail = hash.error;
    } else if (hash.size > size) {
        check.outcome = Check::SizeDiffers;
        check.detail = QStringLiteral("longer than the manifest's %1 bytes").arg(size);
    } else if (hash.size < size) {
        check.outcome = Check::SizeDiffers;
        check.detail = QStringLiteral("manifest %1 bytes, the file ended after %2").arg(size).arg(hash.size);
    } else if (hash.hex != sha256.toLower()) {
        check.outcome = Check::HashDiffers;
    }
    return check;
}
}

// Sizes go out as doubles because JSON numbers are doubles; they stay exact up to 2^53, the
// largest size Numbers::bytes takes back.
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
        // An empty note is left out; fromJson reads an absent note as an empty string, so the
        // value is the same after a round trip.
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
        // The same holds for an empty channel or derived object, which read back as empty.
        if (!e.channel.isEmpty())
            entry.insert(QStringLiteral("channel"), e.channel);
        if (!e.derived.isEmpty())
            entry.insert(QStringLiteral("derived"), e.derived);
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
    // Hashes every member but this one, which is the same set fromJson hashes after removing the
    // key again.
    root.insert(kDigestKey, QString::fromLatin1(contentDigest(root)));
    // The indented layout is for people to read; the digest comes from the compact form, so layout
    // does not affect it.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool LuExportManifest::fromJson(const QByteArray &json, LuExportManifest *manifest, bool *edited, QString *error,
                                QStringList *outOfRange, QString *duplicateKey)
{
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
    // Parse errors and top-level arrays both end up here; the offset is a byte position in `json`.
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
    // A non-numeric version reads as 0. Examples: 2 is refused as a newer format; "1" as a string,
    // 0.5, or a missing version is read on, but named as out of range.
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
    // An unparsable time gives an invalid QDateTime and is not named.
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
    // Taken as it stands, whatever its type; when absent it stays undefined, and toJson writes
    // that as null.
    m.timeOffsets = root.value(QStringLiteral("timeOffsets"));
    // A member that is not an array gives no entries. An entry that is not an object reads as
    // empty, so its size comes back as -1 and is named.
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
        // A name that leads out of the folder is refused by the verify,
        // which names it.
        const QString name = e.value(QStringLiteral("name")).toString();
        m.exported.append({name, numbers.bytes(e.value(QStringLiteral("size")), name + QStringLiteral(" size")),
                           e.value(QStringLiteral("sha256")).toString().toLatin1(),
                           e.value(QStringLiteral("kind")).toString(), e.value(QStringLiteral("channel")).toString(),
                           e.value(QStringLiteral("derived")).toObject()});
    }
    // QJsonDocument keeps only one of two equal keys, so duplicates can only be found in the raw
    // bytes.
    const QString twice = LuJsonKeys::firstDuplicate(json);
    *edited = !numbers.outOfRange.isEmpty() || !twice.isEmpty()
              || root.value(kDigestKey).toString().toLatin1() != contentDigest(root);
    if (outOfRange)
        *outOfRange = numbers.outOfRange;
    if (duplicateKey)
        *duplicateKey = twice;
    *manifest = m;
    return true;
}

QString LuExportManifest::Check::line() const
{
    // Indexed by Outcome, so the order must match the enum's; a new outcome needs its text in the
    // same place.
    static const char *const texts[] = {"ok", "missing", "size differs", "hash differs", "cannot be read",
                                        "not found, not checked", "not listed in the manifest",
                                        "edited after the export", "cancelled", "refused"};
    // Example: an original "a.mp4" with SizeDiffers and detail "manifest 100 bytes, file 90" gives
    // "original a.mp4: size differs (manifest 100 bytes, file 90)".
    QString text = (original ? QStringLiteral("original ") : QString()) + name + QStringLiteral(": ")
                   + QLatin1String(texts[outcome]);
    if (!detail.isEmpty())
        text += QStringLiteral(" (%1)").arg(detail);
    return text;
}

bool LuExportManifest::Verification::allMatch() const
{
    // A manifest that could not be read never matches, even though it has no checks.
    if (!readable)
        return false;
    // An original that was not found does not fail the verification; a readable manifest with no
    // checks matches.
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
    const QString manifestPath = dir.filePath(FileName);
    // The manifest is opened through LuConfinedFile, like every file it lists.
    LuConfinedFile file(folder, FileName);
    if (file.status() != LuConfinedFile::Open) {
        v.error = QStringLiteral("%1: %2 (%3)")
                      .arg(manifestPath,
                           file.status() == LuConfinedFile::Refused ? QStringLiteral("refused")
                                                                    : QStringLiteral("cannot be read"),
                           file.status() == LuConfinedFile::Missing ? QStringLiteral("no such file") : file.reason());
        return v;
    }
    // Reading one byte past the limit shows an oversized file without reading the rest of it.
    const QByteArray json = file.read(LuRecordingFolder::LargestManifest + 1);
    if (json.size() > LuRecordingFolder::LargestManifest) {
        v.error = QStringLiteral("%1: larger than any manifest (over %2 bytes)")
                      .arg(manifestPath)
                      .arg(LuRecordingFolder::LargestManifest);
        return v;
    }
    LuExportManifest manifest;
    bool edited = false;
    QString error;
    QStringList outOfRange;
    QString twice;
    if (!fromJson(json, &manifest, &edited, &error, &outOfRange, &twice)) {
        v.error = QStringLiteral("%1: %2").arg(manifestPath, error);
        return v;
    }
    // From here on, allMatch depends only on the checks.
    v.readable = true;
    // Keeps `v.checks` and the callback in the same order.
    const auto add = [&](const Check &c) {
        v.checks.append(c);
        if (report)
            report(c);
    };
    if (edited) {
        // A key given twice or a figure no export writes says more than the
        // digest.
        QStringList why;
        if (!twice.isEmpty())
            why << QStringLiteral("the key %1 given twice").arg(twice);
        if (!outOfRange.isEmpty())
            why << QStringLiteral("out of range: %1").arg(outOfRange.join(QStringLiteral(", ")));
        // The digest is given as the reason only when no more specific reason was found.
        if (why.isEmpty())
            why << QStringLiteral("its content digest does not match");
        add({FileName, manifestPath, false, Check::Edited, why.join(QStringLiteral("; "))});
    }

    // Holds absolute, cleaned paths, the same form the folder walk produces. The manifest itself
    // is listed, so it is not reported as extra.
    QSet<QString> listed{QDir::cleanPath(dir.absoluteFilePath(FileName))};
    for (const Exported &e : manifest.exported) {
        // A name with a problem is still checked, so checkFile reports it, but it is not added to
        // `listed`.
        if (LuConfinedFile::nameProblem(e.name).isEmpty())
            listed.insert(QDir::cleanPath(dir.absoluteFilePath(e.name)));
        add(checkFile(e.name, folder, e.name, e.size, e.sha256, false, cancel));
    }
    for (const Original &o : manifest.originals) {
        // The path recorded is where the original was on the exporting
        // machine; anyone could have written any path there.
        if (originalsFolder.isEmpty())
            add({o.name, o.path, true, Check::NotFound, QStringLiteral("no folder of originals given")});
        else
            add(checkFile(o.name, originalsFolder, o.name, o.size, o.sha256, true, cancel));
    }
    // Anything else in the folder did not come from this export, or is left
    // from one that did not finish. Links are named, never followed.
    QDirIterator it(dir.absolutePath(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    QStringList extra;
    while (it.hasNext()) {
        const QString path = QDir::cleanPath(it.next());
        // Real directories are skipped; a link to a directory is listed as an entry.
        if (it.fileInfo().isDir() && !it.fileInfo().isSymLink())
            continue;
        if (!listed.contains(path))
            extra.append(path);
    }
    // Sorted so the extra lines come in a stable order.
    extra.sort();
    for (const QString &path : extra)
        add({dir.relativeFilePath(path), path, false, Check::NotListed, QString()});
    qCDebug(lcExport) << "LuExportManifest::verify" << folder << v.checks.size() << v.allMatch();
    return v;
}
