#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVector>

class LuFileInfoModel;
class LuMapBridge;
class LuMapRequestInterceptor;
class LuMapSchemeHandler;
class QWebChannel;
class QWebEngineView;
struct LuTrackPoint;

// The map beside the pictures: which page (the provider chosen, or the one
// this build has a key for), the routes and the marker drawn on it, and a
// picture of it for an export. The page's script calls are sent once it
// has loaded; before, they are dropped, and ready() asks for the route again.
// Every call goes through call(): its arguments travel as JSON values,
// points as LuMapPoints makes them, never as text pasted into a script.
class LuMapView : public QObject
{
    Q_OBJECT

public:
    explicit LuMapView(QWebEngineView *view, QObject *parent = nullptr);

    // The web engine starts with the first call (once the window is on the
    // screen, or a file plays before that).
    void start();
    // The page of the map type in the settings, again, with the map files
    // and network rule of the settings.
    void reload();
    // Answers the map scheme (page, world, map files, online tiles): the
    // settings dialog listens to it for the fate of each map file.
    LuMapSchemeHandler *schemeHandler() const { return m_schemeHandler; }
    // Requests of the page that would have left the program (blocked while
    // the network is not to be used for maps).
    int leavingRequests() const;
    // The map type the loaded page really is.
    int mapType() const { return m_mapType; }
    bool usesMapDatum() const;

    // The page's `function` called with `arguments`, each handed over as
    // the JSON value it is: a text reaches the page as it was, whatever
    // quotes, backslashes or line breaks it holds.
    void call(const QString &function, const QJsonArray &arguments = {});

    void showRoute(const LuFileInfoModel &lead);
    // A part per recording of a trip (LuTripOverview::routeParts), the one
    // playing stronger.
    void showTripRoute(const QJsonArray &parts, int playing);
    void clearRoute();
    void moveMarker(const QJsonObject &point);
    // The library's drives, [{id, parts: [[point…]…]}…]; `fit` shows them all.
    void showDrives(const QJsonArray &drives, bool fit);
    void clearDrives();
    // What the page tells back: clicks, "drives through here", moves.
    LuMapBridge *bridge() const { return m_bridge; }
    // A picture of the map with only `track`, taken once the page says it
    // is drawn (or, from a page that never says, after kDrawnTimeoutMs);
    // its path, or empty. The route shown before is the owner's to draw again.
    QString grabRoute(const QVector<LuTrackPoint> &track);
    static constexpr int kDrawnTimeoutMs = 5000;
    static constexpr int kPaintTimeoutMs = 500;

signals:
    // The page loaded: what it shows is to be drawn.
    void ready();
    void loadFailed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void configureSources();
    void loaded(bool ok);

    QWebEngineView *m_view;
    LuMapBridge *m_bridge;
    QWebChannel *m_channel;
    LuMapSchemeHandler *m_schemeHandler = nullptr;
    LuMapRequestInterceptor *m_interceptor = nullptr;
    int m_mapType = 0;
    bool m_started = false;
    bool m_fallbackLogged = false;
    int m_grabs = 0;
};
