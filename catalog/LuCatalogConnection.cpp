/*
 * Keeps one LuCatalogDatabase for the service's questions, with a small state machine around it.
 * database() opens the library lazily; goOffline() closes it and starts the retry timer; retry()
 * then reconnects or reopens, and either goes back to watching, keeps a refusal, or stays offline.
 * While the library is open, watch() picks one of two ways to see changes: subscribe to the
 * server's change channel and let the watch timer only check the socket, or poll the library's
 * generation at the poll interval. Changes pass through noteChanged(), which drops them during the
 * service's own indexes and spaces them through the single-shot coalesce timer. Every report to
 * the service goes through tell(), to run on the service's thread.
 */
#include "LuCatalogConnection.h"

#include "LuCatalogDatabase.h"
#include "LuCatalogLog.h"
#include "LuCatalogQuery.h"
#include "LuCatalogServer.h"
#include "LuCatalogService.h"
#include "LuCatalogSql.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTimer>

#include <algorithm>

namespace {
// Pause between two tries while offline; setRetryInterval() replaces it.
constexpr int kRetryMs = 3000;
// Default gap between two reads of the generation when there is no listener; setPollInterval()
// replaces it.
constexpr int kPollMs = 5000;
// A listening connection's driver reads its socket as things come, its end
// too: libpq then knows it ended, and asking it costs no round trip.
constexpr int kAliveMs = 2000;
// An index writes a batch a moment: the window asks its lists again at
// most this often.
constexpr qint64 kChangedGapMs = 1000;
}

LuCatalogConnection::LuCatalogConnection(const QString &location, LuCatalogService *service)
    : m_location(location)
    , m_service(service)
    , m_retry(new QTimer(this))
    , m_watch(new QTimer(this))
    , m_coalesce(new QTimer(this))
    , m_pollMs(kPollMs)
{
    // The retry timer repeats until a reconnection or a refusal stops it. The watch timer gets its
    // interval from watch() each time it starts.
    m_retry->setInterval(kRetryMs);
    // Single-shot, so a change held back is told once when the gap is over.
    m_coalesce->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, [this] { retry(); });
    connect(m_watch, &QTimer::timeout, this, [this] { look(); });
    connect(m_coalesce, &QTimer::timeout, this, [this] { tellChanged(); });
}

LuCatalogConnection::~LuCatalogConnection() = default;

void LuCatalogConnection::tell(std::function<void()> call)
{
    QMetaObject::invokeMethod(m_service, std::move(call));
}

LuCatalogDatabase *LuCatalogConnection::database(QString *message, bool *damaged)
{
    *damaged = false;
    // Offline and refused states answer with their message without touching the library, so a
    // question fails at once.
    if (m_offline) {
        *message = m_offlineMessage;
        return nullptr;
    }
    if (!m_refusal.isEmpty()) {
        *message = m_refusal;
        return nullptr;
    }
    // Any status but Open, Damaged included, gets a fresh LuCatalogDatabase. A file that failed to
    // open is tried again at the next question. A server's failure that is not Offline is kept in
    // m_refusal, so it is not tried again until forgetRefusal().
    if (!m_db || m_db->status() != LuCatalogDatabase::Open) {
        m_db.reset(new LuCatalogDatabase(m_location));
        if (m_db->open()) {
            m_everOpen = true;
            watch();
        } else if (m_db->status() == LuCatalogDatabase::Offline) {
            goOffline(m_db->errorText());
        } else if (m_db->isServer()) {
            m_refusal = m_db->errorText();
        }
    }
    *damaged = m_db->status() == LuCatalogDatabase::Damaged;
    // Damaged is reported through `damaged` as well as the message, and nullptr is returned.
    if (m_db->status() != LuCatalogDatabase::Open) {
        *message = m_db->errorText();
        return nullptr;
    }
    return m_db.get();
}

void LuCatalogConnection::failedUnder(LuCatalogDatabase *db)
{
    // Only a lost connection counts: other failed statements leave the library open.
    if (db->connectionLost())
        goOffline(db->errorText());
}

void LuCatalogConnection::close()
{
    stopWatching();
    m_db.reset();
}

void LuCatalogConnection::ownIndexEnded()
{
    // Clamped at zero, so an extra end never makes the count negative.
    m_ownIndexes = std::max(0, m_ownIndexes - 1);
    // While polling, the generation is read again here, so look() does not later report the
    // service's own index writes as another writer's change.
    if (!m_listening && m_db && m_db->status() == LuCatalogDatabase::Open)
        m_generation = LuCatalogQuery(*m_db).generation();
}

void LuCatalogConnection::setRetryInterval(int ms)
{
    m_retry->setInterval(ms);
}

void LuCatalogConnection::setPollInterval(int ms)
{
    m_pollMs = ms;
    // Restarts the timer only while polling; while listening it keeps kAliveMs.
    if (m_watch->isActive() && !m_listening)
        m_watch->start(ms);
}

void LuCatalogConnection::goOffline(const QString &message)
{
    stopWatching();
    // A broken connection's socket must not be watched any longer.
    if (m_db)
        m_db->close();
    // The service hears once for each new message; another loss with the same text only keeps the
    // retry timer going.
    if (!m_offline || message != m_offlineMessage) {
        m_offline = true;
        m_offlineMessage = message;
        LuCatalogService *service = m_service;
        tell([service, message] { service->noteOffline(message); });
    }
    // Started only when not already running, so a repeated loss does not push the next try back.
    if (!m_retry->isActive())
        m_retry->start();
}

