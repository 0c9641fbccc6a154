/*
 * Routes the map page's requests by path to one of four answers: the config script, a tile of a
 * local map file, a tile from the online provider, or a file of the page. Every answer goes out
 * through the answered signal with the caller's id, so replies can come back in any order.
 * configure must run first: it opens the map files, sorts them, and creates the disk cache and
 * online fetcher that answerOnline depends on. Each configure also raises a generation number that
 * is written into the tile URLs of the config script.
 */
#include "LuMapTileServer.h"

#include "LuLog.h"
#include "LuOnlineTiles.h"
#include "LuTileDiskCache.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtDebug>

#include <algorithm>

namespace {

// Picks a Content-Type from the name's suffix. The match is case-sensitive, so "MAP.JS" gets
// application/octet-stream.
QByteArray mimeOfName(const QString &name)
{
    static const QList<QPair<QString, QByteArray>> types = {
        {QStringLiteral(".html"), "text/html"},  {QStringLiteral(".js"), "application/javascript"},
        {QStringLiteral(".css"), "text/css"},    {QStringLiteral(".png"), "image/png"},
        {QStringLiteral(".svg"), "image/svg+xml"}, {QStringLiteral(".json"), "application/json"}};
    // The first suffix that matches wins. A name with no listed suffix falls through to the
    // octet-stream default.
    for (const auto &t : types)
        if (name.endsWith(t.first))
            return t.second;
    return "application/octet-stream";
}

// How much of the world a file covers: the smaller, the more detailed.
double area(const LuMapFile::Info &i)
{
    // A product of degree spans, not a true surface area. It only serves to order files of equal
    // maxZoom, so a planar figure is enough.
    return (i.east - i.west) * (i.north - i.south);
}

} // namespace

LuMapTileServer::LuMapTileServer(QObject *parent)
    : QObject(parent)
{
    // These types cross threads in queued calls and signals, which need them registered with the
    // meta-type system.
    qRegisterMetaType<LuMapSources>();
    qRegisterMetaType<QVector<LuMapFileState>>();
}

LuMapTileServer::~LuMapTileServer() = default;

// Replaces all state from the settings. A file that fails to open is reported in the states but
// left out of m_files, so the indices in the config script count usable files only.
void LuMapTileServer::configure(const LuMapSources &sources)
{
    m_sources = sources;
    m_files.clear();
    // Tile URLs carry this number. After a reconfigure, file 0 may be a different file, and the
    // new query string keeps the page from reusing tiles it fetched under the old URL.
    ++m_generation;
    QVector<LuMapFileState> states;
    for (const QString &path : sources.files) {
        LuMapFile::Opened opened = LuMapFile::open(path);
        // There is one state per given path, in the given order, including refused files. Their
        // problem and detail come from the open attempt, and info stays default.
        LuMapFileState state{path, opened.problem, opened.detail, {}};
        if (opened.file) {
            state.info = opened.file->info();
            m_files.push_back(std::move(opened.file));
        } else {
            qCWarning(lcMap) << "LuMapTileServer: map file refused:" << path << opened.detail;
        }
        states.append(state);
    }
    // The most detailed on top: higher zooms, then the smaller place.
    std::stable_sort(m_files.begin(), m_files.end(), [](const auto &a, const auto &b) {
        if (a->info().maxZoom != b->info().maxZoom)
            return a->info().maxZoom < b->info().maxZoom;
        return area(a->info()) > area(b->info());
    });
    // The fetcher holds a raw pointer to the cache, so it is deleted before the cache it points to
    // is replaced, and then rebuilt on the new cache. A matching folder keeps both objects.
    if (!m_cache || m_cache->folder() != sources.cacheFolder) {
        delete m_online;
        m_cache.reset(new LuTileDiskCache(sources.cacheFolder, sources.cacheCapBytes));
        m_online = new LuOnlineTiles(m_cache.get(), this);
    }
    // The cap and the online settings apply on every configure, even when the cache object is
    // kept.
    m_cache->setCapBytes(sources.cacheCapBytes);
    m_online->setUrlTemplate(sources.onlineTemplate);
    m_online->setUserAgent(sources.userAgent);
    m_online->setOffline(!sources.networkAllowed);
    emit filesChecked(states);
}

int LuMapTileServer::onlineRequestsSent() const
{
    return m_online ? m_online->requestsSent() : 0;
}

