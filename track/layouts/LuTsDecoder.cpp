/*
 * Scans a transport stream in 188-byte packets, read 512 packets at a time, and writes one track
 * line for each packet starting 0x47 0x43 0x00 whose record at byte 10 has status 'A' or 'V'. The
 * writer is opened before the scan, so the track file exists even when no line is written. The
 * result is 0 once a line was written, -1 otherwise or when closing fails.
 */
#include "LuTsDecoder.h"

#include "LuPrintSink.h"
#include "LuRmcInfo.h"
#include "LuTrackOutput.h"
#include "LuTrackWriter.h"
#include "LuVideoFile.h"

#include <vector>

namespace {
const int PacketBytes = 188;
const int RecordAt = 10;
const qint64 BlockBytes = PacketBytes * 512; // packets are read in blocks
}

int LuTsDecoder::procTsVideoFile(const char *path, LuTrackOutput &out)
{
    LuVideoFile file(path);
    if (!file.isOpen())
        return -1;
    file.adviseSequential();
    LuTrackWriter writer(out);
    if (!writer.open())
        return -1;
    int result = -1;
    LuPrintSink::print("Filesize:%lld\n", static_cast<long long>(file.size()));

    // The smaller of one block and the file size, at least one byte.
    std::vector<uchar> block(size_t(qMin<qint64>(BlockBytes, qMax<qint64>(file.size(), 1))));
    for (qint64 blockAt = 0; blockAt < file.size(); blockAt += BlockBytes) {
        const qint64 wanted = file.available(blockAt, qint64(block.size()));
        if (file.readAt(blockAt, block.data(), wanted) != wanted)
            break;
        // Packets are taken from offset 0 in 188-byte steps, with no search for the sync byte.
        for (qint64 at = 0; at < wanted; at += PacketBytes) {
            const uchar *packet = block.data() + at;
            // The last packet of the file may be short.
            const qint64 length = qMin<qint64>(PacketBytes, wanted - at);
            if (length < 3 || packet[0] != 0x47 || packet[1] != 0x43 || packet[2] != 0x00)
                continue;
            LuPrintSink::print("(%d)----%x-%x-%x\n", out.nextTsPacket(), packet[0], packet[1],
                               packet[2]);
            if (length < RecordAt + LuRmcInfo::Size)
                continue; // the file ends inside the record
            LuRmcInfo r = LuRmcInfo::fromBytes(packet + RecordAt);
            if (r.status != 'V' && r.status != 'A')
                continue;
            r.applyZeroPositionRule();
            writer.write(LuTrackLine::TransportStream, r.toFix());
            result = 0;
        }
    }
    LuPrintSink::print("prase ts end...\n");
    if (!writer.close())
        result = -1;
    return result;
}
