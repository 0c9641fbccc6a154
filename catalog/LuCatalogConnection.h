#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class LuCatalogDatabase;
class LuCatalogService;
class QSqlDriver;
class QTimer;

// The library's connection for a LuCatalogService's questions. Lives on the
// questions' thread: the connection is that thread's, and so are its timers
// and the server's notifications. It opens the library when asked, takes it
// offline when the server goes away and tries again every few seconds,
// keeps a refusal until open() is asked again, and watches for other
// writers' changes (a server's notifications where it takes a listener,
// else a look at the trips every few seconds), told at most once a second.
// What it finds it tells the service on the service's thread.
class LuCatalogConnection : public QObject
{
public:
    LuCatalogConnection(const QString &location, LuCatalogService *service);
    ~LuCatalogConnection() override;

    // The library, open; nullptr with `message` when it cannot be. While
    // the server is away, or after it refused this account, questions fail
    // at once: the retry timer does the trying, and a refusal is not tried
    // again until open() is asked again.
    LuCatalogDatabase *database(QString *message, bool *damaged);
    void forgetRefusal() { m_refusal.clear(); }
    // A question failed under `db`: a lost connection takes the library
    // offline until it is made again.
    void failedUnder(LuCatalogDatabase *db);
    // Let go of the file: a rebuild moves it aside.
    void close();
    // This service's own index writes: what it changes is told by its end
    // (indexed()), not as another writer's change.
    void ownIndexStarts() { ++m_ownIndexes; }
    void ownIndexEnded();

    void setRetryInterval(int ms);
    void setPollInterval(int ms);

private:
    // Runs `call` on the service's thread.
    void tell(std::function<void()> call);

    void goOffline(const QString &message);
    void retry();
    // Starts telling changes.
    void watch();
    void stopWatching();
    void look();
    void lostWhileListening();
    void noteChanged();
    void tellChanged();

    QString m_location;
    LuCatalogService *m_service;
    std::unique_ptr<LuCatalogDatabase> m_db;
    bool m_everOpen = false;
    bool m_offline = false;
    QString m_offlineMessage;
    QString m_refusal;
    QTimer *m_retry;
    QTimer *m_watch;
    QTimer *m_coalesce;
    int m_pollMs;
    bool m_listening = false;
    QPointer<QSqlDriver> m_driver;
    QString m_generation;
    int m_ownIndexes = 0;
    QElapsedTimer m_sinceChanged;
};
