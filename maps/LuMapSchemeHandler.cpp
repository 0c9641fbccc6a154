/*
 * Serves the map scheme through a tile server on a private thread. requestStarted() files each job
 * under a new id and posts the path to the server, and answered() replies to the job stored under
 * that id. configure() goes through the same queue as requests, so anything posted after it sees
 * the new sources.
 */
#include "LuMapSchemeHandler.h"

#include "DraveloMaps.h"

#include <QBuffer>
#include <QFileInfo>
#include <QWebEngineUrlRequestJob>

LuMapSchemeHandler::LuMapSchemeHandler(QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_server(new LuMapTileServer)
{
    m_thread.setObjectName(QStringLiteral("map tiles"));
    // The server is created without a parent because only a parentless object can be moved to
    // another thread; the thread's finished signal frees it instead.
    m_server->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_server, &QObject::deleteLater);
    connect(m_server, &LuMapTileServer::answered, this, &LuMapSchemeHandler::answered);
    connect(m_server, &LuMapTileServer::filesChecked, this, &LuMapSchemeHandler::filesChecked);
    m_thread.start();
}

LuMapSchemeHandler::~LuMapSchemeHandler()
{
    // Waiting makes sure the server has stopped before m_jobs is destroyed.
    m_thread.quit();
    m_thread.wait();
}

QStringList LuMapSchemeHandler::pageFolders()
{
    QStringList folders;
    // When the page resolves to a local file, its folder comes first; a qrc result is not a local
    // file, so only the compiled-in folder is returned.
    const QUrl page = draveloMapPageUrl(QStringLiteral("/quilanos.html"));
    if (page.isLocalFile())
        folders.append(QFileInfo(page.toLocalFile()).path());
    folders.append(QStringLiteral(":/maps/mapinfo"));
    return folders;
}

void LuMapSchemeHandler::configure(const LuMapSources &sources)
{
    QMetaObject::invokeMethod(m_server, "configure", Qt::QueuedConnection, Q_ARG(LuMapSources, sources));
}

void LuMapSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    if (job->requestMethod() != "GET" || url.host() != QLatin1String("app")) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // Ids start at 1 and never repeat within a handler, so a late answer cannot reach a newer job.
    const quint64 id = ++m_next;
    m_jobs.insert(id, job);
    QMetaObject::invokeMethod(m_server, "serve", Qt::QueuedConnection, Q_ARG(quint64, id),
                              Q_ARG(QString, url.path()));
}

void LuMapSchemeHandler::answered(quint64 id, int status, const QByteArray &mimeType, const QByteArray &data)
{
    // take() removes the entry even when the QPointer has gone null.
    QWebEngineUrlRequestJob *job = m_jobs.take(id);
    if (!job)
        return; // the page went away meanwhile
    if (status != 200) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Parenting the buffer to the job frees it along with the job.
    auto *buffer = new QBuffer(job);
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    job->reply(mimeType, buffer);
}
