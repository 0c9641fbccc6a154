#pragma once

#include <QString>
#include <QVariant>

// A library on a PostgreSQL server, as the user names it: a libpq URI
// ("postgresql://host/db", "postgres://...") or connection string
// ("service=office", "host=... dbname=..."), read by libpq itself, so that
// every form its documentation gives works, service files and environment
// variables included.
//
// Passwords never come from where a name is given (a command line, the
// settings file, the log): libpq reads them from ~/.pgpass, the file
// PGPASSFILE names, or a service file. A name holding one is refused.
class LuCatalogServer
{
public:
    // Whether `location` names a server rather than a library file.
    static bool isServer(const QString &location);

    struct Connection {
        bool ok = false;
        QString error; // a sentence for the user; never holds a secret
        // For Qt SQL's PostgreSQL driver: every option as key='value',
        // separated by ';'.
        QString options;
        QString shown; // the name as it may be shown and logged
    };
    static Connection parse(const QString &location);

    // What a failure to connect means for the user, from the driver's
    // text: one sentence without the server's internals or any secret.
    enum Failure { Unreachable, Refused, OtherFailure };
    static Failure classify(const QString &driverText);
    static QString connectMessage(const QString &shown, const QString &driverText);

    // Whether a failed statement lost the connection (the server restarted,
    // the connection was ended), from its SQLSTATE and text.
    static bool lostConnection(const QString &sqlState, const QString &text);
    // Whether a failed transaction may simply be run again: a serialization
    // failure, a deadlock, a unique key another writer took first.
    static bool retryable(const QString &sqlState);
    // Whether the connection behind Qt SQL's driver handle is in a
    // transaction that a failed statement spoilt.
    static bool transactionFailed(const QVariant &driverHandle);
    // Whether libpq has given up the connection behind the handle.
    static bool connectionBroken(const QVariant &driverHandle);
};
