/*
 * Finds a GPS log kept as text in a top-level box and writes it as a track. eachTopLevelBox passes
 * each top-level box to one decoder until it returns 0. decodeFreeBox takes the first "gps " and
 * "3gf " children of a qualifying "free" box plus its "sttm" start time, while decodeUdat takes a
 * "udat" box whole. writeLog streams the text through feedText into an LuNmeaLog, whose sink
 * converts each fix, adds G values from the acceleration records and writes it.
 */
#include "LuNmeaLogDecoder.h"

#include "LuBoxWalker.h"
#include "LuBytes.h"
#include "LuNmeaLog.h"
#include "LuPrintSink.h"
#include "LuTableReader.h"
#include "LuTrackWriter.h"
#include "LuVideoFile.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
const qint64 BlockBytes = 64 * 1024;
const int AccelerationBytes = 10;

// Feeds the text of [begin, end) line by line; a line longer than a block
// is cut at the block's end.
void feedText(const LuVideoFile &file, qint64 begin, qint64 end, LuNmeaLog &log)
{
    // The buffer is one block, or the box size when that is smaller, and never less than one byte,
    // so an empty box never gets an empty vector.
    std::vector<char> block(size_t(qMin<qint64>(BlockBytes, qMax<qint64>(end - begin, 1))));
    size_t kept = 0; // the start of a line carried over from the last block
    for (qint64 at = begin; at < end;) {
        // Each read fills only the space after the carried-over line start and never reads past
        // the box end.
        const qint64 wanted = qMin<qint64>(qint64(block.size() - kept), end - at);
        const qint64 got = file.readAt(at, block.data() + kept, wanted);
        if (got <= 0)
            break;
        at += got;
        const size_t fill = kept + size_t(got);
        size_t lineStart = 0;
        for (size_t i = 0; i < fill; ++i) {
            // A CR LF pair ends the line at the CR and then feeds an empty line at the LF, in
            // which LuNmeaLog finds nothing.
            if (block[i] == '\n' || block[i] == '\r') {
                log.feed(block.data() + lineStart, i - lineStart);
                lineStart = i + 1;
            }
        }
        kept = fill - lineStart;
        // A line that fills the whole buffer is fed as it is, and its rest starts a new line: a
        // 70000-byte line becomes lines of 65536 and 4464 bytes.
        if (kept == block.size()) {
            log.feed(block.data(), kept);
            kept = 0;
        } else if (kept > 0) {
            std::memmove(block.data(), block.data() + lineStart, kept);
        }
    }
    // Text after the last line end is fed as a final line before finish hands out what is pending.
    if (kept > 0)
        log.feed(block.data(), kept);
    log.finish();
}

// The acceleration records of a "3gf " box, walked forward as the fixes come.
class Accelerations
{
public:
    Accelerations(const LuVideoFile &file, const LuBox *box)
        : m_records(file, box ? box->payload() : 0, box ? box->end() : 0, box ? 0xffffffffu : 0u, AccelerationBytes)
    {
        advance();
    }

    // The record at or before `timeCode` (ms from the start), if any.
    bool at(qint64 timeCode, LuTrackFix &f)
    {
        // The reader only moves forward, so time codes must come in non-decreasing order; an
        // earlier one than the current record gives false.
        while (m_hasNext && m_nextTime <= timeCode) {
            m_current = m_next;
            m_hasCurrent = true;
            advance();
        }
        if (!m_hasCurrent || currentTime() > timeCode)
            return false;
        // Tenths of g.
        f.setG(qint16(LuBytes::be16(m_current.data() + 4)) / 10.0, qint16(LuBytes::be16(m_current.data() + 6)) / 10.0,
               qint16(LuBytes::be16(m_current.data() + 8)) / 10.0);
        return true;
    }

private:
    qint64 currentTime() const { return LuBytes::be32(m_current.data()); }
    void advance()
    {
        const uchar *r = m_records.next();
        m_hasNext = r && LuBytes::be32(r) != 0xffffffffu; // the end mark
        if (m_hasNext) {
            std::memcpy(m_next.data(), r, AccelerationBytes);
            m_nextTime = LuBytes::be32(r);
        }
    }

