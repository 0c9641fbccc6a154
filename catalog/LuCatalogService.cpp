/*
 * Runs the library's work off the caller's thread and reports it back by signals. A questions
 * thread owns one LuCatalogConnection that opens the library and answers each ask through a
 * LuCatalogQuery, tagging the answer or failure with a rising request number; an index thread runs
 * indexing and camera renames one after another, with at most one more index queued behind the
 * running one. The service's own thread keeps the writable and offline state and the queue, and
 * every reply checks m_retired first, so a retired service emits nothing more. The archive folder
 * and track reading set here are read when a question or index starts.
 */
#include "LuCatalogService.h"

#include "LuCameraRename.h"
#include "LuCatalogConnection.h"
#include "LuCatalogDatabase.h"
#include "LuCatalogLog.h"
#include "LuCatalogServer.h"
#include "LuCatalogSql.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>


LuCatalogService::LuCatalogService(const QString &location, QObject *parent)
    : QObject(parent)
    , m_path(location)
    , m_server(LuCatalogServer::isServer(location))
    , m_questions(new QThread(this))
    , m_indexThread(new QThread(this))
    , m_reader(new LuCatalogConnection(location, this))
{
    // These types cross threads inside queued calls and signals, so Qt's meta-type system must
    // know them.
    qRegisterMetaType<LuCatalogIndexer::Progress>();
    qRegisterMetaType<LuCatalogIndexer::Result>();
    qRegisterMetaType<QVector<LuCatalogQuery::Day>>();
    qRegisterMetaType<QVector<LuCatalogQuery::Route>>();
    qRegisterMetaType<QVector<LuCatalogQuery::Moment>>();
    m_questions->setObjectName(QStringLiteral("library questions"));
    m_indexThread->setObjectName(QStringLiteral("library index"));
    m_reader->moveToThread(m_questions);
    // The reader is used only on the questions thread and is deleted there once that thread
    // finishes.
    connect(m_questions, &QThread::finished, m_reader, &QObject::deleteLater);
    m_questions->start();
    // The index runs at low priority so that its reading does not hold up the questions' thread.
    m_indexThread->start(QThread::LowPriority);
}

LuCatalogService::~LuCatalogService()
{
    // Cancelling first lets the index stop at its next file instead of running to its end while
    // the destructor waits.
    if (m_indexer)
        m_indexer->cancel();
    // The index may still ask the questions' thread to let go of the file:
    // that thread stops last.
    m_indexThread->quit();
    m_indexThread->wait();
    m_questions->quit();
    m_questions->wait();
}

void LuCatalogService::retire()
{
    if (m_retired)
        return;
    m_retired = true;
    // Deleted once its threads end, at the latest with the application
    // (the destructor then waits, as it does for a service never retired).
    setParent(QCoreApplication::instance());
    cancelIndex();
    // In the destructor's order, without its waits.
    connect(m_indexThread, &QThread::finished, this, [this] { m_questions->quit(); });
    connect(m_questions, &QThread::finished, this, &QObject::deleteLater);
    m_indexThread->quit();
    // The cache and pool it borrowed may go right after this: the index,
    // cancelled, stops at its next file.
    if (m_tracks || m_trackPool)
        m_indexThread->wait();
}

void LuCatalogService::setArchiveFolder(const QString &folder)
{
    m_archiveFolder = folder;
}

void LuCatalogService::setTrackReading(LuTrackCache *cache, QThreadPool *pool, int priority)
{
    m_tracks = cache;
    m_trackPool = pool;
    m_trackPriority = priority;
}

void LuCatalogService::setRetryInterval(int ms)
{
    // The setting is handed to the reader on its own thread, queued behind any question it is
    // answering.
    QMetaObject::invokeMethod(m_reader, [this, ms] { m_reader->setRetryInterval(ms); });
}

void LuCatalogService::setPollInterval(int ms)
{
    QMetaObject::invokeMethod(m_reader, [this, ms] { m_reader->setPollInterval(ms); });
}

