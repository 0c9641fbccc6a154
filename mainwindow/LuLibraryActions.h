#pragma once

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
// Nothing of it waits on the window's thread.
class LuLibraryActions : public QObject
{
    Q_OBJECT

public:
    // Plays `paths` (every file of a drive, as the list takes files), from
    // `file` at `second`, or from the first file when `file` is empty.
    using Player = std::function<void(const QStringList &paths, const QString &file, double second)>;
    LuLibraryActions(LuLibraryView *view, LuMapView *map, const QString &databasePath, Player player,
                     QObject *parent = nullptr);
    ~LuLibraryActions() override;

    // Opens the library and brings it up to date with the archive folder
    // of the settings (again after an import, or when the folder changes).
    void start();
    void reindex();
    // The library is in sight (its tab chosen): its drives go on the map.
    void setShown(bool shown);
    LuCatalogService *service() const { return m_service; }

signals:
    // The map asked for the drives through a place: the library is to be
    // shown.
    void wantsShown();

private:
    void ask();
    void askRoutes(double south, double west, double north, double east, bool fit);
    void play(qint64 tripId, const QString &file, double second);

    LuLibraryView *m_view;
    LuMapView *m_map;
    bool m_shown = false;
    int m_routesAsked = 0;
    bool m_fitRoutes = false;
    int m_nearAsked = 0;
    // What the map shows, once it has told.
    bool m_viewKnown = false;
    double m_mapView[4] = {-90.0, -180.0, 90.0, 180.0};
    void askRoutesInView();
    LuCatalogService *m_service;
    Player m_player;
    int m_drivesAsked = 0;
    int m_filesAsked = 0;
    // Where the drive asked for starts (a file relative to the archive),
    // once its files come.
    QString m_playFile;
    double m_playSecond = 0.0;
};
