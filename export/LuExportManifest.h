#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>

// manifest.json, the last file an export writes: what was exported from
// what, and the SHA-256 digest of every file, so that anyone can re-check
// the export later (and the originals, where they still are).
//
// Format (UTF-8 JSON object; times UTC ISO 8601; seconds as numbers):
//   "format": "dravelo-evidence-manifest", "formatVersion": 1
//   "program": {"name", "version"}   what wrote it
//   "exportedAt": "2024-03-01T09:00:00Z"
//   "range": {"from", "to"}          seconds from the start of the earliest
//                                    recording, as asked for
//   "timeOffsets": any JSON value     the time corrections applied to the
//                                    channels (null when none)
//   "originals": [{"name", "path" (absolute), "size" (bytes), "sha256",
//                  "channel", "from", "to" (seconds within that file
//                  actually copied), "status": "exported" | "damaged",
//                  "note" (why a damaged file was not exported)}]
//   "exported": [{"name" (relative to the manifest's folder), "size",
//                 "sha256", "kind": "video" | "track" | "snapshot" | "film" |
//                 "shared video" | "regions", "channel" (videos), "derived"
//                 (a file made from the others, not evidence itself: how,
//                 such as the shared video's range, overlay elements and
//                 layout, or the regions hidden in it and how)}]
//   "contentSha256": SHA-256 of the compact JSON of all the other members
//                    (keys sorted), which shows an edit made by hand
class LuExportManifest
{
public:
    static const QString FileName; // "manifest.json"

    struct Original {
        QString name;
        QString path;
        qint64 size = 0;
        QByteArray sha256;
        QString channel;
        double from = 0;
        double to = 0;
        bool damaged = false;
        QString note;
    };
    struct Exported {
        QString name;
        qint64 size = 0;
        QByteArray sha256;
        QString kind;
        QString channel;
        QJsonObject derived; // empty for the evidence itself
    };

    QString programName;
    QString programVersion;
    QDateTime exportedAt;
    double rangeFrom = 0;
    double rangeTo = 0;
    QJsonValue timeOffsets;
    QVector<Original> originals;
    QVector<Exported> exported;

    QByteArray toJson() const;
    // False with `error` when the text is no manifest; `edited` tells
    // whether its content digest is missing or does not match, a key is
    // given twice in one object (readers differ on which of the two counts:
    // this one would take the last, others the first; named in
    // `duplicateKey`), or it holds a number no export writes (a size that is
    // no whole count of bytes up to 2^53, seconds beyond some thirty years,
    // a range that does not run forwards from 0 or later, a format version
    // other than this one's). Such numbers are named in `outOfRange` and not
    // taken: a size reads as -1, which no file matches, and seconds as 0.
    static bool fromJson(const QByteArray &json, LuExportManifest *manifest, bool *edited, QString *error,
                         QStringList *outOfRange = nullptr, QString *duplicateKey = nullptr);

    // One line of a verification.
    struct Check {
        enum Outcome {
            Ok,
            Missing,
            SizeDiffers,
            HashDiffers,
            Unreadable,
            NotFound,
            NotListed,
            Edited,
            Cancelled,
            Refused, // not read: a link, a path out of its folder, no regular file (detail says which)
        };
        QString name; // as listed (or as found, for files not listed)
        QString path; // where it was looked for
        bool original = false;
        Outcome outcome = Ok;
        QString detail;
        // An original that is not at hand is not checked, and no failure.
        bool failed() const { return outcome != Ok && outcome != NotFound; }
        QString line() const;
    };
    struct Verification {
        bool readable = false; // false: no manifest could be read (see error)
        QString error;
        QVector<Check> checks;
        bool allMatch() const;
    };
    // Re-hashes every exported file listed in `folder`'s manifest, and every
    // original found by name in `originalsFolder` (where the manifest says
    // it was recorded is not looked at: only the folders given are read);
    // files in the folder that the manifest does not list are reported too.
    // Only regular files below those folders are read, never through a link,
    // and none beyond the size the manifest gives it (and one byte, to see
    // that it is longer). `report` (optional) gets each line as soon as it is
    // known.
    static Verification verify(const QString &folder, const QString &originalsFolder = QString(),
                               const std::atomic_bool *cancel = nullptr,
                               const std::function<void(const Check &)> &report = {});
};
