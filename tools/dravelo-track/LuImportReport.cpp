/*
 * Turns an import's per-file reports and its summary into either JSON lines, printed through
 * LuToolProgress::printJson with every enum spelled as a fixed lowercase name, or one English
 * sentence built by summaryText. Each name function falls back to a default string for a value its
 * switch does not list, so no JSON field is ever left empty. summaryText writes the counts first
 * and then appends the camera folders, the exports left out and the leftovers. Each helper returns
 * an empty string when it has nothing to add, and each non-empty piece begins with a space so it
 * can follow the previous period directly.
 */
#include "LuImportReport.h"

#include "LuToolProgress.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>

namespace {
// Gives the "kind" field of a file line; a value the switch does not list is reported as
// "camera-file", the same as CameraFile.
const char *kindName(LuCardScan::Kind kind)
{
    switch (kind) {
    case LuCardScan::Recording:
        return "recording";
    case LuCardScan::TrackFile:
        return "track";
    case LuCardScan::Photo:
        return "photo";
    case LuCardScan::CameraFile:
        return "camera-file";
    }
    return "camera-file";
}

const char *reasonName(LuCameraNames::Reason reason)
{
    switch (reason) {
    case LuCameraNames::Given:
        return "given";
    case LuCameraNames::Remembered:
        return "remembered";
    case LuCameraNames::ImportedBefore:
        return "imported-before";
    case LuCameraNames::Label:
        return "label";
    case LuCameraNames::MountFolder:
        return "mount-folder";
    // None ends up with the same "none" that is returned for any value outside the switch.
    case LuCameraNames::None:
        break;
    }
    return "none";
}

// " Camera folder "Family car" (the name remembered for the card)."
QString camerasText(const QVector<LuArchiveImport::Camera> &cameras)
{
    QString text;
    for (const LuArchiveImport::Camera &c : cameras) {
        // Any reason other than the four named, None included, is worded as the mount folder.
        const char *why = c.reason == LuCameraNames::Given            ? "the name given"
                          : c.reason == LuCameraNames::Remembered     ? "the name remembered for the card"
                          : c.reason == LuCameraNames::ImportedBefore ? "where the card's files went before"
                          : c.reason == LuCameraNames::Label          ? "the card's label"
                                                                      : "the folder the card is mounted at";
        // The source is named only when more than one camera was chosen; a single remembered
        // camera "Family car" gives ` Camera folder "Family car" (the name remembered for the
        // card).`
        text += QStringLiteral(" Camera folder \"%1\" (%2)%3.")
                    .arg(c.camera, QLatin1String(why), cameras.size() > 1 ? QStringLiteral(" for ") + c.source : QString());
    }
    return text;
}

// "Left on the source: a desktop's trash (.Trashes), a desktop's file
// metadata (3: ._A.MP4, ._B.MP4, ._C.MP4)."
QString leftBehindText(const QVector<LuCardScan::LeftBehind> &left)
{
    // With nothing left behind nothing is appended, so summaryText can add the result
    // unconditionally.
    if (left.isEmpty())
        return QString();
    QStringList reasons;
    QHash<QString, QStringList> names;
    for (const LuCardScan::LeftBehind &l : left) {
        // QHash iterates in no fixed order, so each reason is added to the list the first time it
        // appears, which keeps the reasons in the order of the scan.
        if (!names.contains(l.reason))
            reasons << l.reason;
        names[l.reason] << QFileInfo(l.path).fileName();
    }
    // Each reason names at most three files: five metadata files give "a desktop's file metadata
    // (5: ._A.MP4, ._B.MP4, ._C.MP4, ...)", while a single file gives "reason (name)" with no
    // count.
    constexpr int kNamed = 3;
    QStringList parts;
    for (const QString &reason : qAsConst(reasons)) {
        const QStringList &of = names[reason];
        QString list = of.mid(0, kNamed).join(QStringLiteral(", "));
        if (of.size() > kNamed)
            list += QStringLiteral(", ...");
        parts << QStringLiteral("%1 (%2%3)").arg(reason, of.size() > 1 ? QStringLiteral("%1: ").arg(of.size()) : QString(), list);
    }
    return QStringLiteral(" Left on the source, not imported: %1.").arg(parts.join(QStringLiteral(", ")));
}
}