QByteArray LuMapTileServer::configScript() const
{
    QJsonArray files;
    // i is the position in the sorted m_files, which is the same n that answerTile indexes.
    for (size_t i = 0; i < m_files.size(); ++i) {
        const LuMapFile::Info &info = m_files[i]->info();
        files.append(QJsonObject{
            // The generation keeps a cached tile of a file given before
            // under the same number from being shown for this one.
            {QStringLiteral("url"), QStringLiteral("tiles/%1/{z}/{x}/{y}?sources=%2").arg(i).arg(m_generation)},
            {QStringLiteral("vector"), info.kind == LuMapFile::Kind::Vector},
            {QStringLiteral("minZoom"), info.minZoom},
            {QStringLiteral("maxZoom"), info.maxZoom},
            {QStringLiteral("bounds"), QJsonArray{info.south, info.west, info.north, info.east}},
            {QStringLiteral("attribution"), info.attribution.toHtmlEscaped()}});
    }
    QJsonObject config{{QStringLiteral("files"), files},
                       {QStringLiteral("networkAllowed"), m_sources.networkAllowed}};
    if (!m_sources.onlineTemplate.isEmpty())
        config.insert(QStringLiteral("online"),
                      QJsonObject{{QStringLiteral("url"), QStringLiteral("online/{z}/{x}/{y}")},
                                  {QStringLiteral("attribution"), m_sources.onlineAttribution}});
    // Produces one line such as var quilanMapConfig = {"files":[...],"networkAllowed":true};. The
    // online entry is present only when a URL template is set.
    return "var quilanMapConfig = " + QJsonDocument(config).toJson(QJsonDocument::Compact) + ";\n";
}

void LuMapTileServer::serve(quint64 id, const QString &path)
{
    // Empty parts are skipped, so a leading slash or a doubled slash does not shift the part
    // counts. Example: "/tiles/0/3/4/5" gives five parts and goes to answerTile.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() == 1 && parts[0] == QLatin1String("config.js"))
        emit answered(id, 200, "application/javascript", configScript());
    else if (parts.size() == 5 && parts[0] == QLatin1String("tiles"))
        answerTile(id, parts);
    else if (parts.size() == 4 && parts[0] == QLatin1String("online"))
        answerOnline(id, parts);
    else
        answerFile(id, parts.join(QLatin1Char('/')));
}

void LuMapTileServer::answerFile(quint64 id, const QString &name)
{
    // Only the page's own files: plain names, at most one folder deep.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*(/[A-Za-z0-9_-][A-Za-z0-9_.-]*)?$"));
    // Each segment must start with a letter, digit, underscore or dash, so "..", hidden names and
    // deeper paths all fail and get a 404.
    if (plain.match(name).hasMatch()) {
        // Folders are tried in order. Only a regular file that also opens counts, so a missing or
        // unreadable copy lets a later folder answer.
        for (const QString &folder : m_sources.pageFolders) {
            QFile file(folder + QLatin1Char('/') + name);
            if (QFileInfo(file).isFile() && file.open(QIODevice::ReadOnly)) {
                emit answered(id, 200, mimeOfName(name), file.readAll());
                return;
            }
        }
    }
    emit answered(id, 404, QByteArray(), QByteArray());
}

void LuMapTileServer::answerTile(quint64 id, const QStringList &parts)
{
    bool ok[4] = {};
    // The file index is parsed unsigned, so a negative index fails to parse rather than wrapping.
    // An out-of-range index also ends in a 404.
    const size_t n = parts[1].toUInt(&ok[0]);
    const int z = parts[2].toInt(&ok[1]), x = parts[3].toInt(&ok[2]), y = parts[4].toInt(&ok[3]);
    if (ok[0] && ok[1] && ok[2] && ok[3] && n < m_files.size()) {
        LuMapFile &file = *m_files[n];
        const auto tile = file.tile(z, x, y);
        // A read failure (nullopt) and an absent tile (an empty array) both become a 404, so the
        // page sees no difference between them.
        if (tile && !tile->isEmpty()) {
            emit answered(id, 200, file.info().mimeType, *tile);
            return;
        }
    }
    emit answered(id, 404, QByteArray(), QByteArray());
}

void LuMapTileServer::answerOnline(quint64 id, const QStringList &parts)
{
    bool ok[3] = {};
    const int z = parts[1].toInt(&ok[0]), x = parts[2].toInt(&ok[1]), y = parts[3].toInt(&ok[2]);
    if (!m_online || !ok[0] || !ok[1] || !ok[2]) {
        emit answered(id, 404, QByteArray(), QByteArray());
        return;
    }
    // The callback may run before fetch returns (a kept tile, or a refused request) or later when
    // the network replies. Either way it answers under this request's id.
    m_online->fetch(z, x, y, [this, id](const LuOnlineTiles::Answer &a) {
        emit answered(id, a.found ? 200 : 404, a.mimeType, a.data);
    });
}
