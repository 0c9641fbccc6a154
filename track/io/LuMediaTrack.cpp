/*
 * Walks the top-level boxes with 64-bit sizes honoured, entering only moov, to collect each trak's
 * handler, sample format, time scale and sample-table boxes, or the movie header's creation time.
 * readTrack runs a second walker bounded by the trak box, descends through mdia, minf and stbl,
 * and records where the tables lie for the sample reader.
 */
#include "LuMediaTrack.h"

#include "LuBoxWalker.h"
#include "LuBytes.h"
#include "LuVideoFile.h"

#include <cstring>

namespace {
const size_t MaxTracks = 64;

void readTrack(const LuVideoFile &file, const LuBox &trak, LuMediaTrack &t)
{
    LuBoxWalker walker(file, trak.payload(), trak.end(), LuBoxWalker::HonourLargeSize);
    LuBox box;
    while (walker.next(box)) {
        if (box.isOneOf({"mdia", "minf", "stbl"})) {
            walker.enter(box);
            continue;
        }
        uchar head[16];
        // The first 16 payload bytes serve three boxes: hdlr's handler type follows version, flags
        // and a 32-bit field at 8; mdhd version 0 has its scale at 12 after two 32-bit times;
        // stsd's first format sits at 12 after the entry count and the entry's size.
        const bool has16 = box.end() - box.payload() >= 16 && file.readExact(box.payload(), head, 16);
        if (box.is("hdlr") && has16) {
            std::memcpy(t.handler, head + 8, 4);
        } else if (box.is("mdhd") && has16) {
            // Version 1 has 64-bit times before the scale.
            if (head[0] == 1) {
                uchar scale[4];
                // In version 1, the four bytes of version and flags plus two 64-bit times put the
                // scale at 20.
                if (box.end() - box.payload() >= 24 && file.readExact(box.payload() + 20, scale, 4))
                    t.timeScale = LuBytes::be32(scale);
            } else {
                t.timeScale = LuBytes::be32(head + 12);
            }
        } else if (box.is("stsd")) {
            t.stsd = box;
            if (has16)
                std::memcpy(t.format, head + 12, 4);
        } else if (box.is("stsz")) {
            t.stsz = box;
        } else if (box.is("stsc")) {
            t.stsc = box;
        } else if (box.is("stco") || box.is("co64")) {
            t.chunkOffsets = box;
            t.largeOffsets = box.is("co64");
        } else if (box.is("stts")) {
            t.stts = box;
        }
        walker.skip(box);
    }
    // A table cut short by the end of the file is read as far as it goes.
    for (char *text : {t.handler, t.format})
        for (int i = 0; i < 4; ++i)
            if (text[i] == '\0')
                text[i] = ' ';
}
}

std::vector<LuMediaTrack> LuMediaTrack::all(const LuVideoFile &file)
{
    std::vector<LuMediaTrack> tracks;
    LuBoxWalker walker(file, 0, file.size(), LuBoxWalker::HonourLargeSize);
    LuBox box;
    while (walker.next(box)) {
        if (box.is("moov")) {
            walker.enter(box);
            continue;
        }
        // Tracks past MaxTracks are skipped like any other box, so the walk still reaches the end
        // of moov.
        if (box.is("trak") && tracks.size() < MaxTracks) {
            LuMediaTrack t;
            readTrack(file, box, t);
            tracks.push_back(t);
        }
        walker.skip(box);
    }
    return tracks;
}

bool LuMediaTrack::creationTime(const LuVideoFile &file, qint64 &seconds)
{
    // Seconds from 1904 to 1970.
    const qint64 Epoch1904 = qint64(66 * 365 + 17) * 24 * 3600;
    LuBoxWalker walker(file, 0, file.size(), LuBoxWalker::HonourLargeSize);
    LuBox box;
    while (walker.next(box)) {
        if (box.is("moov")) {
            walker.enter(box);
            continue;
        }
        if (box.is("mvhd")) {
            uchar h[12];
            if (box.end() - box.payload() < 12 || !file.readExact(box.payload(), h, sizeof h))
                return false;
            // Version 1 holds a 64-bit creation time right after version and flags, version 0 a
            // 32-bit one, both counted in seconds from 1904.
            const quint64 raw = h[0] == 1 ? LuBytes::be64(h + 4) : LuBytes::be32(h + 4);
            // A zero time, or one above 2^40 seconds, is read as absent.
            if (raw == 0 || raw > quint64(1) << 40)
                return false;
            // Epoch1904 is 66 years of 365 days plus the 17 leap days between 1904 and 1970.
            seconds = qint64(raw) - Epoch1904;
            return true;
        }
        walker.skip(box);
    }
    return false;
}
