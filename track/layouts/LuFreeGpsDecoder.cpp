#include "LuFreeGpsDecoder.h"

#include "LuBoxWalker.h"
#include "LuBytes.h"
#include "LuPrintSink.h"
#include "LuRmcInfo.h"
#include "LuTableReader.h"
#include "LuTrackProbes.h"
#include "LuTrackWriter.h"
#include "LuVideoFile.h"

#include <cstring>

namespace {
const int RecordBytes = 112; // 32 unused bytes and an RMCINFO
const qint64 Alignment = 32768;
// A chunk offset is a 32-bit value: once the GPS offset is below -2^32 (or
// beyond the end of the file), no later record can lie in the file.
const qint64 LowestUsefulOffset = -(qint64(1) << 32);

// One "trak" slot: the audio sample description gives the GPS offset, the
// chunk offsets give the records.
void walkTrack(const LuVideoFile &file, const LuBox &trak, int &gpsOffset, int &result, LuTrackOutput &out)
{
    LuBoxWalker walker(file, trak.payload(), trak.end());
    LuBox box;
    while (walker.next(box)) {
        if (box.isOneOf({"mdhd", "stts", "hdlr", "dinf", "smhd", "stsc", "stsz"})) {
            walker.skip(box);
        } else if (box.is("tkhd")) {
            if (LuTrackProbes::probeFrameSize(file, box))
                return; // a video track
            walker.skip(box);
        } else if (box.isOneOf({"mdia", "minf", "stbl"})) {
            walker.enter(box);
        } else if (box.is("stsd")) {
            gpsOffset = LuTrackProbes::probeAudioGpsOffset(file, box);
            walker.skip(box);
        } else if (box.is("stco")) {
            result = LuFreeGpsDecoder::readFreeGpsChunks(file, box, gpsOffset, out);
            return;
        } else {
            return;
        }
    }
}
}

int LuFreeGpsDecoder::readFreeGpsChunks(const LuVideoFile &file, const LuBox &stco, int gpsOffset, LuTrackOutput &out)
{
    LuTrackWriter writer(out);
    if (!writer.open())
        return -1;
    LuTableReader chunks = LuTableReader::chunkOffsets(file, stco);

    qint64 offset = gpsOffset; // doubled on every missing signature
    chunks.setLookahead([&offset](const uchar *entry, qint64 &at, qint64 &length) {
        const qint64 p = qint64(LuBytes::be32(entry)) + offset;
        at = p + 4;
        length = 12 + RecordBytes;
        return p >= 0 && p % Alignment == 0;
    });
    // The signature (12 bytes from p + 4) and the record (from p + 16) are
    // adjacent: one read takes both.
    uchar buffer[12 + RecordBytes];
    uchar record[RecordBytes];
    while (const uchar *entry = chunks.next()) {
        if (offset > file.size() || offset < LowestUsefulOffset)
            break;
        const qint64 c = LuBytes::be32(entry);
        const qint64 p = c + offset;
        if (p < 0 || p % Alignment != 0)
            continue;
        const qint64 wanted = file.available(p + 4, sizeof buffer);
        if (wanted < 12)
            continue; // the signature lies beyond the end of the file
        if (file.readAt(p + 4, buffer, wanted) != wanted)
            break;
        const uchar *rec = nullptr;
        if (std::memcmp(buffer, "free", 4) == 0 && std::memcmp(buffer + 4, "GPS", 3) == 0) {
            if (wanted < qint64(sizeof buffer))
                continue; // the record runs past the end of the file
            rec = buffer + 12;
        } else {
            LuPrintSink::print("did not find freeGPS pos, will double gpsoffset\n");
            offset *= 2;
            const qint64 at = c + offset + 16;
            if (!file.contains(at, RecordBytes))
                continue;
            if (!file.readExact(at, record, RecordBytes))
                break;
            rec = record;
        }
        LuRmcInfo r = LuRmcInfo::fromBytes(rec + 32);
        if (!(r.year >= 1 && r.year <= 2999 && r.month >= 1 && r.month <= 12))
            continue;
        r.foldFullYear();
        r.applyZeroPositionRule();
        writer.write(LuTrackLine::TwoDigitYear, r.toFix());
    }
    const bool written = writer.close() && writer.lines() > 0;
    return written ? 0 : -1;
}

int LuFreeGpsDecoder::procFreeGpsVideoFile(const char *path, LuTrackOutput &out)
{
    LuVideoFile file(path);
    if (!file.isOpen())
        return -1;
    int result = -1;
    LuPrintSink::print("Filesize:%lld\n", static_cast<long long>(file.size()));

    LuBox slots[2];
    int filled = 0;
    LuBoxWalker walker(file, 0, file.size());
    LuBox box;
    while (walker.next(box)) {
        LuPrintSink::print("atom is '%s'\n", box.type);
        if (box.isOneOf({"ftyp", "frea", "mdat", "mvhd", "udta", "tkhd", "skip"})) {
            walker.skip(box);
        } else if (box.is("moov")) {
            walker.enter(box);
        } else if (box.is("trak")) {
            slots[filled++] = box;
            walker.skip(box);
            if (filled == 2)
                break;
        } else {
            break;
        }
    }

    int gpsOffset = 0;
    for (int i = 0; i < filled; ++i)
        walkTrack(file, slots[i], gpsOffset, result, out);
    return result;
}