// Replaced is spelled "replaced-damaged" because it only ever stands for a damaged archive copy
// being put aside; an unlisted value reads as "failed".
const char *LuImportReport::resultName(LuArchiveImport::FileResult result)
{
    switch (result) {
    case LuArchiveImport::Copied:
        return "copied";
    case LuArchiveImport::CopiedBeside:
        return "copied-beside";
    case LuArchiveImport::Replaced:
        return "replaced-damaged";
    case LuArchiveImport::AlreadyThere:
        return "already-there";
    case LuArchiveImport::Changed:
        return "changed";
    case LuArchiveImport::Failed:
        return "failed";
    case LuArchiveImport::LetGo:
        return "let-go";
    }
    return "failed";
}

// The fallback "failed" is not one of the listed status names, so a script sees it only for a
// value the switch does not know.
const char *LuImportReport::statusName(LuArchiveImport::Status status)
{
    switch (status) {
    case LuArchiveImport::Ok:
        return "ok";
    case LuArchiveImport::Cancelled:
        return "cancelled";
    case LuArchiveImport::BadRequest:
        return "bad-request";
    case LuArchiveImport::SourceMissing:
        return "source-missing";
    case LuArchiveImport::SourceGone:
        return "source-gone";
    case LuArchiveImport::ArchiveNotWritable:
        return "archive-not-writable";
    case LuArchiveImport::NotEnoughSpace:
        return "not-enough-space";
    case LuArchiveImport::DiskFull:
        return "disk-full";
    case LuArchiveImport::SomeFailed:
        return "some-failed";
    }
    return "failed";
}

// The status and message come from the caller, not from the summary. Byte counts go out as JSON
// doubles, which are exact up to 2^53 bytes.
void LuImportReport::printSummary(const QString &status, const QString &message, const LuArchiveImport::Summary &s)
{
    QJsonArray left;
    for (const LuCardScan::LeftBehind &l : s.leftBehind)
        left.append(QJsonObject{{QStringLiteral("path"), l.path}, {QStringLiteral("reason"), l.reason}});
    QJsonArray cameras;
    for (const LuArchiveImport::Camera &c : s.cameras)
        cameras.append(QJsonObject{{QStringLiteral("source"), c.source},
                                   {QStringLiteral("camera"), c.camera},
                                   {QStringLiteral("reason"), QLatin1String(reasonName(c.reason))}});
    LuToolProgress::printJson({{QStringLiteral("type"), QStringLiteral("summary")},
               {QStringLiteral("status"), status},
               {QStringLiteral("message"), message},
               {QStringLiteral("filesTotal"), s.filesTotal},
               {QStringLiteral("recordings"), s.recordings},
               {QStringLiteral("photos"), s.photos},
               {QStringLiteral("cameraFiles"), s.cameraFiles},
               {QStringLiteral("copied"), s.copied},
               {QStringLiteral("copiedBeside"), s.copiedBeside},
               {QStringLiteral("replaced"), s.replaced},
               {QStringLiteral("restored"), s.restored},
               {QStringLiteral("alreadyThere"), s.alreadyThere},
               {QStringLiteral("letGo"), s.letGo},
               {QStringLiteral("failed"), s.failed},
               {QStringLiteral("protected"), s.protectedFiles},
               {QStringLiteral("deleted"), s.deleted},
               {QStringLiteral("notDeleted"), s.notDeleted},
               {QStringLiteral("exportsLeftOut"), QJsonArray::fromStringList(s.exportsLeftOut)},
               {QStringLiteral("leftBehind"), left},
               {QStringLiteral("cameras"), cameras},
               {QStringLiteral("bytesCopied"), double(s.bytesCopied)},
               {QStringLiteral("seconds"), s.seconds}});
}