void LuCatalogService::open()
{
    QMetaObject::invokeMethod(m_reader, [this] {
        // Asked again: a refusal is tried once more (the password may have
        // been put right meanwhile).
        m_reader->forgetRefusal();
        QString message;
        bool damaged = false;
        // Opening happens on the reader's thread; only the outcome is carried back to the
        // service's.
        LuCatalogDatabase *db = m_reader->database(&message, &damaged);
        const bool ok = db != nullptr;
        // When the library did not open, this value is ignored: openedAs keeps the earlier
        // writable state.
        const bool writable = db ? db->writable() : true;
        QMetaObject::invokeMethod(this, [=] { openedAs(ok, message, damaged, writable); });
    });
}

void LuCatalogService::openedAs(bool ok, const QString &message, bool damaged, bool writable)
{
    if (m_retired)
        return;
    if (ok)
        m_writable = writable;
    emit opened(ok, message, damaged);
}

void LuCatalogService::noteOffline(const QString &message)
{
    if (m_retired)
        return;
    m_offline = true;
    emit wentOffline(message);
}

void LuCatalogService::cameBack(bool writable)
{
    if (m_retired)
        return;
    m_offline = false;
    m_writable = writable;
    emit backOnline();
}

void LuCatalogService::noteChanged()
{
    if (!m_retired)
        emit changed();
}

namespace {
// Where this machine finds the archive's files. A server's library is
// shared by machines that mount the archive each in its own place: this
// machine's folder. A file keeps the folder it was indexed from, unless
// that is gone (the archive moved, another disk's letter).
QString rootHere(LuCatalogQuery &q, const QString &folder, bool server)
{
    // For a file library indexed from a folder that is now gone, with "/mnt/car" set here, the
    // root becomes "/mnt/car"; a server's root is always the folder set here, empty when none is
    // set.
    QString root = server ? QString() : q.archiveRoot();
    if (!folder.isEmpty() && (server || !QFileInfo(root).isDir()))
        root = folder;
    return root;
}
}

// Runs `question` against the open library on the reader's thread and
// hands its answer to `answer` on the service's; a library that cannot be
// opened, or fails under the question, is told as a failure.
template <typename Result, typename Question, typename Answer>
int LuCatalogService::ask(Question question, Answer answer)
{
    // Each question takes the next number, which is returned at once and carried by its answer or
    // its failure, so the two can be matched.
    const int request = ++m_lastRequest;
    LuCatalogConnection *reader = m_reader;
    // The lambda uses a copy of the reader's pointer, so it never reads the service's members from
    // the reader's thread.
    QMetaObject::invokeMethod(reader, [=] {
        QString message;
        bool damaged = false;
        LuCatalogDatabase *db = reader->database(&message, &damaged);
        Result result;
        bool failed = !db;
        if (db) {
            LuCatalogQuery query(*db);
            result = question(query);
            // Failure is judged by the query, not by the result: a failed question's result is
            // dropped, and the reader is told through failedUnder.
            failed = query.failed();
            if (failed) {
                message = db->errorText();
                damaged = db->status() == LuCatalogDatabase::Damaged;
                reader->failedUnder(db);
            }
        }
        // Back on the service's thread, where m_retired may have changed since the question was
        // asked.
        QMetaObject::invokeMethod(this, [=] {
            if (m_retired)
                return;
            if (failed)
                emit questionFailed(request, message, damaged);
            else
                answer(request, result);
        });
    });
    return request;
}

int LuCatalogService::askDrives(const LuCatalogQuery::Filter &filter)
{
    // The folder and the engine are copied here because the question runs on the reader's thread.
    const QString folder = m_archiveFolder;
    const bool server = m_server;
    return ask<QVector<LuCatalogQuery::Day>>(
        [filter, folder, server](LuCatalogQuery &q) {
            QVector<LuCatalogQuery::Day> days = q.drivesByDay(filter);
            bool any = false;
            for (const LuCatalogQuery::Day &day : days)
                for (const LuCatalogQuery::Drive &d : day.drives)
                    any = any || !d.photos.isEmpty();
            // Without photos, the archive root is never asked for.
            if (!any)
                return days;
            // Photos are opened from this machine.
            const QDir dir(rootHere(q, folder, server));
            for (LuCatalogQuery::Day &day : days)
                for (LuCatalogQuery::Drive &d : day.drives)
                    for (LuCatalogQuery::Photo &photo : d.photos)
                        photo.path = QDir::cleanPath(dir.filePath(photo.path));
            return days;
        },
        [this](int request, const QVector<LuCatalogQuery::Day> &days) { emit drivesAnswered(request, days); });
}

