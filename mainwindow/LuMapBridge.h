#pragma once

#include <QObject>

// What the map page tells the window through its web channel: a drive's
// line clicked, "drives through here" asked at a point, the part of the
// world shown after a move, a route on the screen. Anything else, or anything malformed, is
// dropped: the page is not trusted to send only what it should.
class LuMapBridge : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Called by the page's script: `json` is the value of `kind`.
    Q_INVOKABLE void notify(const QString &kind, const QString &json);

signals:
    void driveClicked(qint64 tripId);
    // A route given with a tag is on the screen: `points` of it drawn.
    void routeDrawn(const QString &tag, int points);
    void nearAsked(double latitude, double longitude);
    void viewChanged(double south, double west, double north, double east);
};
