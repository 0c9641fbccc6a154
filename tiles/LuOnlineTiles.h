#pragma once

#include "LuTileDiskCache.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// A tile provider's tiles, asked for one by one as the map shows them and
// kept in the disk cache: the program's own User-Agent, the provider's
// cache headers honoured (a fresh tile is never asked again, a stale one
// only with its validators), at most two requests at a time, never more
// than the page asks for. Offline, or when the provider cannot be reached,
// the kept tile serves, stale or not.
class LuOnlineTiles : public QObject
{
    Q_OBJECT

public:
    struct Answer
    {
        bool found = false;
        QByteArray mimeType;
        QByteArray data;
    };
    using Done = std::function<void(const Answer &)>;

    LuOnlineTiles(LuTileDiskCache *cache, QObject *parent = nullptr);

    // "https://host/{z}/{x}/{y}.png"; empty: no provider.
    void setUrlTemplate(const QString &urlTemplate) { m_template = urlTemplate; }
    void setUserAgent(const QByteArray &userAgent) { m_userAgent = userAgent; }
    // Never touch the network: only kept tiles answer.
    void setOffline(bool offline) { m_offline = offline; }
    // Requests sent so far (for the tests and the log).
    int requestsSent() const { return m_sent; }

    void fetch(int z, int x, int y, Done done);

    // When a response stays fresh, from its headers; an invalid time when it
    // is to be asked again each time; nothing when it must not be kept.
    static std::optional<QDateTime> freshUntil(const QByteArray &cacheControl, const QByteArray &expires,
                                               const QByteArray &date, const QByteArray &lastModified,
                                               const QDateTime &now);

private:
    struct Pending
    {
        QString key;
        QUrl url;
    };
    void startNext();
    void finished(QNetworkReply *reply, const QString &key);
    void answerAll(const QString &key, const Answer &answer);

    LuTileDiskCache *m_cache;
    QNetworkAccessManager *m_network = nullptr;
    QString m_template;
    QByteArray m_userAgent;
    bool m_offline = false;
    int m_sent = 0;
    int m_running = 0;
    QQueue<Pending> m_queue;
    QHash<QString, QList<Done>> m_waiting; // by URL: one request per tile
};