int LuCatalogService::askRoutes(const LuCatalogTrip::Box &box, const LuCatalogQuery::Filter &filter,
                                double simplifyMetres, int maxDrives)
{
    return ask<QVector<LuCatalogQuery::Route>>(
        [box, filter, simplifyMetres, maxDrives](LuCatalogQuery &q) {
            QVector<LuCatalogQuery::Route> routes = q.routesIn(box, filter, simplifyMetres);
            // The cut is made after the query, so the routes kept are the first maxDrives in
            // routesIn's order.
            if (routes.size() > maxDrives)
                routes.resize(maxDrives);
            return routes;
        },
        [this](int request, const QVector<LuCatalogQuery::Route> &routes) { emit routesAnswered(request, routes); });
}

int LuCatalogService::askNear(const LuCatalogQuery::Place &place, const LuCatalogQuery::Filter &filter, int limit)
{
    return ask<LuCatalogQuery::Page>(
        [place, filter, limit](LuCatalogQuery &q) { return q.nearPage(place, filter, limit); },
        [this](int request, const LuCatalogQuery::Page &page) { emit nearAnswered(request, page.moments, page.total); });
}

int LuCatalogService::askTripFiles(qint64 tripId)
{
    const QString folder = m_archiveFolder;
    const bool server = m_server;
    return ask<QStringList>(
        [tripId, folder, server](LuCatalogQuery &q) {
            const QDir dir(rootHere(q, folder, server));
            QStringList paths;
            for (const QString &file : q.filesOf(tripId))
                paths << QDir::cleanPath(dir.filePath(file));
            return paths;
        },
        [this, tripId](int request, const QStringList &paths) { emit tripFilesAnswered(request, tripId, paths); });
}

bool LuCatalogService::index(const QString &archiveRoot)
{
    if (!m_writable) {
        qCInfo(lcCatalog) << "LuCatalogService::index: the library is read-only for this account";
        return false;
    }
    if (m_indexing) {
        // While an index runs, a new request replaces any queued one and waits for the end:
        // index(A), then index(B), runs only B next. A rebuild already queued stays a rebuild.
        m_pendingIndex = archiveRoot;
        return true;
    }
    runIndex(archiveRoot, false);
    return true;
}

bool LuCatalogService::rebuild(const QString &archiveRoot)
{
    if (!m_writable) {
        qCInfo(lcCatalog) << "LuCatalogService::rebuild: the library is read-only for this account";
        return false;
    }
    if (m_indexing) {
        m_pendingIndex = archiveRoot;
        m_pendingRebuild = true;
        // Unlike index, a rebuild cancels the running index so that it can start sooner.
        m_indexer->cancel();
        return true;
    }
    runIndex(archiveRoot, true);
    return true;
}

void LuCatalogService::cancelIndex()
{
    // The queue is cleared first, so the cancelled index's end starts nothing after it.
    m_pendingIndex.clear();
    m_pendingRebuild = false;
    if (m_indexer)
        m_indexer->cancel();
}

