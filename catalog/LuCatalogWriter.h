#pragma once

#include "LuCatalogTrip.h"

#include <QString>

#include <memory>
#include <optional>

class LuCatalogDatabase;

// Writes the library: file rows, trips with their events and route parts
// (and the parts' boxes into the R*Tree), markers. Statements are
// prepared once per writer and run with new values; the caller groups
// writes into transactions (begin/commit), a batch at a time, so that a
// killed index leaves every batch whole or absent.
class LuCatalogWriter
{
public:
    struct FileRow {
        QString path; // relative to the archive root
        qint64 size = 0;
        qint64 mtimeMs = 0;
        QString hash; // SHA-256 in hex, when the import verified it
        QString camera;
        int channel = 0;
        std::optional<qint64> startLocal;
        std::optional<double> length;
        bool isProtected = false;
    };

    explicit LuCatalogWriter(LuCatalogDatabase &db);
    ~LuCatalogWriter();

    // Prepares the statements again, on a connection made again.
    bool prepare();

    bool begin();
    bool commit();
    void rollback();

    // A new file, or one that changed: its trip link and track status are
    // reset until its trip is written again.
    bool upsertFile(const FileRow &row);
    // Another file of the library with this content, if any.
    struct Copy {
        qint64 id = 0;
        QString path;
        bool missing = false;
    };
    Copy otherCopy(const QString &hash, const QString &path, bool *ok);
    bool markMissing(qint64 fileId);
    bool dropFile(qint64 fileId);

    bool removeTrip(qint64 tripId);
    // Writes the trip in place of any trip of the same key and links its
    // files; the new trip's id, 0 on failure.
    qint64 writeTrip(const LuCatalogTrip &trip);

    bool setMeta(const QString &name, const QString &value);

private:
    struct Statements;
    LuCatalogDatabase &m_db;
    std::unique_ptr<Statements> m_statements;
    bool m_tripsChanged = false;
};
