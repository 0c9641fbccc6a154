#pragma once

// Transport streams carrying GPS on a PID that no program map lists, in the
// forms exiftool reads with -ee3: "$GPSINFO" text records and binary
// freeGPS fix records. Shared by the tests, the fuzzers' seeds and the
// benchmark recording; header only, over RecordingFixture's bytes and fixes.
#include "RecordingFixture.h"

#include <QString>

#include <cmath>

namespace TsFixture {

enum class Form {
    TextUnitStarts, // each record in a PES packet of its own, PID 0x300
    TextNoUnitStarts, // one record a packet, no unit starts, PID 0x1e4
    TextM2ts,       // 192-byte packets (time code first), PES, PID 0xe1b
    BinaryRecord,   // freeGPS record after a 24-byte time head, PES, PID 0x300
};

// One packet: header, optional adaptation field, payload padded with 0xff.
inline QByteArray packet(int pid, const QByteArray &payload, bool unitStart, int packetBytes = 188,
                         const QByteArray &adaptation = QByteArray())
{
    QByteArray p;
    if (packetBytes == 192)
        p += QByteArray("\x00\x01\x02\x03", 4);
    const bool hasAdaptation = !adaptation.isNull();
    p += char(0x47);
    p += char((unitStart ? 0x40 : 0) | ((pid >> 8) & 0x1f));
    p += char(pid & 0xff);
    p += char(0x10 | (hasAdaptation ? 0x20 : 0));
    if (hasAdaptation)
        p += char(adaptation.size()) + adaptation;
    p += payload.left(packetBytes - p.size());
    p += QByteArray(packetBytes - p.size(), char(0xff));
    return p;
}

// A PES packet of private stream 1 with an empty optional header.
inline QByteArray pes(const QByteArray &data)
{
    return QByteArray("\x00\x00\x01\xbd", 4) + Fixture::be16(quint16(data.size() + 3)) + QByteArray("\x80\x00\x00", 3) +
           data;
}

// PAT naming the map on PID 0x100, and that map listing a video stream on
// 0x101 and, when `listedGps` is not 0, a private stream on that PID.
inline QByteArray tables(int packetBytes = 188, int listedGps = 0)
{
    const QByteArray pat = QByteArray("\x00\x00\xb0\x0d\x00\x01\xc1\x00\x00\x00\x01\xe1\x00", 13) + QByteArray(4, '\0');
    QByteArray streams = QByteArray("\x1b\xe1\x01\xf0\x00", 5);
    if (listedGps)
        streams += char(0x06) + Fixture::be16(quint16(0xe000 | listedGps)) + QByteArray("\xf0\x00", 2);
    const QByteArray pmtBody = QByteArray("\x00\x01\xc1\x00\x00\xe1\x01\xf0\x00", 9) + streams + QByteArray(4, '\0');
    const QByteArray pmt = QByteArray("\x00\x02", 2) + Fixture::be16(quint16(0xb000 | pmtBody.size())) + pmtBody;
    return packet(0, pat, true, packetBytes) + packet(0x100, pmt, true, packetBytes);
}

// "$GPSINFO,flags,yyyy.mm.dd hh:mm:ss,lat,lon,km/h,?,course,0,0," with
// signed ddmm.mmmmm positions, then "$GSNRINFO,x,y,z" and a NUL.
inline QByteArray gpsInfoRecord(const Fixture::Fix &f)
{
    const double lat = (f.ns == 'S' ? -1 : 1) * double(f.latitude);
    const double lon = (f.ew == 'W' ? -1 : 1) * double(f.longitude);
    return QString::asprintf("$GPSINFO,0x0004,%04d.%02d.%02d %02d:%02d:%02d,%.5f,%.5f,%.1f,51,%.0f,0,0,\r"
                             "$GSNRINFO,0.01,0.04,0.25",
                             2000 + f.year % 100, f.month, f.day, f.hour, f.minute, f.second, lat, lon,
                             double(f.speed) * 1.852, std::floor(double(f.course)))
               .toLatin1() +
           QByteArray(1, '\0');
}

// Time (hour, minute, second, year, month, day as 32-bit words), 'A', the
// hemispheres, then latitude, longitude (ddmm.mmmm), knots and course as
// floats, as the freeGPS fix record holds them after its head.
inline QByteArray binaryRecord(const Fixture::Fix &f)
{
    using Fixture::le32;
    QByteArray r = le32(f.hour) + le32(f.minute) + le32(f.second) + le32(f.year % 100) + le32(f.month) + le32(f.day);
    r += f.status;
    r += f.ns;
    r += f.ew;
    r += '\0';
    r += Fixture::leFloat(f.latitude) + Fixture::leFloat(f.longitude) + Fixture::leFloat(f.speed) +
         Fixture::leFloat(f.course);
    return r + QByteArray(40, '\0');
}

// `fillers` packets of another PID before each GPS packet; program tables
// first (when `withTables`) listing only a video stream.
inline Fixture::Image recording(const QVector<Fixture::Fix> &fixes, Form form, int fillers = 1, bool withTables = true)
{
    const int bytes = form == Form::TextM2ts ? 192 : 188;
    const int pid = form == Form::TextNoUnitStarts ? 0x1e4 : form == Form::TextM2ts ? 0xe1b : 0x300;
    Fixture::Image img;
    if (withTables)
        img.append(tables(bytes));
    const QByteArray filler = packet(0x101, QByteArray(), false, bytes);
    for (const Fixture::Fix &f : fixes) {
        for (int i = 0; i < fillers; ++i)
            img.append(filler);
        switch (form) {
        case Form::TextNoUnitStarts:
            img.append(packet(pid, gpsInfoRecord(f), false, bytes));
            break;
        case Form::BinaryRecord:
            img.append(packet(pid, pes(binaryRecord(f)), true, bytes));
            break;
        default:
            img.append(packet(pid, pes(gpsInfoRecord(f)), true, bytes));
            break;
        }
    }
    // Four packets at least, for the stream to be told by its sync bytes.
    for (int i = 0; i < 4; ++i)
        img.append(filler);
    return img;
}

} // namespace TsFixture
