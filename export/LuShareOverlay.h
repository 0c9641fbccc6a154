#pragma once

#include "LuRouteBackground.h"
#include "LuShareLayout.h"
#include "LuShareTrack.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QVector>

#include <memory>

class QPainter;

// Draws a shared video's overlay for one picture: each element of the
// layout in its own place, at the output's size (never scaled afterwards,
// so the text stays sharp), in the user's language and speed unit. A value
// the track lacks at that picture shows "–"; where the whole range has no
// fix, the elements that need one say so. Needs a QGuiApplication (the
// offscreen platform will do) for its fonts.
class LuShareOverlay
{
public:
    struct Options {
        bool miles = false;
        // The range on the video's timeline: the route map shows it whole.
        double from = 0;
        double to = 0;
    };

    LuShareOverlay(const LuShareTrack &track, const LuShareLayout &layout, const QSize &frame, const Options &options);

    // The pixels each element covers, on even coordinates (the pictures'
    // colour is kept per 2 x 2 pixels).
    QVector<QRect> regions() const { return m_regions; }
    // Draws element `index` for the picture at `seconds` (on the video's
    // timeline); the painter's coordinates are the picture's.
    void paintElement(int index, QPainter &painter, double seconds) const;
    void paint(QPainter &painter, double seconds) const;
    // What element `index` shows at `seconds`: the same state draws the
    // same pixels, so that a caller may keep the last drawing.
    QString elementState(int index, double seconds) const;
    // Whether the range has a fix: without one, speed, place, heading and
    // map say "no track".
    bool hasTrack() const { return m_hasTrack; }
    void setRouteBackground(std::shared_ptr<const LuRouteBackground> background);

private:
    void speed(QPainter &p, const QRectF &r, const LuShareTrack::Values &v) const;
    void gauge(QPainter &p, const QRectF &r, const LuShareTrack::Values &v) const;
    void time(QPainter &p, const QRectF &r, const LuShareTrack::Values &v) const;
    void coordinates(QPainter &p, const QRectF &r, const LuShareTrack::Values &v) const;
    void heading(QPainter &p, const QRectF &r, const LuShareTrack::Values &v) const;
    void gForce(QPainter &p, const QRectF &r, const LuShareTrack::Values &v, double seconds) const;
    void routeMap(QPainter &p, const QRectF &r, const LuShareTrack::Values &v) const;
    // The map without its marker, the same for every picture: drawn once.
    void routeGround(QPainter &p, const QRectF &r) const;
    QPointF mapPlace(double longitude, double latitude) const;
    void placeMap(const QRectF &r);
    void panel(QPainter &p, const QRectF &r) const;
    void text(QPainter &p, const QRectF &r, const QString &s, double size, int flags, bool bold = false) const;
    double speedShown(double kmh) const;

    const LuShareTrack &m_track;
    LuShareLayout m_layout;
    QSize m_frame;
    Options m_options;
    QVector<QRect> m_regions;
    QVector<QPointF> m_route;
    LuRouteBackground::View m_view;
    double m_lonScale = 1, m_perDegree = 1, m_midLon = 0, m_midLat = 0;
    mutable QImage m_ground;
    bool m_hasTrack = false;
    double m_gaugeTop = 160;
    std::shared_ptr<const LuRouteBackground> m_background;
};
