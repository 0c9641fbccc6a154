#pragma once

// Container headers that give a recording's length, built byte by byte:
// movie and track time headers, and transport stream packets carrying a
// presentation time or the program clock. Shared by the length reader's
// tests and the fuzz seeds; header only, over RecordingFixture's boxes.
#include "RecordingFixture.h"
#include "../track/TsStreamFixture.h"

namespace MediaHeaderFixture {

// "mvhd" or "mdhd" payload: version and flags, two times, scale, duration.
inline QByteArray timeHeader(int version, quint32 scale, quint64 duration)
{
    using namespace Fixture;
    if (version == 1)
        return be32(0x01000000) + be64(0) + be64(0) + be32(scale) + be64(duration) + QByteArray(80, '\0');
    return be32(0) + be32(0) + be32(0) + be32(scale) + be32(quint32(duration)) + QByteArray(80, '\0');
}

inline QByteArray trackWithLength(quint32 scale, quint64 duration)
{
    using namespace Fixture;
    return box("trak", box("tkhd", QByteArray(84, '\0')) + box("mdia", box("mdhd", timeHeader(0, scale, duration))));
}

inline QByteArray movie(const QByteArray &moovPayload)
{
    using namespace Fixture;
    return ftyp() + box("mdat", QByteArray(64, '\0')) + box("moov", moovPayload);
}

// A packet of the video stream whose PES starts with this presentation time.
inline QByteArray ptsPacket(quint64 pts, int packetBytes = 188)
{
    QByteArray time(5, '\0');
    time[0] = char(0x21 | ((pts >> 29) & 0x0e));
    time[1] = char((pts >> 22) & 0xff);
    time[2] = char(((pts >> 14) & 0xfe) | 1);
    time[3] = char((pts >> 7) & 0xff);
    time[4] = char(((pts << 1) & 0xfe) | 1);
    const QByteArray pes = QByteArray("\x00\x00\x01\xe0\x00\x00\x80\x80\x05", 9) + time;
    return TsFixture::packet(0x101, pes, true, packetBytes);
}

// A packet of the program clock (PCR) only.
inline QByteArray pcrPacket(quint64 base)
{
    QByteArray field(7, '\0');
    field[0] = char(0x10);
    field[1] = char((base >> 25) & 0xff);
    field[2] = char((base >> 17) & 0xff);
    field[3] = char((base >> 9) & 0xff);
    field[4] = char((base >> 1) & 0xff);
    field[5] = char(((base & 1) << 7) | 0x7e);
    return TsFixture::packet(0x100, QByteArray(), false, 188, field);
}

inline QByteArray filler(int count)
{
    QByteArray b;
    for (int i = 0; i < count; ++i)
        b += TsFixture::packet(0x1fff, QByteArray(), false);
    return b;
}

}
