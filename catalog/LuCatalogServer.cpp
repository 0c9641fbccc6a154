/*
 * Turns a user's name for a PostgreSQL library into the option text Qt's driver takes, and turns
 * the driver's failures into plain answers. isServer tells a server name from a file path by its
 * URI prefix or by a first keyword that libpq's own defaults list; parse lets libpq split the
 * name, refuses a password or a ";" in a value, and quotes each value, adding a connect timeout
 * when none is given and an application name. classify and connectMessage read the driver's text,
 * lostConnection and retryable read SQLSTATE codes, and the two handle checks look through Qt's
 * driver handle at the libpq connection itself.
 */
#include "LuCatalogServer.h"

#include <QRegularExpression>
#include <QStringList>

#include <libpq-fe.h>

namespace {
QString quoted(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    v.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// The driver's text without its "connection to server ... failed:" and
// "FATAL:" framing.
QString reason(const QString &driverText)
{
    QString text = driverText.simplified();
    // The reason after the last "FATAL:" (6 characters) is kept; only without one is the text cut
    // after "failed:" (7 characters).
    const int fatal = text.lastIndexOf(QLatin1String("FATAL:"));
    if (fatal >= 0)
        text = text.mid(fatal + 6).trimmed();
    else {
        const int failed = text.indexOf(QLatin1String("failed:"));
        if (failed >= 0)
            text = text.mid(failed + 7).trimmed();
    }
    // The driver appends its own words ("QPSQL: Unable to connect"), libpq
    // its hint to a local administrator.
    for (const char *tail : {"QPSQL:", "Is the server running"}) {
        const int at = text.indexOf(QLatin1String(tail));
        // Only a tail found after the start is cut, so a text that begins with one of these words
        // is kept whole rather than emptied.
        if (at > 0)
            text = text.left(at).trimmed();
    }
    // Trailing full stops go because every message built from this text ends with its own.
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}
}

bool LuCatalogServer::isServer(const QString &location)
{
    if (location.startsWith(QLatin1String("postgresql://")) || location.startsWith(QLatin1String("postgres://")))
        return true;
    // "service=office", "host=... dbname=...": a first word libpq knows, so
    // that a file named "my=library.sqlite" stays a file.
    static const QRegularExpression conninfo(QStringLiteral("^\\s*([a-z_]+)\\s*="));
    // The first word must be lower-case letters or underscores followed by "=", with spaces
    // allowed around it.
    const QRegularExpressionMatch m = conninfo.match(location);
    if (!m.hasMatch())
        return false;
    // The keyword list is read from libpq's defaults once, on the first name that looks like
    // conninfo; a null from PQconndefaults leaves it empty, and then no such name counts as a
    // server.
    static const QStringList keywords = [] {
        QStringList words;
        PQconninfoOption *defaults = PQconndefaults();
        for (PQconninfoOption *o = defaults; o && o->keyword; ++o)
            words << QString::fromLatin1(o->keyword);
        PQconninfoFree(defaults);
        return words;
    }();
    return keywords.contains(m.captured(1));
}

LuCatalogServer::Connection LuCatalogServer::parse(const QString &location)
{
    Connection c;
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(location.toUtf8().constData(), &error);
    if (!options) {
        // libpq's words say where the name is wrong; they repeat no value.
        c.error = QStringLiteral("The library's server is not named right: %1.")
                      .arg(error ? QString::fromUtf8(error).trimmed() : QStringLiteral("out of memory"));
        PQfreemem(error);
        return c;
    }
    QStringList pairs, shown;
    bool password = false, timeout = false;
    // Only options that hold a value are carried on; the rest are left for libpq's own defaults.
    for (PQconninfoOption *o = options; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString key = QString::fromLatin1(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        // A password is neither put in the options nor shown; it is only noted, and the name is
        // refused once the options are freed.
        if (key == QLatin1String("password")) {
            password = true;
            continue;
        }
        if (key == QLatin1String("connect_timeout"))
            timeout = true;
        // The options are joined with ";", so a value holding one could not be told apart from the
        // next option; such a name is refused rather than escaped.
        if (value.contains(QLatin1Char(';'))) {
            c.error = QStringLiteral("The library's server is not named right: the value of %1 holds a \";\".").arg(key);
            PQconninfoFree(options);
            return c;
        }
        pairs << key + QLatin1Char('=') + quoted(value);
        // The shown form keeps values unquoted for messages and the log.
        shown << key + QLatin1Char('=') + value;
    }
    PQconninfoFree(options);
    if (password) {
        c.error = QStringLiteral("The library's server is named with a password: give the password in ~/.pgpass "
                                 "(or the file PGPASSFILE names, or a service file), never with the name.");
        return c;
    }
    // A server that does not answer is told within seconds, not minutes.
    if (!timeout)
        pairs << QStringLiteral("connect_timeout='10'");
    pairs << QStringLiteral("application_name='dravelo'");
    c.ok = true;
    c.options = pairs.join(QLatin1Char(';'));
    // A name that sets nothing, leaving all to the environment and defaults, is shown as "the
    // default server".
    c.shown = shown.isEmpty() ? QStringLiteral("the default server") : shown.join(QLatin1Char(' '));
    return c;
}

LuCatalogServer::Failure LuCatalogServer::classify(const QString &driverText)
{
    const QString t = driverText.toLower();
    // Refused is tested first, so a text holding words of both lists, such as "could not connect
    // ... permission denied", counts as Refused.
    if (t.contains(QLatin1String("password authentication failed")) || t.contains(QLatin1String("no password supplied"))
        || t.contains(QLatin1String("authentication failed")) || t.contains(QLatin1String("permission denied"))
        || t.contains(QLatin1String("does not exist")) || t.contains(QLatin1String("no pg_hba.conf entry")))
        return Refused;
    if (t.contains(QLatin1String("could not connect")) || t.contains(QLatin1String("connection refused"))
        || t.contains(QLatin1String("no such file or directory")) || t.contains(QLatin1String("timeout expired"))
        || t.contains(QLatin1String("could not translate host name")) || t.contains(QLatin1String("starting up"))
        || t.contains(QLatin1String("shutting down")) || t.contains(QLatin1String("server closed the connection"))
        || t.contains(QLatin1String("network is unreachable")) || t.contains(QLatin1String("no route to host")))
        return Unreachable;
    return OtherFailure;
}

QString LuCatalogServer::connectMessage(const QString &shown, const QString &driverText)
{
    const QString why = reason(driverText);
    switch (classify(driverText)) {
    case Refused:
        // The ~/.pgpass hint is added only when the driver's text itself speaks of a password.
        if (driverText.contains(QLatin1String("password"), Qt::CaseInsensitive))
            return QStringLiteral("The library's server (%1) refused the connection: %2. Check the password in "
                                  "~/.pgpass (or the file PGPASSFILE names).")
                .arg(shown, why);
        return QStringLiteral("The library's server (%1) refused the connection: %2.").arg(shown, why);
    case Unreachable:
        return QStringLiteral("The library's server (%1) cannot be reached: %2.").arg(shown, why);
    case OtherFailure:
        break;
    }
    return QStringLiteral("Cannot open the library on the server (%1): %2.").arg(shown, why);
}

bool LuCatalogServer::lostConnection(const QString &sqlState, const QString &text)
{
    // Class 08: connection exceptions; 57P01-57P03: the server shut down,
    // or ended this connection.
    if (sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01")
        || sqlState == QLatin1String("57P02") || sqlState == QLatin1String("57P03"))
        return true;
    // When the state does not match, the text decides: an empty state with "server closed the
    // connection unexpectedly" still counts as lost.
    const QString t = text.toLower();
    return t.contains(QLatin1String("server closed the connection")) || t.contains(QLatin1String("no connection to the server"))
           || t.contains(QLatin1String("terminating connection")) || t.contains(QLatin1String("connection to server"))
           || t.contains(QLatin1String("could not send data")) || t.contains(QLatin1String("could not receive data"));
}

bool LuCatalogServer::retryable(const QString &sqlState)
{
    // Any other state, an empty one included, is not run again.
    return sqlState == QLatin1String("40001") || sqlState == QLatin1String("40P01") || sqlState == QLatin1String("23505");
}

bool LuCatalogServer::transactionFailed(const QVariant &driverHandle)
{
    // The type name is checked before the cast, so a handle of another driver answers false
    // instead of being read as a PGconn pointer.
    if (!driverHandle.isValid() || qstrcmp(driverHandle.typeName(), "PGconn*") != 0)
        return false;
    PGconn *connection = *static_cast<PGconn *const *>(driverHandle.constData());
    // PQTRANS_INERROR holds from the failed statement until the transaction is rolled back.
    return connection && PQtransactionStatus(connection) == PQTRANS_INERROR;
}

bool LuCatalogServer::connectionBroken(const QVariant &driverHandle)
{
    if (!driverHandle.isValid() || qstrcmp(driverHandle.typeName(), "PGconn*") != 0)
        return false;
    PGconn *connection = *static_cast<PGconn *const *>(driverHandle.constData());
    // A null connection answers false, as does any status other than CONNECTION_BAD.
    return connection && PQstatus(connection) == CONNECTION_BAD;
}
