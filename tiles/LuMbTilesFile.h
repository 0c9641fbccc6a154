#pragma once

#include "LuMapFile.h"

class QSqlQuery;

// An MBTiles file: SQLite with a `tiles` table (rows counted from the south,
// as TMS does) and a `metadata` table of names and values. Opened read-only;
// the connection belongs to the thread that opened it.
class LuMbTilesFile : public LuMapFile
{
public:
    static Opened open(const QString &path);
    ~LuMbTilesFile() override;

    std::optional<QByteArray> tile(int z, int x, int y) override;

private:
    LuMbTilesFile() = default;

    QString m_connection;
    std::unique_ptr<QSqlQuery> m_tileQuery; // prepared once: a pan asks for many tiles
};
