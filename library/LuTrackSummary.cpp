/*
 * Computes a track's statistics in one pass over its samples: the time span from the first sample
 * to the last, the highest and mean speed, the distance summed only between consecutive fixes
 * (status 'A'), and the three G-sensor series, marked as present once any axis of any sample is
 * non-zero.
 */
#include "LuTrackSummary.h"

#include "LuChinaLocation.h"

LuTrackSummary::LuTrackSummary(QVector<LuGPSModel> samples)
    : m_samples(std::move(samples))
{
    // With zero or one sample the times, speeds, distance and duration stay at zero or empty, and
    // no G-sensor series is built.
    if (m_samples.size() < 2)
        return;
    const LuGPSModel &first = m_samples.first();
    const LuGPSModel &last = m_samples.last();
    m_startTimeText = first.timeText();
    m_endTimeText = last.timeText();
    // secsTo is negative when the last sample's time is earlier than the first's, so the duration
    // can come out below zero.
    m_duration = static_cast<float>(first.dateTime().secsTo(last.dateTime()));

    double speedSum = 0;
    const int count = m_samples.size();
    // From fix to fix: a second without one holds no place (0, 0), and
    // counting the way there and back added thousands of kilometres.
    int lastFix = -1;
    for (int i = 0; i < count; ++i) {
        const LuGPSModel &s = m_samples.at(i);
        if (s.speedKnots() > m_maxSpeed)
            m_maxSpeed = s.speedKnots();
        speedSum += s.speedKnots();
        if (s.status() == 'A') {
            if (lastFix >= 0) {
                const LuGPSModel &p = m_samples.at(lastFix);
                m_distance = static_cast<float>(
                    m_distance + LuChinaLocation::gpsDistance(p.longitude(), p.latitude(), s.longitude(), s.latitude()));
            }
            // Samples without a fix are stepped over, so with fixes at 0 and 3 and none at 1 and
            // 2, one leg from sample 0 to sample 3 is added when i reaches 3.
            lastFix = i;
        }
        const float x = s.gsensorX();
        const float y = s.gsensorY();
        const float z = s.gsensorZ();
        m_gsensorXValues.append(x);
        m_gsensorYValues.append(y);
        m_gsensorZValues.append(z);
        if (!m_hasGsensorData)
            m_hasGsensorData = x != 0 || y != 0 || z != 0;
    }
    // count is at least two here, so the division is never by zero.
    m_averageSpeed = static_cast<float>(speedSum / count);
}
