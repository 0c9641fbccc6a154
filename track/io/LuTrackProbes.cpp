#include "LuTrackProbes.h"

#include "LuBox.h"
#include "LuBytes.h"
#include "LuPrintSink.h"
#include "LuVideoFile.h"

bool LuTrackProbes::probeFrameSize(const LuVideoFile &file, const LuBox &tkhd)
{
    qint32 width = 0;
    qint32 height = 0;
    uchar tail[8];
    // width and height are the 32-bit values 10 and 6 bytes before the end
    // of the box (the integer halves of the 16.16 fixed-point size).
    if (tkhd.size >= 10 && file.readExact(tkhd.end() - 10, tail, sizeof tail)) {
        width = qint32(LuBytes::be32(tail));
        height = qint32(LuBytes::be32(tail + 4));
    }
    LuPrintSink::print("frameWidth %d, frameHeight %d", width, height);
    return width > 0 && height > 0;
}

int LuTrackProbes::probeAudioGpsOffset(const LuVideoFile &file, const LuBox &stsd)
{
    quint16 channelNo = 0;
    quint16 sampleBit = 0;
    quint16 sampleRate = 0;
    uchar entry[10];
    // channel count at 40, sample size at 42, whole part of the rate at 48.
    if (stsd.size >= 50 && file.readExact(stsd.offset + 40, entry, sizeof entry)) {
        channelNo = LuBytes::be16(entry);
        sampleBit = LuBytes::be16(entry + 2);
        sampleRate = LuBytes::be16(entry + 8);
    }
    // The recorders compute this in 32-bit integers; the wrap-around is made
    // explicit so that no value overflows.
    const quint32 bits = quint32(channelNo) * quint32(sampleBit) * quint32(sampleRate);
    const qint32 perMs = qint32(bits) / 8000;
    const qint32 gpsOffset = qint32(quint32(perMs) * 1024u);
    LuPrintSink::print("channelNo %d, sampleBit %d, sampleRate %d, gpsOffset %d\n", channelNo, sampleBit, sampleRate,
                       gpsOffset);
    return gpsOffset;
}
