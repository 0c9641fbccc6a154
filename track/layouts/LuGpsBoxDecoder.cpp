#include "LuGpsBoxDecoder.h"

#include "LuBoxWalker.h"
#include "LuBytes.h"
#include "LuJumpFilter.h"
#include "LuPrintSink.h"
#include "LuRmcInfo.h"
#include "LuTableReader.h"
#include "LuHaisiDecoder.h"
#include "LuTrackProbes.h"
#include "LuTrackWriter.h"
#include "LuVideoFile.h"

namespace {
const int OldWidth = 112; // 32 unused bytes and an RMCINFO
const int NewWidth = 80; // an RMCINFO
const int OldStatusAt = 32 + 24;

bool isStatus(uchar c)
{
    return c == 'V' || c == 'A';
}

// The track walk of one "trak" slot: ends at its "stco" (decoded as 716-byte
// chunks), at a video track's "tkhd", or at the first unknown box.
int walkTrackForHaisi(const LuVideoFile &file, const LuBox &trak, LuTrackOutput &out)
{
    int result = -1;
    LuBoxWalker walker(file, trak.payload(), trak.end());
    LuBox box;
    while (walker.next(box)) {
        LuPrintSink::print("atom '%s'\n", box.type);
        if (box.isOneOf({"mdhd", "stts", "hdlr", "dinf", "smhd", "stsc", "stsz", "edts", "vmhd", "gmhd", "stsd"})) {
            walker.skip(box);
        } else if (box.is("tkhd")) {
            if (LuTrackProbes::probeFrameSize(file, box))
                break; // a video track
            walker.skip(box);
        } else if (box.isOneOf({"mdia", "minf", "stbl"})) {
            walker.enter(box);
        } else if (box.is("stco")) {
            result = LuHaisiDecoder::readHaisiChunks(file, box, out);
            break;
        } else {
            break;
        }
    }
    return result;
}
}

int LuGpsBoxDecoder::readGpsIndexBox(const LuVideoFile &file, const LuBox &gpsBox, LuTrackOutput &out)
{
    LuTrackWriter writer(out);
    if (!writer.open())
        return -1;
    const qint64 payload = gpsBox.payload();
    uchar head[8];
    if (gpsBox.end() - payload < 8 || !file.readExact(payload, head, sizeof head)) {
        writer.close();
        return -1;
    }
    const qint32 version = qint32(LuBytes::be32(head));
    const qint32 count = qint32(LuBytes::be32(head + 4));
    LuPrintSink::print("version is %d(%x), gps count is %d\n", version, unsigned(version), count);

    // Entries of 8 bytes (a big-endian file position and 4 unused bytes),
    // only as many as the box really holds.
    LuTableReader entries(file, payload + 8, gpsBox.end(), count > 0 ? quint32(count) : 0u, 8);
    int width = OldWidth;
    entries.setLookahead([&width](const uchar *entry, qint64 &offset, qint64 &length) {
        offset = qint64(LuBytes::be32(entry)) + 16;
        length = width;
        return true;
    });
    LuJumpFilter filter;
    uchar record[OldWidth];
    while (const uchar *entry = entries.next()) {
        const qint64 at = qint64(LuBytes::be32(entry)) + 16;
        const qint64 wanted = file.available(at, width);
        if (file.readAt(at, record, wanted) != wanted)
            break; // a read that came back short inside the file: stop cleanly
        const uchar *rmc = nullptr;
        if (width == OldWidth) {
            if (wanted <= OldStatusAt)
                continue; // beyond the end of the file: not decoded
            if (isStatus(record[OldStatusAt])) {
                if (wanted < OldWidth)
                    continue; // the record runs past the end of the file
                rmc = record + 32;
            } else {
                // The newer 80-byte layout: this entry and all that follow.
                width = NewWidth;
            }
        }
        if (width == NewWidth) {
            if (wanted < NewWidth)
                continue;
            rmc = record;
        }
        LuRmcInfo r = LuRmcInfo::fromBytes(rmc);
        r.foldFullYear();
        if (!isStatus(uchar(r.status)))
            continue;
        r.applyLetterRule();
        r.applyZeroPositionRule();
        // Before the jump filter: a record off the globe would become the
        // reference that later fixes are measured against.
        if (!r.positionInRange())
            continue;
        writer.write(LuTrackLine::TwoDigitYear, filter.pass(r).toFix());
    }
    LuPrintSink::print("is %s gps info\n", width == OldWidth ? "old" : "new");
    const bool written = writer.close() && writer.lines() > 0;
    return written ? 0 : -1;
}

int LuGpsBoxDecoder::procGpsBoxVideoFile(const char *path, LuTrackOutput &out)
{
    LuVideoFile file(path);
    if (!file.isOpen())
        return -1;
    int result = -1;
    LuPrintSink::print("Filesize:%lld\n", static_cast<long long>(file.size()));

    LuBox slots[4];
    int filled = 0;
    LuBoxWalker walker(file, 0, file.size(), LuBoxWalker::HonourLargeSize);
    LuBox box;
    while (walker.next(box)) {
        LuPrintSink::print("atom '%s'\n", box.type);
        if (box.headerSize == 16)
            LuPrintSink::print("atom size is 1, get it from largesize is %lld\n", static_cast<long long>(box.size));
        bool last = false;
        if (box.isOneOf({"ftyp", "frea", "mdat", "mvhd", "udta", "skip"})) {
            walker.skip(box);
        } else if (box.is("trak")) {
            slots[filled++] = box;
            walker.skip(box);
            last = filled == 4;
        } else if (box.is("moov")) {
            LuPrintSink::print("=======did find 'moov', offset 8 byte to find 'mvhd'=======\n");
            walker.enter(box);
        } else if (box.is("gps ")) {
            LuPrintSink::print("gps buffer size is %lld\n", static_cast<long long>(box.size));
            result = readGpsIndexBox(file, box, out);
            if (result >= 0)
                return result;
            last = true;
        } else {
            break;
        }
        LuPrintSink::print("%s size is %lld total %lld\n", box.type, static_cast<long long>(box.size),
                           static_cast<long long>(walker.position()));
        if (last)
            break;
    }

    for (int i = 0; i < filled && result < 0; ++i)
        result = walkTrackForHaisi(file, slots[i], out);
    return result;
}
