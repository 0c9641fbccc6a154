#pragma once

#include "LuCatalogIndexer.h"
#include "LuCatalogQuery.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QThread;

// The library for a program with a window, which must never wait for it:
// the questions run on one worker thread and the index on another, each
// with a connection of its own (WAL lets the one read while the other
// writes), and the answers come back as signals on the caller's thread.
// Every question carries a number that its answer repeats, so that a view
// takes only the answer to what it asked last.
class LuCatalogService : public QObject
{
    Q_OBJECT

public:
    explicit LuCatalogService(const QString &databasePath, QObject *parent = nullptr);
    // Stops an index at its next file and waits for both threads.
    ~LuCatalogService() override;

    const QString &databasePath() const { return m_path; }

    // Opens (creates, migrates) the library; opened() tells how it went.
    void open();
    // Brings the library up to date with the archive folder; a second call
    // while one runs is kept and runs after it.
    void index(const QString &archiveRoot);
    // Moves a damaged library aside and indexes the archive into a new one.
    void rebuild(const QString &archiveRoot);
    void cancelIndex();
    bool indexing() const { return m_indexing; }

    int askDrives(const LuCatalogQuery::Filter &filter);
    // At most `maxDrives` routes, their points `simplifyMetres` apart: a map
    // of a whole country needs no point every metre.
    int askRoutes(const LuCatalogTrip::Box &box, const LuCatalogQuery::Filter &filter, double simplifyMetres = 20.0,
                  int maxDrives = 1000);
    int askNear(const LuCatalogQuery::Place &place, const LuCatalogQuery::Filter &filter);
    // The files of a trip, every channel, as paths on this machine.
    int askTripFiles(qint64 tripId);

signals:
    // `ok` false: `message` says why, in a sentence; `damaged`: a rebuild
    // from the archive can mend it.
    void opened(bool ok, const QString &message, bool damaged);
    void indexProgress(const LuCatalogIndexer::Progress &progress);
    void indexed(const LuCatalogIndexer::Result &result);
    void drivesAnswered(int request, const QVector<LuCatalogQuery::Day> &days);
    void routesAnswered(int request, const QVector<LuCatalogQuery::Route> &routes);
    void nearAnswered(int request, const QVector<LuCatalogQuery::Moment> &moments);
    void tripFilesAnswered(int request, qint64 tripId, const QStringList &paths);
    // A question failed: the library went bad under it, or is not open.
    void questionFailed(int request, const QString &message, bool damaged);

private:
    class Reader;
    void runIndex(const QString &archiveRoot, bool rebuild);
    void startNextIndex();

    QString m_path;
    QThread *m_questions;
    QThread *m_indexThread;
    Reader *m_reader;
    int m_lastRequest = 0;
    bool m_indexing = false;
    QString m_pendingIndex; // an archive waiting for the index running now
    bool m_pendingRebuild = false;
    std::shared_ptr<LuCatalogIndexer> m_indexer;
};

Q_DECLARE_METATYPE(LuCatalogIndexer::Progress)
Q_DECLARE_METATYPE(LuCatalogIndexer::Result)
Q_DECLARE_METATYPE(QVector<LuCatalogQuery::Day>)
Q_DECLARE_METATYPE(QVector<LuCatalogQuery::Route>)
Q_DECLARE_METATYPE(QVector<LuCatalogQuery::Moment>)
