#include "BenchRecordings.h"

#include "RecordingFixture.h"

#include <cstring>

bool BenchRecordings::fromName(const char *name, Layout &layout)
{
    static const struct {
        const char *name;
        Layout layout;
    } Names[] = {{"freegps", FreeGps},           {"gpsindex", GpsIndex},          {"nmea-free", NmeaFree},
                 {"nmea-udat", NmeaUdat},        {"gpmd", Gpmd},                  {"freegps-index", FreeGpsBlocks},
                 {"gps0-32", Gps0Records32},     {"riff-trailer", RiffTrailer},   {"text-track", TextTrack},
                 {"camm", Camm},                 {"uuid-records", UuidRecords},   {"udta-text", UdtaText},
                 {"gps-box-records", GpsBoxRecords}};
    for (const auto &n : Names)
        if (std::strcmp(n.name, name) == 0) {
            layout = n.layout;
            return true;
        }
    return false;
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
        for (int i = 0; i < Records; ++i)
            samples.append(cammRecord(3, fixes[i]) + cammRecord(6, fixes[i], 1623412800.0 + i));
        return metadataTrackRecording("camm", "camm", samples, QByteArray(), false, 3706000000u).write(path);
    case FreeGps:
    case GpsIndex:
        break;
    }
    if (layout == FreeGps) {
        FreeGpsOptions o;
        o.spacing = Spacing;
        return freeGpsRecording(fixes, o).write(path);
    }
    GpsBoxOptions o;
    o.spacing = Spacing;
    return gpsBoxRecording(fixes, o).write(path);
}
