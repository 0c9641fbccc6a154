/*
 * Finds the first camm track that yields a line, and turns each of its samples into at most one
 * fix. procCammTrack picks a track by its handler, or by a meta/data handler with camm format, and
 * reads samples of up to 64 KiB through LuSampleReader. decodeSample walks a sample's records,
 * taking the first usable type 6 or type 5 position and any type 3 acceleration. A track that
 * yields no line lets the next one be tried.
 */
#include "LuCammDecoder.h"

#include "LuBytes.h"
#include "LuFixRange.h"
#include "LuMediaTrack.h"
#include "LuPrintSink.h"
#include "LuSampleReader.h"
#include "LuTrackLine.h"
#include "LuTrackWriter.h"
#include "LuVideoFile.h"


#include <cmath>
#include <cstring>
#include <vector>

namespace {
const qint64 MaxSampleBytes = 64 * 1024;
const double GpsEpoch = 315964800; // 1980-01-06 in seconds since 1970
const double FiveYears = 24.0 * 3600 * 365 * 5;
const double StandardGravity = 9.80665;
const double KnotsPerMetrePerSecond = 3600.0 / 1852.0;
const double Pi = 3.14159265358979323846;

int recordSize(int type)
{
    // A size of 0 stops the walk, since the next record's start is then unknown.
    switch (type) {
    case 0: return 0; // its size depends on nothing exiftool reads: the sample ends
    case 1: return 12;
    case 2: case 3: case 4: case 7: return 16;
    case 5: return 28;
    case 6: return 60;
    default: return 0;
    }
}

double leFloat(const uchar *p)
{
    return LuBytes::leFloat(p);
}

bool setClock(LuTrackFix &f, double seconds)
{
    // Years 1 to 9999 only.
    if (!std::isfinite(seconds) || seconds < -62135596800.0 || seconds > 253402300799.0)
        return false;
    f.setEpochTime((long long)std::floor(seconds));
    return true;
}
}

bool LuCammDecoder::decodeSample(const uchar *data, qint64 size, qint64 created, qint64 clock, LuTrackFix &f)
{
    f = LuTrackFix();
    bool position = false, timed = false;
    // The loop needs the 4-byte head plus at least one more byte.
    for (qint64 pos = 0; pos + 4 < size;) {
        const int type = data[pos + 2] | (data[pos + 3] << 8);
        const int bytes = recordSize(type);
        if (bytes == 0 || pos + bytes > size)
            break;
        const uchar *r = data + pos;
        // Only the first valid position counts; later type 5 or 6 records are passed over.
        if (type == 6 && !position) {
            double time = LuBytes::leDouble(r + 4);
            // A time of 1.3e9 against a creation time of 1.7e9 differs by more than five years, so
            // 315964800 is added.
            if (created >= 0 && created - time > FiveYears)
                time += GpsEpoch;
            const double lat = LuBytes::leDouble(r + 0x10), lon = LuBytes::leDouble(r + 0x18);
            if (LuFixRange::position(lat, lon) && setClock(f, time)) {
                // Fix mode 0 gives status V, but the line is still written.
                f.status = LuBytes::le32(r + 0x0c) == 0 ? 'V' : 'A';
                f.setLatitude(lat);
                f.setLongitude(lon);
                const double east = leFloat(r + 0x2c), north = leFloat(r + 0x30);
                if (std::isfinite(east) && std::isfinite(north)) {
                    f.speedKnots = std::hypot(east, north) * KnotsPerMetrePerSecond;
                    // Measured clockwise from north: east 1 and north 0 give 90.
                    double course = std::atan2(east, north) * 180.0 / Pi;
                    f.course = course < 0 ? course + 360.0 : course;
                }
                position = timed = true;
            }
        } else if (type == 5 && !position) {
            const double lat = LuBytes::leDouble(r + 4), lon = LuBytes::leDouble(r + 12);
            // Without a sample clock, a type 5 record gives no fix.
            if (LuFixRange::position(lat, lon) && clock >= 0 && setClock(f, double(clock))) {
                f.status = 'A';
                f.setLatitude(lat);
                f.setLongitude(lon);
                position = timed = true;
            }
        } else if (type == 3) {
            // m/s2
            f.setG(leFloat(r + 4) / StandardGravity, leFloat(r + 8) / StandardGravity, leFloat(r + 12) / StandardGravity);
        }
        // The walk goes on after a position is found, so the last type 3 record in the sample sets
        // G.
        pos += bytes;
    }
    return position && timed;
}

int LuCammDecoder::procCammTrack(const char *path, LuTrackOutput &out)
{
    LuVideoFile file(path);
    if (!file.isOpen())
        return -1;
    qint64 created = -1;
    // Without a creation time, type 6 times are taken as given and type 5 records give no fix.
    if (!LuMediaTrack::creationTime(file, created))
        created = -1;
    for (const LuMediaTrack &track : LuMediaTrack::all(file)) {
        const bool camm = std::memcmp(track.handler, "camm", 4) == 0 ||
            ((std::memcmp(track.handler, "meta", 4) == 0 || std::memcmp(track.handler, "data", 4) == 0) &&
             std::memcmp(track.format, "camm", 4) == 0);
        if (!camm || !track.hasSamples())
            continue;
        LuPrintSink::print("camm track\n");
        LuTrackWriter writer(out);
        writer.openOnFirstLine();
        LuSampleReader samples(file, track);
        std::vector<char> sample;
        while (samples.nextData(sample, MaxSampleBytes)) {
            LuTrackFix f;
            if (decodeSample(reinterpret_cast<const uchar *>(sample.data()), qint64(sample.size()), created,
                             samples.clock(created, track.timeScale), f))
                writer.write(LuTrackLine::FourDigitYear, f);
        }
        // Returns after the first track that writes a line; otherwise the next camm track is
        // tried.
        if (writer.close() && writer.lines() > 0)
            return 0;
    }
    return -1;
}
