#pragma once

#include "LuCatalogQuery.h"

#include <QObject>
#include <QStringList>

#include <functional>

class LuCatalogService;
class LuLibraryView;
class LuMapView;

// The library beside the list: it keeps the library up to date with the
// archive folder in the background, answers the view's filters, draws the
// drives on the map while the library is shown, lists the drives through a
// place asked on the map, and plays what the view or the map asks for.
// When another process changes the trips, or an office's server comes
// back after it was away, the lists are asked again. A library this
// account may only read is never indexed. Nothing of it waits on the
// window's thread.
class LuLibraryActions : public QObject
{
    Q_OBJECT

public:
    // Plays `paths` (every file of a drive, as the list takes files), from
    // `file` at `second`, or from the first file when `file` is empty.
    using Player = std::function<void(const QStringList &paths, const QString &file, double second)>;
    // Asks for a camera folder's new name (the desktop's input dialog; a
    // test answers in its place); empty: not renamed.
    using NameAsker = std::function<QString(const QString &folder, const QString &shownAs)>;
    // `location`: a library file, or an office's server (see
    // LuCatalogServer).
    LuLibraryActions(LuLibraryView *view, LuMapView *map, LuCatalogService *service, Player player,
                     QObject *parent = nullptr);
    ~LuLibraryActions() override;
    // Before this is deleted for another library: the service's threads
    // end in the background, so that the window does not wait for a
    // server that does not answer.
    void retire();

    // Opens the library and, once it may be written, brings it up to date
    // with the archive folder of the settings (again after an import, or
    // when the folder changes: the files are then found there too).
    void start();
    void reindex();
    // Whether this account may write the library (true until known).
    bool writable() const;
    // The library is in sight (its tab chosen): its drives go on the map.
    void setShown(bool shown);
    LuCatalogService *service() const { return m_service; }
    void setNameAsker(NameAsker asker) { m_askName = std::move(asker); }

signals:
    // The map asked for the drives through a place: the library is to be
    // shown.
    void wantsShown();
    // Whether what writes the library (an import) may be offered.
    void writableChanged(bool writable);

private:
    void ask();
    void askRoutes(double south, double west, double north, double east, bool fit);
    void play(qint64 tripId, const QString &file, double second);
    void applyAccess();
    void renameCamera(const QString &folder);

    LuLibraryView *m_view;
    LuMapView *m_map;
    bool m_shown = false;
    int m_routesAsked = 0;
    bool m_fitRoutes = false;
    int m_nearAsked = 0;
    // The place asked about and how many of its drives are asked for.
    LuCatalogQuery::Place m_nearPlace;
    int m_nearLimit = 0;
    // What the map shows, once it has told.
    bool m_viewKnown = false;
    double m_mapView[4] = {-90.0, -180.0, 90.0, 180.0};
    void askRoutesInView();
    LuCatalogService *m_service;
    Player m_player;
    NameAsker m_askName;
    bool m_writable = true;
    int m_drivesAsked = 0;
    int m_filesAsked = 0;
    // Where the drive asked for starts (a file relative to the archive),
    // once its files come.
    QString m_playFile;
    double m_playSecond = 0.0;
};
