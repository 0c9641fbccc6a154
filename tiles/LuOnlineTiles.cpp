/*
 * Fetches tiles from an online provider through the disk cache. fetch answers from a kept tile
 * when it is fresh, or whenever the fetcher is offline. Otherwise it joins the callbacks already
 * waiting on the same key, or queues a new request. startNext keeps at most kMaxRunning replies
 * open, and finished turns each reply into an answer. finished also stores or refreshes the tile
 * with the lifetime that freshUntil derives, then hands the answer to every waiting callback
 * before starting the next queued request.
 */
#include "LuOnlineTiles.h"

#include "LuLog.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QLocale>
#include <QtDebug>

#include <algorithm>
#include <optional>

namespace {

// Replies open at the same time. Further requests wait in m_queue.
constexpr int kMaxRunning = 2;
// Without any freshness from the provider: a day, as browsers guess it.
constexpr qint64 kDefaultFreshSeconds = 24 * 3600;
// Upper limit on the lifetime guessed from Last-Modified: a week.
constexpr qint64 kMaxHeuristicSeconds = 7 * 24 * 3600;

QDateTime httpDate(const QByteArray &text)
{
    // RFC 7231 dates are English whatever the locale.
    QDateTime t = QLocale::c().toDateTime(QString::fromLatin1(text.trimmed()),
                                          QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    // Text that does not parse gives an invalid time, which callers take as "no date given".
    t.setTimeSpec(Qt::UTC);
    return t;
}

} // namespace

LuOnlineTiles::LuOnlineTiles(LuTileDiskCache *cache, QObject *parent)
    : QObject(parent)
    , m_cache(cache)
{
}

// Order of precedence: a Cache-Control directive that forbids keeping, then a max-age, then
// Expires, then a guess from Last-Modified, then the one-day default.
std::optional<QDateTime> LuOnlineTiles::freshUntil(const QByteArray &cacheControl, const QByteArray &expires,
                                                   const QByteArray &date, const QByteArray &lastModified,
                                                   const QDateTime &now)
{
    std::optional<qint64> maxAge;
    // no-store or private returns nothing wherever it appears among the directives. no-cache only
    // wins if it comes before them.
    for (QByteArray part : cacheControl.split(',')) {
        part = part.trimmed().toLower();
        if (part == "no-store" || part == "private")
            return std::nullopt;
        // An invalid time means the tile is kept but counts as stale at once, so every later use
        // asks the provider again with its validators.
        if (part == "no-cache")
            return QDateTime();
        if (part.startsWith("max-age=") || part.startsWith("s-maxage=")) {
            bool ok = false;
            const qint64 v = part.mid(part.indexOf('=') + 1).toLongLong(&ok);
            // s-maxage is used only while no max-age has been seen; a max-age always replaces it.
            // Example: "s-maxage=600, max-age=60" gives 60. A negative value becomes 0.
            if (ok && (!maxAge || part.startsWith("max-age")))
                maxAge = std::max<qint64>(0, v);
        }
    }
    if (maxAge)
        return now.addSecs(*maxAge);
    if (!expires.isEmpty()) {
        const QDateTime e = httpDate(expires);
        if (!e.isValid())
            return QDateTime(); // "Expires: 0" and the like: already stale
        // Measured against the server's clock when it gives one.
        const QDateTime served = httpDate(date);
        // Only the difference between Date and Expires is used, so a skewed server clock does not
        // shorten or stretch the lifetime. Example: Date 12:00 and Expires 13:00 give now plus
        // 3600 seconds.
        return now.addSecs((served.isValid() ? served : now).secsTo(e));
    }
    const QDateTime modified = httpDate(lastModified);
    // A tenth of the time since the last change. Example: changed 10 days ago gives 1 day; changed
    // 100 days ago would give 10 days, which is capped at 7.
    if (modified.isValid() && modified < now)
        return now.addSecs(std::min(kMaxHeuristicSeconds, modified.secsTo(now) / 10));
    return now.addSecs(kDefaultFreshSeconds);
}

void LuOnlineTiles::fetch(int z, int x, int y, Done done)
{
    // No provider, or a tile outside the grid, answers "not found" at once. Online zoom is limited
    // to 22 here.
    if (m_template.isEmpty() || z < 0 || z > 22 || x < 0 || y < 0 || x >= (1 << z) || y >= (1 << z)) {
        done(Answer());
        return;
    }
    // The cache key is the filled-in URL itself, so the same string serves for the cache lookup,
    // for coalescing in m_waiting and for the request.
    const QString key = LuTileDiskCache::keyOf(m_template, z, x, y);
    const QUrl url(key);
    const auto kept = m_cache->find(key);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Offline, any kept tile serves, stale or not. Online, only one with a valid expiry still
    // ahead of now serves without asking the provider.
    if (kept && (m_offline || (kept->expires.isValid() && kept->expires > now))) {
        done({true, kept->mimeType, kept->data});
        return;
    }
    if (m_offline) {
        done(Answer());
        return;
    }
    // A request for this key is already queued or running, so this callback just waits for that
    // request's answer.
    auto waiting = m_waiting.find(key);
    if (waiting != m_waiting.end()) {
        waiting->append(std::move(done));
        return;
    }
    // The list is created before the request is queued, so finished always finds the callbacks
    // under the same key.
    m_waiting.insert(key, {std::move(done)});
    m_queue.enqueue({key, url});
    startNext();
}

void LuOnlineTiles::startNext()
{
    while (m_running < kMaxRunning && !m_queue.isEmpty()) {
        const Pending next = m_queue.dequeue();
        // Created on the first request and owned by this object. The redirect policy refuses
        // redirects that would drop from HTTPS to HTTP.
        if (!m_network) {
            m_network = new QNetworkAccessManager(this);
            m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        }
        QNetworkRequest request(next.url);
        request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
        // Our own cache answers; the validators of a kept tile ask only
        // whether it changed.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        // The kept tile is looked up again at send time, since it may have been stored while the
        // request waited in the queue.
        if (const auto kept = m_cache->find(next.key)) {
            if (!kept->etag.isEmpty())
                request.setRawHeader("If-None-Match", kept->etag);
            if (!kept->lastModified.isEmpty())
                request.setRawHeader("If-Modified-Since", kept->lastModified);
        }
        ++m_running;
        ++m_sent;
        QNetworkReply *reply = m_network->get(request);
        const QString key = next.key;
        // The key is captured by value because next goes out of scope when the loop moves on.
        connect(reply, &QNetworkReply::finished, this, [this, reply, key] { finished(reply, key); });
    }
}

void LuOnlineTiles::finished(QNetworkReply *reply, const QString &key)
{
    // Deferred, because the reply is still inside its finished signal.
    reply->deleteLater();
    --m_running;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto fresh = freshUntil(reply->rawHeader("Cache-Control"), reply->rawHeader("Expires"),
                                  reply->rawHeader("Date"), reply->rawHeader("Last-Modified"), now);
    auto kept = m_cache->find(key);
    Answer answer;
    // Only a clean 200 gives new bytes. A reply with no Content-Type is taken as PNG.
    if (reply->error() == QNetworkReply::NoError && status == 200) {
        answer = {true, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
        if (answer.mimeType.isEmpty())
            answer.mimeType = "image/png";
        // A reply that must not be kept (no-store or private) is still answered but is never
        // written to the cache.
        if (fresh)
            m_cache->store(key, {answer.data, answer.mimeType, *fresh, reply->rawHeader("ETag"),
                                 reply->rawHeader("Last-Modified")});
    } else if (status == 304 && kept) {
        // Not modified: the kept bytes serve and only their expiry moves forward. A 304 with no
        // kept tile ends up as "not found".
        answer = {true, kept->mimeType, kept->data};
        if (fresh)
            m_cache->refresh(key, *fresh);
    } else if (kept) {
        // The provider is out of reach: what was seen still shows.
        answer = {true, kept->mimeType, kept->data};
        qCDebug(lcMap) << "LuOnlineTiles" << key << "status" << status << reply->errorString() << "- kept tile";
    } else {
        qCDebug(lcMap) << "LuOnlineTiles" << key << "status" << status << reply->errorString();
    }
    // Every callback for this key gets the same answer. The freed slot then goes to the next
    // queued request.
    answerAll(key, answer);
    startNext();
}

void LuOnlineTiles::answerAll(const QString &key, const Answer &answer)
{
    // The list is taken out before the callbacks run. A callback that fetches the same key again
    // therefore starts a new entry instead of adding to the list being walked.
    const QList<Done> waiting = m_waiting.take(key);
    for (const Done &done : waiting)
        done(answer);
}
