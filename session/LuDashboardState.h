#pragma once

#include "LuGPSModel.h"

#include <QJsonObject>
#include <QString>
#include <QVector>

// What the dashboard shows of the lead file at a second of it: speed in the
// unit chosen, the maximum over the recording (and says so), the place,
// heading and G values. The window only puts the texts on its labels.
class LuDashboardState
{
public:
    struct Shown {
        bool fix = false;
        // A sample is there for the second (with or without a fix).
        bool sample = false;
        QString speedValue;
        QString speedUnit;
        QString maxSpeed;
        QString maxCaption;
        QString latitude;
        QString longitude;
        QString gX;
        QString gY;
        QString gZ;
        float gauge = 0.0f;
        double heading = 0.0;
        // The marker's place as the map page takes it (LuMapPoints); empty
        // without a fix.
        QJsonObject marker;
        // The second the G curve marks; negative when none.
        int second = -1;
    };

    void setMiles(bool miles) { m_miles = miles; }
    bool miles() const { return m_miles; }
    // Positions in the map's own datum rather than WGS-84.
    void setMapDatum(bool mapDatum) { m_mapDatum = mapDatum; }
    // The lead file's samples, a second each; the maximum is taken over all
    // of them, whatever part has been played.
    void setSamples(const QVector<LuGPSModel> &samples);
    void clear();
    // False when the file has no sample for it: what shows stays.
    bool setSecond(int second);
    // The second shown, -1 before the first.
    int second() const { return m_second; }
    // At the second set last; with nothing set, the placeholders of an
    // empty dashboard.
    Shown shown() const;

    static QString unitText(bool miles);
    // "mm:ss", or "h:mm:ss" from an hour on.
    static QString formatPlayTime(int seconds);

private:
    QString speedText(float kmh, float mph) const;

    QVector<LuGPSModel> m_samples;
    float m_maxKmh = 0.0f;
    float m_maxMph = 0.0f;
    int m_second = -1;
    bool m_miles = false;
    bool m_mapDatum = false;
};
