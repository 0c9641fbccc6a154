#pragma once

#include <QObject>

#include <array>

// Decides whether a position lies where Chinese maps expect shifted datums,
// and converts WGS-84 to GCJ-02 and GCJ-02 to BD-09 there. One process-wide,
// read-only instance.
class LuChinaLocation : public QObject
{
    Q_OBJECT

public:
    struct Rectangle {
        double west;
        double north;
        double east;
        double south;
        bool contains(double lat, double lon) const
        {
            // NaN compares false everywhere, so it is never contained.
            return west <= lon && lon <= east && south <= lat && lat <= north;
        }
    };

    static LuChinaLocation *instance();

    bool isInRegion(double lat, double lon) const;

    // Input and output may be the same variables.
    void convert_wgs84_to_gcj02(double lon, double lat, double &lonOut, double &latOut) const;
    void convert_gcj02_to_bd09(double lon, double lat, double &lonOut, double &latOut) const;

    // Great-circle distance in metres, rounded to four decimals.
    static double gpsDistance(double lon1, double lat1, double lon2, double lat2);

    const std::array<Rectangle, 6> &regions() const { return m_regions; }
    const std::array<Rectangle, 6> &exclusions() const { return m_exclusions; }

private:
    LuChinaLocation();

    std::array<Rectangle, 6> m_regions;
    std::array<Rectangle, 6> m_exclusions;
};
