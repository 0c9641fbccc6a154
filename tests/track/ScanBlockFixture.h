/*
 * Builds unindexed "freeGPS " blocks and a recording that holds them, for tests of the media-data
 * scan. scanBlock writes one fix into a zeroed block at the offsets of the chosen ScanForm, with
 * the block size and signature at its head. scannedBlocksRecording places the blocks in "mdat",
 * each followed by a video sample, and describes those samples in a one-track sample table that
 * has no GPS index. ScanLayout sets where the first block starts, how many video bytes follow each
 * block, and whether the track is written at all.
 */
#pragma once

// freeGPS blocks that no index points at, as the scan of the media data
// finds them, and recordings holding them; header only, over
// RecordingFixture's bytes and fixes.
#include "RecordingFixture.h"

#include <QByteArray>
#include <QVector>

#include <cmath>
#include <cstring>

namespace ScanFixture {
using namespace Fixture;

// Writes the double's IEEE bits as the low 32-bit word then the high one, each little-endian,
// which gives the 8 little-endian bytes of the double.
inline QByteArray leDouble(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    return le32(qint32(quint32(bits))) + le32(qint32(quint32(bits >> 32)));
}

// ---- freeGPS blocks that no index points at ----------------------------------
// The forms exiftool reads when it scans the media data.
enum class ScanForm { Doubles60, Iqs72, Floats72, Floats60, Doubles28, BigEndian };

// Overwrites bytes.size() bytes at `at` in place, so the block keeps its length.
inline void put(QByteArray &b, int at, const QByteArray &bytes)
{
    b.replace(at, bytes.size(), bytes);
}

// One block of `size` bytes (at least 0x8000 in recordings) holding `fix`.
inline QByteArray scanBlock(ScanForm form, const Fixture::Fix &f, int size = 0x8000)
{
    // The buffer is at least 0x90 bytes so every form's fixed offsets fit; the widest write,
    // Doubles60's G values at 124, ends at 136. The head stores `size` as given, even when it is
    // smaller than the buffer.
    QByteArray b(qMax(size, 0x90), '\0');
    put(b, 0, be32(quint32(size)) + "freeGPS ");
    const double lat = f.latitude, lon = f.longitude; // ddmm.mmmm
    // Turns ddmm.mmmm into signed degrees, e.g. 3958.1234 N becomes 39 + 58.1234/60 ≈ 39.96872;
    // only the Iqs72 and BigEndian forms use these values.
    const double signedLat = (f.ns == 'S' ? -1 : 1) * (std::floor(lat / 100) + std::fmod(lat, 100) / 60);
    const double signedLon = (f.ew == 'W' ? -1 : 1) * (std::floor(lon / 100) + std::fmod(lon, 100) / 60);
    const auto clock = [&](int at) { put(b, at, le32(f.hour) + le32(f.minute) + le32(f.second)); };
    const auto date = [&](int at) { put(b, at, le32(f.year) + le32(f.month) + le32(f.day)); };
    const QByteArray g = le32(f.gx) + le32(f.gy) + le32(f.gz);
    switch (form) {
    case ScanForm::Doubles60:
        clock(48);
        put(b, 60, "A");
        put(b, 64, leDouble(lat));
        put(b, 72, QByteArray(1, f.ns));
        put(b, 80, leDouble(lon));
        put(b, 88, QByteArray(1, f.ew));
        put(b, 96, leDouble(f.speed) + leDouble(f.course));
        date(112);
        put(b, 124, g);
        break;
    case ScanForm::Iqs72:
    case ScanForm::Floats72:
        clock(48);
        date(60);
        put(b, 72, QByteArray("A") + f.ns + f.ew);
        if (form == ScanForm::Iqs72) {
            put(b, 16, "IQS_A7_20150417");
            // Writes absolute degrees times 1e7, with the sign carried by the hemisphere letters
            // at 72. Speed is knots × 1852/36 in cm/s, so 30 knots becomes 1543.
            put(b, 0x4c, le32(qint32(std::lround(std::fabs(signedLat) * 1e7))) +
                             le32(qint32(std::lround(std::fabs(signedLon) * 1e7))) +
                             le32(qint32(std::lround(f.speed * 1852.0 / 36.0)))); // cm/s
        } else {
            put(b, 0x4c, leFloat(f.latitude) + leFloat(f.longitude) + leFloat(f.speed) + leFloat(f.course));
        }
        break;
    case ScanForm::Floats60:
        clock(48);
        put(b, 60, "A");
        // This form stores speed in km/h (knots × 1.852) and pads each hemisphere letter to 4
        // bytes.
        put(b, 64, leFloat(f.latitude) + QByteArray(1, f.ns) + QByteArray(3, '\0') + leFloat(f.longitude) +
                       QByteArray(1, f.ew) + QByteArray(3, '\0') + leFloat(f.speed * 1.852f) + leFloat(f.course));
        date(88);
        put(b, 100, g);
        break;
    case ScanForm::Doubles28:
        clock(16);
        put(b, 28, "A");
        put(b, 32, leDouble(lat));
        put(b, 40, QByteArray(1, f.ns));
        put(b, 48, leDouble(lon));
        put(b, 56, QByteArray(1, f.ew));
        put(b, 64, leDouble(f.speed) + leDouble(f.course));
        date(80);
        put(b, 92, g);
        break;
    case ScanForm::BigEndian: {
        // Course is folded into −180..180 and stored as signed hundredths, so 270 becomes −9000.
        // The year is written as 2000 + year, and seconds are written as second × 10 + 5.
        const double course = f.course > 180 ? f.course - 360 : f.course;
        put(b, 0x32, be16(quint16(std::lround(f.speed * 1852.0 / 36.0))) + be16(quint16(qint16(std::lround(course * 100)))) +
                         be16(quint16(2000 + f.year)));
        put(b, 0x38, QByteArray(1, char(f.month)) + char(f.day) + char(f.hour) + char(f.minute));
        put(b, 0x3c, be16(quint16(f.second * 10 + 5)) + QByteArray(1, '\2') +
                         be32(quint32(qint32(std::lround(signedLat * 1e7)))) +
                         be32(quint32(qint32(std::lround(signedLon * 1e7)))) + QByteArray(1, '\x10'));
        break;
    }
    }
    // Both branches return the whole buffer, which is qMax(size, 0x90) bytes.
    return b.left(qMax(size, 0x90) == size ? size : b.size());
}

struct ScanLayout {
    qint64 firstBlockAt = 0; // from the start of the media data
    int videoBytes = 40000; // the video sample after each block
    QVector<int> videoBytesAfter; // per block, when given
    bool videoTrack = true; // a track whose samples are the video bytes
};

// The blocks in "mdat", each followed by a video sample that a "vide"
// track's tables describe; no index.
inline Fixture::Image scannedBlocksRecording(const QVector<QByteArray> &blocks, const ScanLayout &o = ScanLayout())
{
    Image img;
    img.append(ftyp());
    const qint64 mdatAt = img.size();
    // Block offsets are absolute file positions: the "mdat" start, plus its 8-byte header, plus
    // firstBlockAt.
    qint64 at = mdatAt + 8 + o.firstBlockAt;
    QVector<quint32> samples;
    QByteArray sizes;
    // The gap before the first block becomes a video sample of its own.
    if (o.firstBlockAt > 0) {
        samples.append(quint32(mdatAt + 8));
        sizes += be32(quint32(o.firstBlockAt));
    }
    for (int i = 0; i < blocks.size(); ++i) {
        img.place(at, blocks[i]);
        at += blocks[i].size();
        // videoBytesAfter overrides videoBytes only for the blocks it has entries for.
        const int video = i < o.videoBytesAfter.size() ? o.videoBytesAfter[i] : o.videoBytes;
        samples.append(quint32(at));
        sizes += be32(quint32(video));
        at += video;
    }
    // The file is sized first so the "mdat" header written next can state a length that covers
    // every block and sample.
    img.setSize(at);
    img.place(mdatAt, be32(quint32(at - mdatAt)) + "mdat");
    const QByteArray stbl =
        box("stbl", box("stsd", be32(0) + be32(0)) + box("stts", be32(0) + be32(0)) +
                        box("stsc", be32(0) + be32(1) + be32(1) + be32(1) + be32(1)) +
                        box("stsz", be32(0) + be32(0) + be32(quint32(samples.size())) + sizes) + stco(samples));
    const QByteArray hdlr = box("hdlr", be32(0) + be32(0) + "vide" + QByteArray(13, '\0'));
    const QByteArray minf = box("minf", box("vmhd", QByteArray(8, '\0')) + box("dinf", box("dref", be32(0) + be32(0))) + stbl);
    const QByteArray trak = box("trak", tkhd(1920, 1080) + box("mdia", box("mdhd", QByteArray(24, '\0')) + hdlr + minf));
    // Without the track, moov holds only mvhd, and no sample table describes the media bytes.
    img.append(box("moov", mvhd() + (o.videoTrack ? trak : QByteArray())));
    return img;
}

} // namespace ScanFixture
