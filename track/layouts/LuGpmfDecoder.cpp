/*
 * Turns the samples of "gpmd" timed-metadata tracks into track fixes. decodeSample tells the three
 * sample forms apart by their first eight bytes: FMAS records go to decodeFmas, masked text
 * records go to the text decoder, and anything else goes to decodeGpmf. decodeGpmf walks the GPMF
 * key-length-value tree into one Telemetry and then converts it. procGpmdTrack reads each "gpmd"
 * track's samples in order and writes one line per decoded sample. It stops at the first track
 * that writes a line.
 */
#include "LuGpmfDecoder.h"

#include "LuBytes.h"
#include "LuMediaTrack.h"
#include "LuPrintSink.h"
#include "LuSampleReader.h"
#include "LuTextTrackDecoder.h"
#include "LuTrackLine.h"
#include "LuTrackWriter.h"
#include "LuVideoFile.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {
// No sample of this telemetry comes near it; larger ones are not read.
const qint64 MaxSampleBytes = 4 * 1024 * 1024;
// Bounds how deeply DEVC/STRM containers are followed, so that deep nesting cannot drive the
// recursion without limit.
const int MaxDepth = 8;
// 1 m/s is 3600 m an hour, which is 3600/1852 ≈ 1.944 nautical miles an hour.
const double KnotsPerMetrePerSecond = 3600.0 / 1852.0;
// A mile is 1.60934 km and a nautical mile is 1.852 km, so 1 mph ≈ 0.869 knots.
const double KnotsPerMph = 1.60934 / 1.852;
const double StandardGravity = 9.80665;

double finiteOr0(double v)
{
    // Turns NaN or infinity, from stored floats or from division, into 0.
    return std::isfinite(v) ? v : 0.0;
}

// One number of a GPMF value of type `type` at p (big-endian).
bool gpmfNumber(char type, const uchar *p, double &value)
{
    switch (type) {
    case 'b': value = qint8(p[0]); return true;
    case 'B': value = p[0]; return true;
    case 's': value = qint16(LuBytes::be16(p)); return true;
    case 'S': value = LuBytes::be16(p); return true;
    case 'l': value = qint32(LuBytes::be32(p)); return true;
    case 'L': value = LuBytes::be32(p); return true;
    case 'f': {
        const quint32 bits = LuBytes::be32(p);
        float f;
        std::memcpy(&f, &bits, 4);
        value = f;
        return true;
    }
    case 'd': {
        const quint64 bits = LuBytes::be64(p);
        double d;
        std::memcpy(&d, &bits, 8);
        value = d;
        return true;
    }
    default:
        return false;
    }
}

// A size of 0 marks a type with no numeric reading; lastRow and the SCAL loop treat it as "nothing
// to read".
int gpmfSize(char type)
{
    switch (type) {
    case 'b': case 'B': return 1;
    case 's': case 'S': return 2;
    case 'l': case 'L': case 'f': return 4;
    case 'd': return 8;
    default: return 0;
    }
}

// Filled by one walk over the whole sample. time has room for 16 characters plus the closing NUL.
struct Telemetry {
    bool hasPosition = false;
    double gps5[5] = {};
    char time[17] = {}; // yymmddhhmmss.sss
    bool hasTime = false;
    int fix = -1; // GPSF; -1 when absent
    bool hasAcceleration = false;
    double accl[3] = {};
};

// The first `n` values of the last of `rows` rows of a GPMF value, each
// divided by the container's SCAL (one scale for all, or one a column).
bool lastRow(const uchar *data, char type, int structSize, int rows, const std::vector<double> &scale, double *out,
             int n)
{
    const int size = gpmfSize(type);
    // The n values must fit inside one row of structSize bytes. For GPS5 as int32 that means
    // structSize ≥ 20.
    if (size == 0 || structSize < size * n || rows <= 0)
        return false;
    // Jumps to the last row: with structSize 20 and 3 rows, data moves ahead 40 bytes.
    data += qint64(rows - 1) * structSize;
    for (int i = 0; i < n; ++i) {
        double v = 0;
        gpmfNumber(type, data + i * size, v);
        if (!scale.empty()) {
            // A single SCAL divides every column. With several, column i uses scale[i % count]; a
            // GPS5 SCAL of five entries gives each column its own divisor. A zero divisor yields
            // 0.
            const double s = scale[scale.size() == 1 ? 0 : size_t(i) % scale.size()];
            v = s != 0 ? v / s : 0;
        }
        out[i] = finiteOr0(v);
    }
    return true;
}