void LuCatalogConnection::retry()
{
    // A library opened before needs its connection only; one never
    // opened may still have to be made or brought up to date.
    bool ok = false;
    if (m_db && m_everOpen) {
        // With a wait of 0, reconnect() tries exactly once and returns.
        ok = m_db->reconnect(0);
    } else {
        m_db.reset(new LuCatalogDatabase(m_location));
        ok = m_db->open();
    }
    const LuCatalogDatabase::Status status = m_db->status();
    if (ok) {
        m_everOpen = true;
        m_offline = false;
        m_retry->stop();
        watch();
        const bool writable = m_db->writable();
        LuCatalogService *service = m_service;
        tell([service, writable] { service->cameBack(writable); });
        return;
    }
    if (status == LuCatalogDatabase::CannotOpen || status == LuCatalogDatabase::Newer
        || status == LuCatalogDatabase::Damaged || status == LuCatalogDatabase::NotALibrary) {
        // Refused (a password changed meanwhile, the database dropped):
        // told once, not tried every few seconds.
        m_retry->stop();
        // Not offline any longer, so database() answers with the refusal until it is forgotten.
        m_offline = false;
        m_refusal = m_db->errorText();
        const QString message = m_refusal;
        LuCatalogService *service = m_service;
        tell([service, message] { service->openedAs(false, message, false, service->m_writable); });
        return;
    }
    // Any other failure stays offline, keeping the last message when the new try gave none; the
    // retry timer is already running.
    goOffline(m_db->errorText().isEmpty() ? m_offlineMessage : m_db->errorText());
}

// Starts telling changes: a server's notifications where it takes a
// listener, else a look at the trips every few seconds.
void LuCatalogConnection::watch()
{
    m_listening = false;
    if (m_db->isServer()) {
        QSqlDriver *driver = QSqlDatabase::database(m_db->connectionName(), false).driver();
        // Listening only when the driver exists and accepts the subscription.
        m_listening = driver && driver->subscribeToNotification(LuCatalogSql::changeChannel());
        if (m_listening) {
            // The handler is connected only when the driver differs from the last one connected,
            // so one driver never gets it twice.
            if (m_driver != driver) {
                m_driver = driver;
                connect(driver,
                        QOverload<const QString &, QSqlDriver::NotificationSource, const QVariant &>::of(
                            &QSqlDriver::notification),
                        this, [this](const QString &name) {
                            if (name == LuCatalogSql::changeChannel())
                                noteChanged();
                        });
            }
        } else {
            qCInfo(lcCatalog).noquote() << "the server" << m_db->shownName()
                                        << "takes no listener: looking for changes every" << m_pollMs << "ms";
        }
    }
    // A listener needs no generation. Polling starts from the current one, so only later changes
    // are told.
    m_generation = m_listening ? QString() : LuCatalogQuery(*m_db).generation();
    // While listening, the timer only checks every kAliveMs whether the socket was closed.
    m_watch->start(m_listening ? kAliveMs : m_pollMs);
}

void LuCatalogConnection::stopWatching()
{
    m_watch->stop();
    m_listening = false;
}

void LuCatalogConnection::look()
{
    if (m_offline || !m_db || m_db->status() != LuCatalogDatabase::Open)
        return;
    if (m_listening) {
        // A broken handle is handled as a lost connection.
        if (LuCatalogServer::connectionBroken(QSqlDatabase::database(m_db->connectionName(), false).driver()->handle()))
            lostWhileListening();
        return;
    }
    LuCatalogQuery query(*m_db);
    const QString now = query.generation();
    // A failed read goes to failedUnder(), which goes offline only for a lost connection.
    if (query.failed()) {
        failedUnder(m_db.get());
        return;
    }
    if (now != m_generation) {
        m_generation = now;
        noteChanged();
    }
}

void LuCatalogConnection::lostWhileListening()
{
    if (m_offline || !m_db)
        return;
    // The loss is recorded on the database as a failure of the LISTEN statement, and goOffline()
    // then passes on its error text.
    m_db->noteFailure(QStringLiteral("08006"), QStringLiteral("server closed the connection"),
                      QStringLiteral("LISTEN ") + LuCatalogSql::changeChannel());
    goOffline(m_db->errorText());
}

void LuCatalogConnection::noteChanged()
{
    // Nothing is told during the service's own index writes, and nothing more while a held-back
    // tell is waiting.
    if (m_ownIndexes > 0 || m_coalesce->isActive())
        return;
    // The first change ever counts as a full gap. Example: a change 300 ms after the last tell
    // starts the coalesce timer for 700 ms; a change 1200 ms after it is told at once.
    const qint64 since = m_sinceChanged.isValid() ? m_sinceChanged.elapsed() : kChangedGapMs;
    if (since >= kChangedGapMs)
        tellChanged();
    else
        m_coalesce->start(int(kChangedGapMs - since));
}

void LuCatalogConnection::tellChanged()
{
    // The gap is measured from each tell, so a burst of changes gives at most one tell per second.
    m_sinceChanged.start();
    LuCatalogService *service = m_service;
    tell([service] { service->noteChanged(); });
}