void LuCatalogService::runIndex(const QString &archiveRoot, bool rebuild)
{
    m_indexing = true;
    m_indexer = std::make_shared<LuCatalogIndexer>(m_path, archiveRoot);
    // The work holds its own copy of the pointer, so the indexer outlives m_indexer's reset on the
    // service's thread.
    const std::shared_ptr<LuCatalogIndexer> indexer = m_indexer;
    indexer->setTrackCache(m_tracks);
    if (m_trackPool)
        indexer->setThreadPool(m_trackPool, m_trackPriority);
    // Ten reports a second are enough for a bar; the last one always goes.
    auto clock = std::make_shared<QElapsedTimer>();
    // The callback runs on the index thread, the only place the shared clock is touched. A report
    // coming within 100 ms of the last one is dropped, unless it is Done.
    indexer->setProgressCallback([this, clock](const LuCatalogIndexer::Progress &p) {
        if (clock->isValid() && clock->elapsed() < 100 && p.phase != LuCatalogIndexer::Done)
            return;
        clock->start();
        QMetaObject::invokeMethod(this, [this, p] {
            if (!m_retired)
                emit indexProgress(p);
        });
    });
    // The reader is told on its own thread, before the work is queued and again after it ends.
    QMetaObject::invokeMethod(m_reader, [this] { m_reader->ownIndexStarts(); });
    auto work = [this, indexer, rebuild, archiveRoot] {
        LuCatalogIndexer::Result result;
        bool moved = true;
        if (rebuild) {
            // The reader lets go of the file before it moves.
            QMetaObject::invokeMethod(m_reader, [this] { m_reader->close(); }, Qt::BlockingQueuedConnection);
            QString error;
            // A missing file counts as moved; an empty answer from moveAside means the move
            // failed, and then no index runs and its error becomes the result.
            if (QFileInfo::exists(m_path) && LuCatalogDatabase::moveAside(m_path, &error).isEmpty()) {
                moved = false;
                result.error = error;
            }
        }
        // A camera folder's rename a killed program left is finished (or
        // undone) first: the index would take its files for new ones.
        const LuCameraRename::Result earlier = LuCameraRename::recoverBefore(archiveRoot);
        // A rename that only awaits the library's side does not stop the index.
        if (!earlier.ok && !earlier.libraryPending) {
            moved = false;
            result.error = earlier.error;
        }
        if (moved)
            result = indexer->run();
        QMetaObject::invokeMethod(m_reader, [this] { m_reader->ownIndexEnded(); });
        QMetaObject::invokeMethod(this, [this, result] {
            // The flags are cleared on the service's thread before startNextIndex, so runIndex can
            // begin afresh; a retired service starts nothing queued.
            m_indexing = false;
            m_indexer.reset();
            if (m_retired)
                return;
            emit indexed(result);
            startNextIndex();
        });
    };
    onIndexThread(work);
    qCInfo(lcCatalog) << "LuCatalogService::runIndex" << archiveRoot << (rebuild ? "rebuild" : "");
}

void LuCatalogService::onIndexThread(std::function<void()> work)
{
    // A context object living on the index thread makes the work run there in queue order, so a
    // rename waits behind a running index. The context is deleted there once the work is done.
    auto *context = new QObject;
    context->moveToThread(m_indexThread);
    QMetaObject::invokeMethod(context, [work, context] {
        work();
        delete context;
    });
}

bool LuCatalogService::renameCamera(const QString &archiveRoot, const QString &from, const QString &to)
{
    if (!m_writable || m_retired)
        return false;
    // The library's path is copied, so the work does not read m_path from the index thread.
    onIndexThread([this, archiveRoot, from, to, library = m_path] {
        const LuCameraRename::Result r = LuCameraRename(archiveRoot, library).rename(from, to);
        QMetaObject::invokeMethod(this, [this, r] {
            if (!m_retired)
                emit cameraRenamed(r.ok, r.from, r.to, r.error);
        });
    });
    qCInfo(lcCatalog).noquote() << "LuCatalogService::renameCamera" << archiveRoot << from << "to" << to;
    return true;
}

void LuCatalogService::startNextIndex()
{
    if (m_pendingIndex.isEmpty())
        return;
    // The queue is emptied before runIndex, so an index asked for while this one runs is queued
    // again rather than lost.
    const QString next = m_pendingIndex;
    const bool rebuild = m_pendingRebuild;
    m_pendingIndex.clear();
    m_pendingRebuild = false;
    runIndex(next, rebuild);
}
