#include "LuGps0Decoder.h"

#include "LuBoxWalker.h"
#include "LuJumpFilter.h"
#include "LuPrintSink.h"
#include "LuRmcInfo.h"
#include "LuTableReader.h"
#include "LuTrackWriter.h"
#include "LuVideoFile.h"

namespace {
bool plausibleDate(const LuRmcInfo &r)
{
    return quint32(r.year) <= 3000 && r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= 31;
}

int decodeGps0(const LuVideoFile &file, const LuBox &box, LuTrackOutput &out)
{
    LuTrackWriter writer(out);
    if (!writer.open())
        return -1;
    // Only records lying whole inside the box (itself inside the file) are read.
    const qint64 first = box.offset + 8;
    const quint64 count = quint64(box.size - 8) / LuRmcInfo::Size;
    LuTableReader records(file, first, box.end(), count > 0xffffffffu ? 0xffffffffu : quint32(count),
                          LuRmcInfo::Size);
    LuJumpFilter filter;
    while (const uchar *bytes = records.next()) {
        LuRmcInfo r = LuRmcInfo::fromBytes(bytes);
        if (!plausibleDate(r))
            continue;
        r.applyLetterRule();
        r.applyZeroPositionRule();
        // Before the jump filter: a record off the globe would become the
        // reference that later fixes are measured against.
        if (!r.positionInRange())
            continue;
        writer.write(LuTrackLine::TwoDigitYear, filter.pass(r).toFix());
    }
    // A box without one valid record still gives an (empty) track.
    return writer.close() ? 0 : -1;
}
}

int LuGps0Decoder::procGps0VideoFile(const char *path, LuTrackOutput &out)
{
    LuVideoFile file(path);
    if (!file.isOpen())
        return -1;
    LuPrintSink::print("Filesize:%lld\n", static_cast<long long>(file.size()));
    LuBoxWalker walker(file, 0, file.size());
    LuBox box;
    while (walker.next(box)) {
        LuPrintSink::print("atom is '%s'\n", box.type);
        if (box.isOneOf({"ftyp", "frea", "mdat", "mvhd", "udta", "tkhd", "skip", "trak", "IDIT", "gpsa", "gsea"})) {
            walker.skip(box);
        } else if (box.is("moov")) {
            LuPrintSink::print("moov size is %lld", static_cast<long long>(box.size));
            walker.enter(box);
        } else if (box.is("gps0")) {
            return decodeGps0(file, box, out);
        } else {
            return -1;
        }
    }
    return -1;
}
