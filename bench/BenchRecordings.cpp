/*
 * Builds benchmark recordings. fromName turns a text name into a Layout, and write builds the
 * recording for that layout from one drive of Records fixes and writes it to a path. Most layouts
 * go straight to a builder from the test fixtures. FreeGpsScan uses the local scannedBlocks, which
 * spaces 32 KiB freeGPS blocks through "mdat" and describes the space between them as the samples
 * of one video track.
 */
#include "BenchRecordings.h"

#include "RecordingFixture.h"
#include "../tests/track/TsStreamFixture.h"

#include <cstring>

// An exact, case-sensitive match; an unknown name returns false and leaves layout as it was.
bool BenchRecordings::fromName(const char *name, Layout &layout)
{
    static const struct {
        const char *name;
        Layout layout;
    } Names[] = {{"freegps", FreeGps},           {"gpsindex", GpsIndex},          {"nmea-free", NmeaFree},
                 {"nmea-udat", NmeaUdat},        {"gpmd", Gpmd},                  {"freegps-index", FreeGpsBlocks},
                 {"gps0-32", Gps0Records32},     {"riff-trailer", RiffTrailer},   {"text-track", TextTrack},
                 {"camm", Camm},                 {"uuid-records", UuidRecords},   {"udta-text", UdtaText},
                 {"gps-box-records", GpsBoxRecords}, {"freegps-scan", FreeGpsScan},
                 {"ts-streams", TsStreams}};
    for (const auto &n : Names)
        if (std::strcmp(n.name, name) == 0) {
            layout = n.layout;
            return true;
        }
    return false;
}

namespace {
// A block every Spacing bytes of "mdat", the rest of the space the samples
// of a video track (one a chunk), as the scan meets them on a long drive.
Fixture::Image scannedBlocks(const QVector<Fixture::Fix> &fixes, qint64 spacing)
{
    using namespace Fixture;
    const int BlockBytes = 0x8000;
    Image img;
    img.append(ftyp());
    // The first 16 bytes of mdat are kept for a 64-bit box header (size 1, type, 64-bit size),
    // which is placed once the end is known.
    const qint64 mdatAt = img.size();
    qint64 at = mdatAt + 16;
    QVector<quint32> chunks;
    QByteArray sizes;
    for (const Fix &f : fixes) {
        // The form with doubles and 'A' at 60 (ddmm.mmmm, knots).
        QByteArray b(BlockBytes, '\0');
        // A big-endian box size, then the 8-byte tag "freeGPS ", fills the first 12 bytes.
        b.replace(0, 12, be32(BlockBytes) + "freeGPS ");
        b.replace(48, 12, le32(f.hour) + le32(f.minute) + le32(f.second));
        b[60] = 'A';
        const auto putDouble = [&b](int offset, double v) {
            quint64 bits;
            std::memcpy(&bits, &v, sizeof bits);
            // The double's bits are written as two little-endian 32-bit halves, low half first,
            // giving 8 little-endian bytes.
            b.replace(offset, 8, le32(qint32(quint32(bits))) + le32(qint32(quint32(bits >> 32))));
        };
        putDouble(64, f.latitude);
        b[72] = f.ns;
        putDouble(80, f.longitude);
        b[88] = f.ew;
        putDouble(96, f.speed);
        putDouble(104, f.course);
        b.replace(112, 24, le32(f.year) + le32(f.month) + le32(f.day) + le32(f.gx) + le32(f.gy) + le32(f.gz));
        img.place(at, b);
        // Each video sample starts right after its block and runs to the next block. The first
        // block sits at mdatAt + 16, its sample at mdatAt + 16 + 32768, and that sample is spacing
        // − 32768 bytes long. This holds only when spacing exceeds BlockBytes.
        chunks.append(quint32(at + BlockBytes));
        sizes += be32(quint32(spacing - BlockBytes));
        at += spacing;
    }
    // The image ends at the end of the last gap, though nothing is written after the last block.
    img.setSize(at);
    // The header's size covers everything from mdatAt to the end of the last sample.
    img.place(mdatAt, box64("mdat", QByteArray(), quint64(at - mdatAt)));
    // The stsc table has one entry (first chunk 1, one sample per chunk, description 1). The stsz
    // table has sample size 0, so the per-sample sizes follow it. The stco table gives one offset
    // per chunk.
    const QByteArray stbl =
        box("stbl", box("stsd", be32(0) + be32(0)) + box("stts", be32(0) + be32(0)) +
                        box("stsc", be32(0) + be32(1) + be32(1) + be32(1) + be32(1)) +
                        box("stsz", be32(0) + be32(0) + be32(quint32(chunks.size())) + sizes) + stco(chunks));
    // Handler type "vide" makes the track read as video.
    const QByteArray hdlr = box("hdlr", be32(0) + be32(0) + "vide" + QByteArray(13, '\0'));
    const QByteArray minf =
        box("minf", box("vmhd", QByteArray(8, '\0')) + box("dinf", box("dref", be32(0) + be32(0))) + stbl);
    img.append(box("moov", mvhd() + box("trak", tkhd(1920, 1080) +
                                                  box("mdia", box("mdhd", QByteArray(24, '\0')) + hdlr + minf))));
    return img;
}
}

