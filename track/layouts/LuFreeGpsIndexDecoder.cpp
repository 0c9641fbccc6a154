/*
 * Finds the first "moov" box, then the first "gps " box inside it, and decodes each block its
 * index points at with LuFreeGpsBlock. It writes one four-digit-year line for each block that
 * gives a fix or a no-fix time. The index payload starts with an 8-byte header whose second
 * big-endian word is the entry count, and each 8-byte entry holds a big-endian block position and
 * size.
 */
#include "LuFreeGpsIndexDecoder.h"

#include "LuBoxWalker.h"
#include "LuBytes.h"
#include "LuFreeGpsBlock.h"
#include "LuPrintSink.h"
#include "LuTableReader.h"
#include "LuTrackLine.h"
#include "LuTrackWriter.h"
#include "LuVideoFile.h"

#include <vector>

namespace {
// Blocks are a few hundred bytes; a larger claimed size is read only this far
// (every form lies in the first 0x101 + 18 bytes).
const qint64 MaxBlockBytes = 4096;

int decodeIndex(const LuVideoFile &file, const LuBox &gps, LuTrackOutput &out)
{
    uchar head[8];
    if (gps.end() - gps.payload() < 8 || !file.readExact(gps.payload(), head, sizeof head))
        return -1;
    LuTrackWriter writer(out);
    writer.openOnFirstLine();
    // The entries start after the header, and the count comes from head + 4.
    LuTableReader entries(file, gps.payload() + 8, gps.end(), LuBytes::be32(head + 4), 8);
    entries.setLookahead([](const uchar *entry, qint64 &offset, qint64 &length) {
        offset = LuBytes::be32(entry);
        // The lookahead gets the same position and capped size that the loop reads.
        length = qMin<qint64>(LuBytes::be32(entry + 4), MaxBlockBytes);
        return true;
    });
    std::vector<uchar> block(MaxBlockBytes);
    while (const uchar *entry = entries.next()) {
        const qint64 at = LuBytes::be32(entry);
        // Sizes above 4096 are cut to MaxBlockBytes, which covers every form.
        const qint64 size = qMin<qint64>(LuBytes::be32(entry + 4), MaxBlockBytes);
        // A block that does not lie whole in the file is not read.
        if (!file.contains(at, LuBytes::be32(entry + 4)) || !file.readExact(at, block.data(), size))
            continue;
        LuTrackFix f;
        if (LuFreeGpsBlock::decode(block.data(), size, f) != LuFreeGpsBlock::Nothing)
            writer.write(LuTrackLine::FourDigitYear, f);
    }
    // The result is -1 when the writer fails to close or no block decoded.
    return writer.close() && writer.lines() > 0 ? 0 : -1;
}
}

int LuFreeGpsIndexDecoder::procFreeGpsIndex(const char *path, LuTrackOutput &out)
{
    LuVideoFile file(path);
    if (!file.isOpen())
        return -1;
    LuBoxWalker walker(file, 0, file.size(), LuBoxWalker::HonourLargeSize);
    LuBox box;
    bool inMoov = false;
    while (walker.next(box)) {
        // Only the first "moov" is entered, and every other box is skipped; with no "gps " box the
        // result is -1.
        if (box.is("moov") && !inMoov) {
            inMoov = true;
            walker.enter(box);
            continue;
        }
        if (inMoov && box.is("gps ")) {
            LuPrintSink::print("gps index of freeGPS blocks at %lld\n", static_cast<long long>(box.offset));
            return decodeIndex(file, box, out);
        }
        walker.skip(box);
    }
    return -1;
}
