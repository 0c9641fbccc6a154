#include "LuCatalogService.h"

#include "LuCatalogDatabase.h"
#include "LuCatalogLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

// Lives on the questions' thread: the connection is that thread's.
class LuCatalogService::Reader : public QObject
{
public:
    explicit Reader(const QString &path)
        : m_path(path)
    {
    }
    ~Reader() override = default;

    // The library, open; nullptr with `message` when it cannot be.
    LuCatalogDatabase *database(QString *message, bool *damaged)
    {
        if (!m_db || m_db->status() != LuCatalogDatabase::Open) {
            m_db.reset(new LuCatalogDatabase(m_path));
            m_db->open();
        }
        *damaged = m_db->status() == LuCatalogDatabase::Damaged;
        if (m_db->status() != LuCatalogDatabase::Open) {
            *message = m_db->errorText();
            return nullptr;
        }
        return m_db.get();
    }
    // Let go of the file: a rebuild moves it aside.
    void close() { m_db.reset(); }

private:
    QString m_path;
    std::unique_ptr<LuCatalogDatabase> m_db;
};

LuCatalogService::LuCatalogService(const QString &databasePath, QObject *parent)
    : QObject(parent)
    , m_path(databasePath)
    , m_questions(new QThread(this))
    , m_indexThread(new QThread(this))
    , m_reader(new Reader(databasePath))
{
    qRegisterMetaType<LuCatalogIndexer::Progress>();
    qRegisterMetaType<LuCatalogIndexer::Result>();
    qRegisterMetaType<QVector<LuCatalogQuery::Day>>();
    qRegisterMetaType<QVector<LuCatalogQuery::Route>>();
    qRegisterMetaType<QVector<LuCatalogQuery::Moment>>();
    m_questions->setObjectName(QStringLiteral("library questions"));
    m_indexThread->setObjectName(QStringLiteral("library index"));
    m_reader->moveToThread(m_questions);
    connect(m_questions, &QThread::finished, m_reader, &QObject::deleteLater);
    m_questions->start();
    m_indexThread->start(QThread::LowPriority);
}

LuCatalogService::~LuCatalogService()
{
    if (m_indexer)
        m_indexer->cancel();
    // The index may still ask the questions' thread to let go of the file:
    // that thread stops last.
    m_indexThread->quit();
    m_indexThread->wait();
    m_questions->quit();
    m_questions->wait();
}

void LuCatalogService::open()
{
    QMetaObject::invokeMethod(m_reader, [this] {
        QString message;
        bool damaged = false;
        const bool ok = m_reader->database(&message, &damaged) != nullptr;
        QMetaObject::invokeMethod(this, [this, ok, message, damaged] { emit opened(ok, message, damaged); });
    });
}

namespace {
// Runs `question` against the open library on the reader's thread and
// hands its answer to `answer` on the service's; a library that cannot be
// opened, or fails under the question, is told as a failure.
template <typename Result, typename Question, typename Answer>
void ask(LuCatalogService *service, QObject *reader, const std::function<LuCatalogDatabase *(QString *, bool *)> &database,
         int request, Question question, Answer answer)
{
    QMetaObject::invokeMethod(reader, [=] {
        QString message;
        bool damaged = false;
        LuCatalogDatabase *db = database(&message, &damaged);
        Result result;
        bool failed = !db;
        if (db) {
            LuCatalogQuery query(*db);
            result = question(query);
            failed = query.failed();
            if (failed) {
                message = db->errorText();
                damaged = db->status() == LuCatalogDatabase::Damaged;
            }
        }
        QMetaObject::invokeMethod(service, [=] {
            if (failed)
                emit service->questionFailed(request, message, damaged);
            else
                answer(result);
        });
    });
}
}

int LuCatalogService::askDrives(const LuCatalogQuery::Filter &filter)
{
    const int request = ++m_lastRequest;
    ask<QVector<LuCatalogQuery::Day>>(
        this, m_reader, [this](QString *m, bool *d) { return m_reader->database(m, d); }, request,
        [filter](LuCatalogQuery &q) { return q.drivesByDay(filter); },
        [this, request](const QVector<LuCatalogQuery::Day> &days) { emit drivesAnswered(request, days); });
    return request;
}

