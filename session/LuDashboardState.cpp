/*
 * Turns the lead file's per-second samples into the texts the dashboard shows. setSamples() stores
 * the samples, clears the chosen second and takes the maximum speed over samples with status 'A'.
 * setSecond() picks a second within range, and shown() builds every text from that state, reading
 * the miles and datum settings when it is called. Placeholders stand wherever there is no sample
 * or no fix.
 */
#include "LuDashboardState.h"

#include "LuMapPoints.h"
#include "LuUnitTexts.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
const char kContext[] = "LuDashboardState";

QString tr8(const char *source)
{
    return QCoreApplication::translate(kContext, source);
}
}

QString LuDashboardState::unitText(bool miles)
{
    return LuUnitTexts::speedUnit(miles ? 1 : 0);
}

// For example, 3725 seconds gives h=1, m=2, s=5, so "01:02:05"; 125 seconds gives "02:05".
QString LuDashboardState::formatPlayTime(int seconds)
{
    const int h = seconds / 3600;
    const int m = (seconds % 3600) / 60;
    const int s = seconds % 60;
    if (h < 1)
        return QString::asprintf("%.2d:%.2d", m, s);
    return QString::asprintf("%.2d:%.2d:%.2d", h, m, s);
}

void LuDashboardState::setSamples(const QVector<LuGPSModel> &samples)
{
    m_samples = samples;
    // Reset so that shown() never indexes past the end of a shorter sample list.
    m_second = -1;
    m_maxKmh = m_maxMph = 0.0f;
    // The sample's own conversions, so that the maximum and the speed
    // beside it never disagree by a rounding.
    for (const LuGPSModel &sample : samples) {
        if (sample.status() != 'A')
            continue;
        m_maxKmh = std::max(m_maxKmh, sample.speedKmh());
        m_maxMph = std::max(m_maxMph, sample.speedMph());
    }
}

void LuDashboardState::clear()
{
    setSamples({});
}

bool LuDashboardState::setSecond(int second)
{
    if (second < 0 || second >= m_samples.size())
        return false;
    m_second = second;
    return true;
}

QString LuDashboardState::speedText(float kmh, float mph) const
{
    // int() truncates, so 59.9 shows as 59.
    return QString::number(int(m_miles ? mph : kmh));
}

LuDashboardState::Shown LuDashboardState::shown() const
{
    Shown s;
    // No number is shown rather than a made-up one: nothing plays, the
    // recording has no track, or the second has no fix.
    const QString none = QStringLiteral("–");
    s.speedUnit = unitText(m_miles);
    s.maxSpeed = m_samples.isEmpty() ? none : QStringLiteral("%1 %2").arg(speedText(m_maxKmh, m_maxMph), s.speedUnit);
    s.maxCaption = tr8("最大速度（本录像）");
    s.latitude = none;
    s.longitude = none;
    s.gX = QStringLiteral("X: 0");
    s.gY = QStringLiteral("Y: 0");
    s.gZ = QStringLiteral("Z: 0");
    // No second is set yet, so the G texts stay at 0 and the speed shows the dash.
    if (m_second < 0) {
        s.speedValue = none;
        return s;
    }
    const LuGPSModel &sample = m_samples.at(m_second);
    s.sample = true;
    s.second = m_second;
    s.gX = QStringLiteral("X: %1").arg(double(sample.gsensorX()), 0, 'f', 4);
    s.gY = QStringLiteral("Y: %1").arg(double(sample.gsensorY()), 0, 'f', 4);
    s.gZ = QStringLiteral("Z: %1").arg(double(sample.gsensorZ()), 0, 'f', 4);
    s.heading = double(sample.course());
    // Without status 'A', the G values and heading are still filled, but the place and speed keep
    // placeholders.
    if (sample.status() != 'A')
        return s;
    s.fix = true;
    s.latitude = QString::number(m_mapDatum ? sample.latitude() : sample.wgsLatitude(), 'f', 6);
    s.longitude = QString::number(m_mapDatum ? sample.longitude() : sample.wgsLongitude(), 'f', 6);
    s.marker = LuMapPoints::point(sample, m_mapDatum);
    s.speedValue = speedText(sample.speedKmh(), sample.speedMph());
    // Taken from the shown whole number, so the needle and the text agree.
    s.gauge = s.speedValue.toFloat();
    return s;
}