bool BenchRecordings::write(Layout layout, const QString &path)
{
    using namespace Fixture;
    const QVector<Fix> fixes = drive(Records, 12.0);
    QVector<QByteArray> samples;
    switch (layout) {
    case NmeaFree:
        return nmeaFreeRecording(fixes).write(path);
    case NmeaUdat: {
        QByteArray text;
        for (const Fix &f : fixes)
            text += nmeaSentences(f, -1);
        return udatRecording(text).write(path);
    }
    case RiffTrailer:
        return riffTrailerRecording(fixes).write(path);
    case UuidRecords:
        return uuidRecordsRecording(fixes).write(path);
    case UdtaText:
        return udtaTextRecording(fixes).write(path);
    case GpsBoxRecords:
        return gpsBoxRecordsRecording(fixes, 3706000000u).write(path);
    case Gpmd:
        // Latitude moves by 1e-4 per record from GpmfFix's default. Record 3661 gives hour 12 + 1,
        // minute 61 % 60 = 1 and second 1, so its time is "210611130101.000".
        for (int i = 0; i < Records; ++i) {
            GpmfFix f;
            f.latitude += i * 1e-4;
            f.time = QString::asprintf("210611%02d%02d%02d.000", 12 + i / 3600, (i / 60) % 60, i % 60).toLatin1();
            samples.append(gpmfSample(f));
        }
        return metadataTrackRecording("meta", "gpmd", samples).write(path);
    case FreeGpsBlocks:
        for (const Fix &f : fixes)
            samples.append(freeGpsBlock(FreeGpsForm::NmeaText, f));
        return freeGpsIndexRecording(samples).write(path);
    case Gps0Records32:
        return gps0Records32Recording(fixes).write(path);
    case TextTrack:
        for (const Fix &f : fixes)
            samples.append(textGpsSample(TextGpsForm::Nmea, f));
        return metadataTrackRecording("text", "text", samples).write(path);
    case Camm:
        // Each sample joins a type 3 record and a type 6 record; the type 6 time rises by one per
        // record.
        for (int i = 0; i < Records; ++i)
            samples.append(cammRecord(3, fixes[i]) + cammRecord(6, fixes[i], 1623412800.0 + i));
        return metadataTrackRecording("camm", "camm", samples, QByteArray(), false, 3706000000u).write(path);
    case FreeGpsScan:
        return scannedBlocks(fixes, Spacing).write(path);
    case TsStreams:
        return TsFixture::recording(fixes, TsFixture::Form::TextUnitStarts, 3).write(path);
    // These two layouts need the Spacing option, so they are built after the switch.
    case FreeGps:
    case GpsIndex:
        break;
    }
    // Every other layout returns inside the switch, so only GpsIndex reaches the lines after this
    // branch.
    if (layout == FreeGps) {
        FreeGpsOptions o;
        o.spacing = Spacing;
        return freeGpsRecording(fixes, o).write(path);
    }
    GpsBoxOptions o;
    o.spacing = Spacing;
    return gpsBoxRecording(fixes, o).write(path);
}