int LuCatalogService::askRoutes(const LuCatalogTrip::Box &box, const LuCatalogQuery::Filter &filter,
                                double simplifyMetres, int maxDrives)
{
    const int request = ++m_lastRequest;
    ask<QVector<LuCatalogQuery::Route>>(
        this, m_reader, [this](QString *m, bool *d) { return m_reader->database(m, d); }, request,
        [box, filter, simplifyMetres, maxDrives](LuCatalogQuery &q) {
            QVector<LuCatalogQuery::Route> routes = q.routesIn(box, filter, simplifyMetres);
            if (routes.size() > maxDrives)
                routes.resize(maxDrives);
            return routes;
        },
        [this, request](const QVector<LuCatalogQuery::Route> &routes) { emit routesAnswered(request, routes); });
    return request;
}

int LuCatalogService::askNear(const LuCatalogQuery::Place &place, const LuCatalogQuery::Filter &filter)
{
    const int request = ++m_lastRequest;
    ask<QVector<LuCatalogQuery::Moment>>(
        this, m_reader, [this](QString *m, bool *d) { return m_reader->database(m, d); }, request,
        [place, filter](LuCatalogQuery &q) { return q.near(place, filter); },
        [this, request](const QVector<LuCatalogQuery::Moment> &moments) { emit nearAnswered(request, moments); });
    return request;
}

int LuCatalogService::askTripFiles(qint64 tripId)
{
    const int request = ++m_lastRequest;
    ask<QStringList>(
        this, m_reader, [this](QString *m, bool *d) { return m_reader->database(m, d); }, request,
        [tripId](LuCatalogQuery &q) {
            const QDir root(q.archiveRoot());
            QStringList paths;
            for (const QString &file : q.filesOf(tripId))
                paths << QDir::cleanPath(root.filePath(file));
            return paths;
        },
        [this, request, tripId](const QStringList &paths) { emit tripFilesAnswered(request, tripId, paths); });
    return request;
}

void LuCatalogService::index(const QString &archiveRoot)
{
    if (m_indexing) {
        m_pendingIndex = archiveRoot;
        return;
    }
    runIndex(archiveRoot, false);
}

void LuCatalogService::rebuild(const QString &archiveRoot)
{
    if (m_indexing) {
        m_pendingIndex = archiveRoot;
        m_pendingRebuild = true;
        m_indexer->cancel();
        return;
    }
    runIndex(archiveRoot, true);
}

void LuCatalogService::cancelIndex()
{
    m_pendingIndex.clear();
    m_pendingRebuild = false;
    if (m_indexer)
        m_indexer->cancel();
}

void LuCatalogService::runIndex(const QString &archiveRoot, bool rebuild)
{
    m_indexing = true;
    m_indexer = std::make_shared<LuCatalogIndexer>(m_path, archiveRoot);
    const std::shared_ptr<LuCatalogIndexer> indexer = m_indexer;
    // Ten reports a second are enough for a bar; the last one always goes.
    auto clock = std::make_shared<QElapsedTimer>();
    indexer->setProgressCallback([this, clock](const LuCatalogIndexer::Progress &p) {
        if (clock->isValid() && clock->elapsed() < 100 && p.phase != LuCatalogIndexer::Done)
            return;
        clock->start();
        QMetaObject::invokeMethod(this, [this, p] { emit indexProgress(p); });
    });
    auto work = [this, indexer, rebuild] {
        LuCatalogIndexer::Result result;
        bool moved = true;
        if (rebuild) {
            // The reader lets go of the file before it moves.
            QMetaObject::invokeMethod(m_reader, [this] { m_reader->close(); }, Qt::BlockingQueuedConnection);
            QString error;
            if (QFileInfo::exists(m_path) && LuCatalogDatabase::moveAside(m_path, &error).isEmpty()) {
                moved = false;
                result.error = error;
            }
        }
        if (moved)
            result = indexer->run();
        QMetaObject::invokeMethod(this, [this, result] {
            m_indexing = false;
            m_indexer.reset();
            emit indexed(result);
            startNextIndex();
        });
    };
    auto *context = new QObject;
    context->moveToThread(m_indexThread);
    QMetaObject::invokeMethod(context, [work, context] {
        work();
        delete context;
    });
    qCInfo(lcCatalog) << "LuCatalogService::runIndex" << archiveRoot << (rebuild ? "rebuild" : "");
}

void LuCatalogService::startNextIndex()
{
    if (m_pendingIndex.isEmpty())
        return;
    const QString next = m_pendingIndex;
    const bool rebuild = m_pendingRebuild;
    m_pendingIndex.clear();
    m_pendingRebuild = false;
    runIndex(next, rebuild);
}
