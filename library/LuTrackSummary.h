#pragma once

#include "LuGPSModel.h"

#include <QList>
#include <QString>
#include <QVector>

// What the window draws from a recording's track: its samples, the route
// as the map pages take it, the statistics and the G-sensor series. A
// value made whole from the samples, so that it can be built on any thread
// and handed to the file model at once.
//
// A track of fewer than two samples has no route, statistics or series: one
// fix makes no line and no span of time.
class LuTrackSummary
{
public:
    LuTrackSummary() = default;
    explicit LuTrackSummary(QVector<LuGPSModel> samples);

    // The map draws the fixes of them (LuMapPoints::route).
    const QVector<LuGPSModel> &samples() const { return m_samples; }
    float maxSpeed() const { return m_maxSpeed; }
    float averageSpeed() const { return m_averageSpeed; }
    // Metres along every sample, those without a fix included.
    float distance() const { return m_distance; }
    // Seconds from the first sample's time to the last's.
    float duration() const { return m_duration; }
    const QString &startTimeText() const { return m_startTimeText; }
    const QString &endTimeText() const { return m_endTimeText; }
    const QList<float> &gsensorXValues() const { return m_gsensorXValues; }
    const QList<float> &gsensorYValues() const { return m_gsensorYValues; }
    const QList<float> &gsensorZValues() const { return m_gsensorZValues; }
    bool hasGsensorData() const { return m_hasGsensorData; }

private:
    QVector<LuGPSModel> m_samples;
    float m_maxSpeed = 0;
    float m_averageSpeed = 0;
    float m_distance = 0;
    float m_duration = 0;
    QString m_startTimeText;
    QString m_endTimeText;
    QList<float> m_gsensorXValues;
    QList<float> m_gsensorYValues;
    QList<float> m_gsensorZValues;
    bool m_hasGsensorData = false;
};