    LuTableReader m_records;
    std::array<uchar, AccelerationBytes> m_current{};
    std::array<uchar, AccelerationBytes> m_next{};
    qint64 m_nextTime = 0;
    bool m_hasCurrent = false;
    bool m_hasNext = false;
};

// A free box qualifies only when its payload starts like a child box header, with the top two size
// bytes zero and one of the listed types.
bool isLogFreeBox(const LuVideoFile &file, const LuBox &box)
{
    uchar head[8];
    if (box.end() - box.payload() < 8 || !file.readExact(box.payload(), head, sizeof head))
        return false;
    if (head[0] != 0 || head[1] != 0)
        return false;
    for (const char *type : {"cprt", "sttm", "ptnm", "ptrh", "thum", "gps ", "3gf "})
        if (std::memcmp(head + 4, type, 4) == 0)
            return true;
    return false;
}

int writeLog(const LuVideoFile &file, const LuBox &text, const LuBox *accelerations, qint64 startTime, LuTrackOutput &out)
{
    LuTrackWriter writer(out);
    writer.openOnFirstLine();
    Accelerations g(file, accelerations);
    LuNmeaLog log([&](const LuNmeaLog::Fix &n) {
        LuTrackFix f = LuNmeaLog::trackFix(n);
        // G values are added only when both the sttm start and the sentence's time code are known:
        // time code 125000 with start 120000 looks up the record at or before 5000.
        if (startTime >= 0 && n.timeCode >= 0)
            g.at(n.timeCode - startTime, f);
        writer.write(LuTrackLine::FourDigitYear, f);
    });
    feedText(file, text.payload(), text.end(), log);
    // A log that gives no line counts as failure, so eachTopLevelBox goes on to the next top-level
    // box.
    return writer.close() && writer.lines() > 0 ? 0 : -1;
}
}

namespace {
// Hands each top-level box to `decode` until it gives a track (0).
template <typename Decode>
int eachTopLevelBox(const char *path, Decode decode, LuTrackOutput &out)
{
    LuVideoFile file(path);
    if (!file.isOpen())
        return -1;
    LuBoxWalker top(file, 0, file.size(), LuBoxWalker::HonourLargeSize);
    LuBox box;
    while (top.next(box)) {
        if (decode(file, box, out) == 0)
            return 0;
        top.skip(box);
    }
    return -1;
}

int decodeFreeBox(const LuVideoFile &file, const LuBox &box, LuTrackOutput &out)
{
    if (!box.is("free") || !isLogFreeBox(file, box))
        return -1;
    LuPrintSink::print("log free box at %lld\n", static_cast<long long>(box.offset));
    LuBox text, accelerations;
    bool hasText = false, hasAccelerations = false;
    qint64 startTime = -1;
    LuBoxWalker children(file, box.payload(), box.end(), LuBoxWalker::HonourLargeSize);
    LuBox child;
    while (children.next(child)) {
        // Only the first "gps " and "3gf " children count, whereas for "sttm" the last readable
        // one wins.
        if (child.is("gps ") && !hasText) {
            text = child;
            hasText = true;
        } else if (child.is("3gf ") && !hasAccelerations) {
            accelerations = child;
            hasAccelerations = true;
        } else if (child.is("sttm")) {
            uchar t[8];
            if (child.end() - child.payload() >= 8 && file.readExact(child.payload(), t, 8))
                startTime = qint64(LuBytes::be64(t) & 0x7fffffffffffffffull);
        }
        children.skip(child);
    }
    return hasText ? writeLog(file, text, hasAccelerations ? &accelerations : nullptr, startTime, out) : -1;
}

int decodeUdat(const LuVideoFile &file, const LuBox &box, LuTrackOutput &out)
{
    if (!box.is("udat"))
        return -1;
    LuPrintSink::print("udat box at %lld\n", static_cast<long long>(box.offset));
    return writeLog(file, box, nullptr, -1, out);
}
}

int LuNmeaLogDecoder::procFreeBoxLog(const char *path, LuTrackOutput &out)
{
    return eachTopLevelBox(path, decodeFreeBox, out);
}

int LuNmeaLogDecoder::procUdatLog(const char *path, LuTrackOutput &out)
{
    return eachTopLevelBox(path, decodeUdat, out);
}
