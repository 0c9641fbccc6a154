/*
 * Answers the overlay's questions about a range laid over one or more recorder files, each placed
 * at its start on the video's timeline with one sample per second. at() picks the file that owns a
 * time, turns the time into seconds within that file, and stamps the recorder clock. It then takes
 * G from the nearest sample and blends speed, place and heading between the two fixes around it.
 * fileAt() keeps the last appended file whose start has passed, so files must be added in order of
 * start.
 */
#include "LuShareTrack.h"

#include "LuSampleTime.h"

#include <cmath>

namespace {
bool hasFix(const QVector<LuGPSModel> &samples, int i)
{
    // An index outside the samples counts as no fix, so a picture past the last sample falls back
    // to the nearest one.
    return i >= 0 && i < samples.size() && samples[i].status() == 'A';
}

// The shorter way round from `a` to `b`.
double headingBetween(double a, double b, double fraction)
{
    // Example: a = 350, b = 10 gives turn = fmod(200, 360) - 180 = 20; at fraction 0.5 the result
    // is fmod(720, 360) = 0, not 180.
    double turn = std::fmod(b - a + 540.0, 360.0) - 180.0;
    return std::fmod(a + turn * fraction + 360.0, 360.0);
}
}

void LuShareTrack::addFile(double start, double duration, const QVector<LuGPSModel> &samples,
                           const QDateTime &recorderStart)
{
    m_files.append({start, duration, samples, recorderStart});
}

const LuShareTrack::File *LuShareTrack::fileAt(double seconds) const
{
    // The latest file started by then: a gap between files belongs to the
    // one before, whose samples have run out there.
    const File *at = nullptr;
    for (const File &f : m_files)
        if (f.start <= seconds + 1e-9)
            at = &f;
    return at;
}

LuShareTrack::Values LuShareTrack::at(double seconds) const
{
    Values v;
    const File *file = fileAt(seconds);
    if (!file)
        return v;
    const double local = seconds - file->start;
    if (file->recorderStart.isValid())
        v.recorderTime = m_clock.local(file->recorderStart.addMSecs(qint64(std::floor(local)) * 1000));
    const int nearest = LuSampleTime::nearest(local);
    if (nearest < 0 || nearest >= file->samples.size())
        return v;
    const LuGPSModel &shown = file->samples[nearest];
    v.sample = true;
    v.gX = shown.gsensorX();
    v.gY = shown.gsensorY();
    v.gZ = shown.gsensorZ();
    // G stays set without a fix; speed, place and heading stay at zero with fix false.
    if (shown.status() != 'A')
        return v;
    v.fix = true;
    double fraction = 0;
    const int before = LuSampleTime::before(local, &fraction);
    // With fraction 0 the picture sits on a sample, and a neighbour without a fix must not be
    // blended in.
    if (!::hasFix(file->samples, before) || !::hasFix(file->samples, before + 1) || fraction == 0) {
        v.speedKmh = shown.speedKmh();
        v.latitude = shown.wgsLatitude();
        v.longitude = shown.wgsLongitude();
        v.heading = shown.course();
        return v;
    }
    const LuGPSModel &a = file->samples[before];
    const LuGPSModel &b = file->samples[before + 1];
    const auto between = [fraction](double x, double y) { return x + (y - x) * fraction; };
    v.speedKmh = between(a.speedKmh(), b.speedKmh());
    v.latitude = between(a.wgsLatitude(), b.wgsLatitude());
    v.longitude = between(a.wgsLongitude(), b.wgsLongitude());
    v.heading = headingBetween(a.course(), b.course(), fraction);
    return v;
}

bool LuShareTrack::hasFix(double from, double to) const
{
    return !route(from, to).isEmpty();
}

QVector<QPointF> LuShareTrack::route(double from, double to) const
{
    QVector<QPointF> points;
    for (const File &f : m_files)
        for (int i = 0; i < f.samples.size(); ++i) {
            // The half-second margin keeps samples that are nearest to either end of the range.
            const double t = f.start + i;
            if (t < from - 0.5 || t > to + 0.5 || f.samples[i].status() != 'A')
                continue;
            points.append(QPointF(f.samples[i].wgsLongitude(), f.samples[i].wgsLatitude()));
        }
    return points;
}

QVector<QPointF> LuShareTrack::gTrail(double seconds, double span) const
{
    QVector<QPointF> trail;
    for (const File &f : m_files) {
        const int last = LuSampleTime::nearest(seconds - f.start);
        // Example: last = 10, span = 3 gives samples 7 to 10.
        for (int i = std::max(0, int(std::ceil(last - span))); i <= last && i < f.samples.size(); ++i)
            trail.append(QPointF(f.samples[i].gsensorX(), f.samples[i].gsensorY()));
    }
    return trail;
}
