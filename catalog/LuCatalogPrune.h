#pragma once

#include "LuImportLog.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class LuCatalogDatabase;

// Lets the archive's oldest drives go by a rule: drives that ended more
// than some days ago, or the oldest until the archive's files fit a size.
// Whole drives only (every channel's recordings, the track files beside
// them, the photos of the drive), oldest first, and never one the camera
// protected, one with an event, or one holding a file an evidence export's
// manifest names (an export kept in the archive, or in a folder given):
// those are what a driver keeps a camera for. A drive whose time is not
// known (files without a stamp) is never called old.
//
// The library is brought up to date with the archive first, so that the
// rule sees every drive with its events. Files go to the desktop's trash
// (LuDesktopTrash) unless deleting is asked for; each file's import-log
// line says it was let go before it goes (so that a check does not call it
// missing), and the drives leave the library. A dry run lists the same
// drives and the same bytes, and changes nothing in the archive.
class LuCatalogPrune
{
public:
    struct Rule {
        std::optional<int> keepDays; // drives that ended within this many days stay
        std::optional<qint64> keepBytes; // the archive's files kept within this size
        bool deleteFiles = false; // false: to the desktop's trash
        bool dryRun = false;
        QStringList exportFolders; // more folders holding evidence exports
        QDateTime now; // the current time unless set
    };
    struct Drive {
        qint64 tripId = 0;
        QString camera;
        qint64 startLocal = 0; // the recorder's clock
        qint64 endLocal = 0;
        QStringList files; // relative to the archive, the recordings first
        qint64 bytes = 0;
    };
    struct Result {
        bool ok = false;
        QString error; // a sentence for the user
        QVector<Drive> drives; // what went (or would go), oldest first
        qint64 bytesFreed = 0; // the files' sizes (trashed ones still take room until the trash is emptied)
        qint64 archiveBytes = 0; // the archive's files before
        int keptProtected = 0; // old enough to go, kept: protected
        int keptEvents = 0; // ... with an event
        int keptExported = 0; // ... with a file an export names
        int keptUndated = 0; // drives whose time is not known
        bool sizeReached = true; // with keepBytes: the archive fits it after
        QStringList failed; // files that could not be let go, with why
    };

    LuCatalogPrune(const QString &databasePath, const QString &archiveRoot);
    Result run(const Rule &rule);

    // The bytes of the archive's files: hidden files and folders (its logs,
    // a volume's trash) aside, evidence exports counted.
    static qint64 archiveBytes(const QString &archiveRoot);

private:
    struct Named {
        QSet<QString> paths; // absolute, cleaned
        QSet<QByteArray> digests; // lower-case hex
    };
    struct Candidate {
        Drive drive;
        bool dated = false;
        qint64 endUtc = 0;
        bool isProtected = false;
        int events = 0;
    };
    bool readExports(const QStringList &folders, Named *named, QString *error) const;
    bool candidates(LuCatalogDatabase &db, QVector<Candidate> *found, QString *error) const;
    QStringList trackFilesOf(const QString &relative) const;
    bool exported(const Drive &drive, const Named &named) const;
    bool protectedNow(const Drive &drive) const;
    void choose(const Rule &rule, QVector<Candidate> &found, const Named &named, Result *result) const;
    void letGo(const Rule &rule, Result *result) const;
    bool dropFromLibrary(const QVector<Drive> &drives, const QSet<QString> &gone, QString *error) const;

    QString m_databasePath;
    QString m_root;
    QHash<QString, LuImportLog::Entry> m_log;
};