// Each item is a 4-byte key, a type, a struct size and a 16-bit repeat count, then a value padded
// to 4 bytes. scale is local to this level, so a SCAL applies only to the keys after it within the
// same container.
void walkGpmf(const uchar *data, qint64 begin, qint64 end, int depth, Telemetry &t)
{
    std::vector<double> scale;
    for (qint64 pos = begin; pos + 8 <= end;) {
        const uchar *h = data + pos;
        const char type = char(h[4]);
        const int structSize = h[5];
        const int repeat = LuBytes::be16(h + 6);
        const qint64 size = qint64(structSize) * repeat;
        const qint64 value = pos + 8;
        // Stops at a value that runs past its container, or at an all-zero key.
        if (value + size > end || std::memcmp(h, "\0\0\0\0", 4) == 0)
            break;
        const uchar *v = data + value;
        // Type 0 marks a nested container; only DEVC and STRM are entered.
        if (type == 0) {
            if (depth < MaxDepth && (std::memcmp(h, "DEVC", 4) == 0 || std::memcmp(h, "STRM", 4) == 0))
                walkGpmf(data, value, value + size, depth + 1, t);
        } else if (std::memcmp(h, "SCAL", 4) == 0) {
            scale.clear();
            const int n = gpmfSize(type);
            for (qint64 i = 0; n > 0 && i + n <= size && scale.size() < 64; i += n) {
                double s = 0;
                gpmfNumber(type, v + i, s);
                scale.push_back(s);
            }
        } else if (std::memcmp(h, "GPS5", 4) == 0 && !t.hasPosition) {
            // The first GPS5 that decodes wins. If lastRow fails, hasPosition stays false and a
            // later GPS5 is tried.
            t.hasPosition = lastRow(v, type, structSize, repeat, scale, t.gps5, 5);
        } else if (std::memcmp(h, "ACCL", 4) == 0 && !t.hasAcceleration) {
            t.hasAcceleration = lastRow(v, type, structSize, repeat, scale, t.accl, 3);
        } else if (std::memcmp(h, "GPSU", 4) == 0 && size >= 12 && !t.hasTime) {
            // At most 16 bytes are copied, so time[16] stays NUL. The 12 digits checked next are
            // the ones twoDigits reads.
            std::memcpy(t.time, v, size_t(qMin<qint64>(size, 16)));
            t.hasTime = true;
            for (int i = 0; i < 12; ++i)
                t.hasTime = t.hasTime && t.time[i] >= '0' && t.time[i] <= '9';
        } else if (std::memcmp(h, "GPSF", 4) == 0 && size >= 4 && (type == 'L' || type == 'l')) {
            // The sign bit is masked off, so -1 only ever means "no GPSF". A later GPSF overwrites
            // an earlier one.
            t.fix = int(LuBytes::be32(v) & 0x7fffffff);
        }
        // Pads the value to 4 bytes: a size of 5 advances 8 bytes, a size of 12 advances 12.
        pos = value + ((size + 3) & ~qint64(3));
    }
}

int twoDigits(const char *p)
{
    return (p[0] - '0') * 10 + (p[1] - '0');
}

