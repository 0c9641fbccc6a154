#pragma once

#include "LuMapFile.h"

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

class LuOnlineTiles;
class LuTileDiskCache;

// What the map is drawn from: the settings' map files, the online provider
// and its cache, and where the page files lie.
struct LuMapSources
{
    QStringList files;        // PMTiles / MBTiles, in the order given
    bool networkAllowed = true;
    QString onlineTemplate;   // "https://host/{z}/{x}/{y}.png"; empty: none
    QString onlineAttribution;
    QByteArray userAgent;
    QString cacheFolder;      // online tiles kept once seen
    qint64 cacheCapBytes = 0;
    QStringList pageFolders;  // the page, its scripts and images: first found wins
};
Q_DECLARE_METATYPE(LuMapSources)

// How a map file given in the settings fared.
struct LuMapFileState
{
    QString path;
    LuMapFile::Problem problem = LuMapFile::Problem::None;
    QString detail;
    LuMapFile::Info info;
};
Q_DECLARE_METATYPE(QVector<LuMapFileState>)

// Answers the map page's requests, by path below the program's map scheme:
//   /config.js             the page's sources: the usable map files (most
//                          detailed last), the online layer, whether offline
//   /tiles/<n>/<z>/<x>/<y> a tile of the n-th usable map file
//   /online/<z>/<x>/<y>    a tile of the online provider, or kept from it
//   /<name>                a file of the page (the page, scripts, images)
// It lives on a thread of its own: files are read and tiles inflated there,
// never on the window's thread. Answers come back as signals.
class LuMapTileServer : public QObject
{
    Q_OBJECT

public:
    explicit LuMapTileServer(QObject *parent = nullptr);
    ~LuMapTileServer() override;

    // Opens the map files anew and takes the other settings.
    Q_INVOKABLE void configure(const LuMapSources &sources);
    Q_INVOKABLE void serve(quint64 id, const QString &path);

    // The page's sources as script text (for /config.js).
    QByteArray configScript() const;
    int onlineRequestsSent() const;

signals:
    // status: 200 with the bytes, 404 where there is nothing.
    void answered(quint64 id, int status, const QByteArray &mimeType, const QByteArray &data);
    void filesChecked(const QVector<LuMapFileState> &states);

private:
    void answerFile(quint64 id, const QString &name);
    void answerTile(quint64 id, const QStringList &parts);
    void answerOnline(quint64 id, const QStringList &parts);

    LuMapSources m_sources;
    std::vector<std::unique_ptr<LuMapFile>> m_files; // usable ones, least detailed first
    std::unique_ptr<LuTileDiskCache> m_cache;
    LuOnlineTiles *m_online = nullptr;
    quint64 m_generation = 0;
};