// One JSON line per file; the SHA-256 bytes are turned into a string as Latin-1, without any
// further conversion.
void LuImportReport::printFile(const LuArchiveImport::FileReport &f)
{
    LuToolProgress::printJson({{QStringLiteral("type"), QStringLiteral("file")},
               {QStringLiteral("source"), f.source},
               {QStringLiteral("archivePath"), f.archivePath},
               {QStringLiteral("size"), double(f.size)},
               {QStringLiteral("sha256"), QString::fromLatin1(f.sha256)},
               {QStringLiteral("result"), QLatin1String(resultName(f.result))},
               {QStringLiteral("protected"), f.isProtected},
               {QStringLiteral("kind"), QLatin1String(kindName(f.kind))},
               {QStringLiteral("placedByFileTime"), f.placedByFileTime},
               {QStringLiteral("deleted"), f.deleted},
               {QStringLiteral("damagedCopy"), f.damagedCopy},
               {QStringLiteral("message"), f.message}});
}

// Worked example: 10 copied, 2 already there, 1 failed, 13 in all gives "12 of 13 files in A (… MB
// copied in … s): 10 copied, 2 already there, 1 not imported." followed by the camera and leftover
// sentences.
QString LuImportReport::summaryText(const LuArchiveImport::Summary &s, const QString &archive)
{
    QString exports;
    if (!s.exportsLeftOut.isEmpty())
        exports = QStringLiteral(" %1 left out: an evidence export, no recordings of a camera (%2).")
                      .arg(s.exportsLeftOut.size() == 1 ? QStringLiteral("1 folder")
                                                        : QStringLiteral("%1 folders").arg(s.exportsLeftOut.size()),
                           s.exportsLeftOut.join(QStringLiteral(", ")));
    // The exports and leftovers are computed before the zero check because they are reported even
    // when no file was found.
    exports += leftBehindText(s.leftBehind);
    if (s.filesTotal == 0)
        return QStringLiteral("No camera file found to import into %1.").arg(archive) + exports;
    // The headline counts only copied plus already there as being in the archive; the other
    // outcomes follow as their own clauses. MB means 10^6 bytes with one decimal, so 1234567890
    // bytes shows as 1234.6.
    QString text = QStringLiteral("%1 of %2 files in %3 (%4 MB copied in %5 s): %6 copied, %7 already there")
                       .arg(s.copied + s.alreadyThere)
                       .arg(s.filesTotal)
                       .arg(archive)
                       .arg(s.bytesCopied / 1e6, 0, 'f', 1)
                       .arg(s.seconds, 0, 'f', 1)
                       .arg(s.copied)
                       .arg(s.alreadyThere);
    if (s.copiedBeside)
        text += QStringLiteral(", %1 copied beside a file of the same name").arg(s.copiedBeside);
    if (s.replaced)
        text += QStringLiteral(", %1 put in place of a damaged copy (kept aside as NAME.damaged-DATE)").arg(s.replaced);
    if (s.restored)
        text += QStringLiteral(", %1 copied again where the archive had lost it").arg(s.restored);
    if (s.letGo)
        text += QStringLiteral(", %1 let go earlier by a prune (left on the source; --with-pruned copies them)")
                    .arg(s.letGo);
    if (s.protectedFiles)
        text += QStringLiteral(", %1 protected").arg(s.protectedFiles);
    if (s.failed)
        text += QStringLiteral(", %1 not imported").arg(s.failed);
    // Deletions are shown when either count is non-zero, so a run that deleted nothing still
    // reports "0 deleted … 3 could not be".
    if (s.deleted || s.notDeleted)
        text += QStringLiteral("; %1 deleted from the source, %2 could not be").arg(s.deleted).arg(s.notDeleted);
    // The breakdown is added only when photos or other camera files are present; otherwise every
    // file was a recording or track file.
    if (s.photos || s.cameraFiles)
        text += QStringLiteral(". Of them %1 recordings and track files, %2 photos, %3 other files of the camera")
                    .arg(s.recordings)
                    .arg(s.photos)
                    .arg(s.cameraFiles);
    // The sentence is closed here, and only then are the camera and leftover pieces appended, each
    // of which starts with a space.
    return text + QLatin1Char('.') + camerasText(s.cameras) + exports;
}