bool decodeGpmf(const uchar *data, qint64 size, LuTrackFix &f)
{
    Telemetry t;
    walkGpmf(data, 0, size, 0, t);
    if (!t.hasPosition || !t.hasTime)
        return false;
    // GPSF 0 or 1 means no fix. An absent GPSF (-1) counts as a fix.
    f.status = t.fix == 0 || t.fix == 1 ? 'V' : 'A';
    f.year = 2000 + twoDigits(t.time);
    f.month = twoDigits(t.time + 2);
    f.day = twoDigits(t.time + 4);
    f.hour = twoDigits(t.time + 6);
    f.minute = twoDigits(t.time + 8);
    f.second = twoDigits(t.time + 10);
    f.setLatitude(t.gps5[0]);
    f.setLongitude(t.gps5[1]);
    // gps5[3] is the 2D speed in m/s; 10 m/s gives ≈ 19.44 knots.
    f.speedKnots = t.gps5[3] * KnotsPerMetrePerSecond;
    f.course = 0;
    if (t.hasAcceleration) {
        // ACCL in m/s² divided by g gives units of g, kept in stored order.
        f.setG(t.accl[0] / StandardGravity, t.accl[1] / StandardGravity, t.accl[2] / StandardGravity);
    }
    return true;
}

bool decodeFmas(const uchar *p, qint64 size, LuTrackFix &f)
{
    // 160 bytes cover every offset read here (the highest is 135). "SAMM" and 'A' are the required
    // markers.
    if (size < 160 || std::memcmp(p + 80, "SAMM", 4) != 0 || p[120] != 'A')
        return false;
    f.status = 'A';
    f.year = p[96] | (p[97] << 8);
    f.month = p[98];
    f.day = p[99];
    f.hour = p[100];
    f.minute = p[101];
    f.second = p[102];
    f.ew = char(p[121]);
    f.ns = char(p[122]);
    // degrees, minutes, (a zero byte,) 1/6000 minutes
    f.longitude = p[123] * 100.0 + p[124] + (p[126] | (p[127] << 8)) / 6000.0;
    f.latitude = p[128] * 100.0 + p[129] + (p[130] | (p[131] << 8)) / 6000.0;
    f.speedKnots = (p[132] | (p[133] << 8)) * KnotsPerMph;
    f.course = p[134] | (p[135] << 8);
    f.setG(LuBytes::leFloat(p + 108), LuBytes::leFloat(p + 112), LuBytes::leFloat(p + 116)); // g
    return true;
}
}

bool LuGpmfDecoder::decodeSample(const uchar *data, qint64 size, LuTrackFix &fix)
{
    if (size >= 8 && std::memcmp(data, "FMAS\0\0\0\0", 8) == 0)
        return decodeFmas(data, size, fix);
    // Text records masked with 0xAA, as a text track holds them: exiftool
    // reads such a sample as text, so it is read by the text decoder (no
    // creation date is involved: the records carry their own time).
    if (size >= 8 && std::memcmp(data, "\0\0\xf2\xe1\xf0\xeeTT", 8) == 0)
        return size <= 0x7fffffff && LuTextTrackDecoder::decodeSample(reinterpret_cast<const char *>(data), int(size), -1, fix);
    // Anything that is not FMAS or text is tried as GPMF. A sample without both GPS5 and GPSU
    // yields false.
    return decodeGpmf(data, size, fix);
}

int LuGpmfDecoder::procGpmdTrack(const char *path, LuTrackOutput &out)
{
    LuVideoFile file(path);
    if (!file.isOpen())
        return -1;
    for (const LuMediaTrack &track : LuMediaTrack::all(file)) {
        if (std::memcmp(track.format, "gpmd", 4) != 0 || !track.hasSamples())
            continue;
        LuPrintSink::print("gpmd track, handler '%s'\n", track.handler);
        LuTrackWriter writer(out);
        writer.openOnFirstLine();
        LuSampleReader samples(file, track);
        std::vector<char> sample;
        while (samples.nextData(sample, MaxSampleBytes)) {
            LuTrackFix f;
            if (decodeSample(reinterpret_cast<const uchar *>(sample.data()), qint64(sample.size()), f))
                writer.write(LuTrackLine::FourDigitYear, f);
        }
        // A track that wrote no lines does not end the search; the next "gpmd" track is tried.
        if (writer.close() && writer.lines() > 0)
            return 0;
    }
    return -1;
}
