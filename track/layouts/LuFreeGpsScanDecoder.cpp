#include "LuFreeGpsScanDecoder.h"

#include "LuBoxWalker.h"
#include "LuBytes.h"
#include "LuFreeGpsRingBuffer.h"
#include "LuFreeGpsScanBlock.h"
#include "LuMediaTrack.h"
#include "LuPrintSink.h"
#include "LuSampleReader.h"
#include "LuTrackLine.h"
#include "LuTrackWriter.h"
#include "LuVideoFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// exiftool's step, and how far it looks for the first block.
const qint64 Step = 0x8000;
const qint64 FirstBlockWithin = 20000000;
const int SignatureBytes = 12;
// Sample tables beyond this many samples are not followed (the samples
// after them are searched like the rest).
const qint64 MaxSamples = qint64(1) << 22; // an hour at 60 frames a second is 216,000
const qint64 ReadAhead = 64 * 1024;
// A ring buffer is read from at most this much of its block: a recorder's
// is 32 KiB; a claimed size of gigabytes would only cost memory.
const qint64 MaxRingBytes = 4 * 1024 * 1024;

struct Range {
    qint64 begin, end;
};

// The media data as exiftool knows it: the last top-level "mdat" box (one
// of size 0 runs to the end of the file).
bool mediaData(const LuVideoFile &file, qint64 &begin, qint64 &size)
{
    LuBoxWalker walker(file, 0, file.size(), LuBoxWalker::HonourLargeSize);
    LuBox box;
    bool found = false;
    while (walker.next(box)) {
        if (box.is("mdat")) {
            begin = box.payload();
            size = box.size - box.headerSize;
            found = true;
        }
        walker.skip(box);
    }
    uchar head[8];
    if (file.readExact(walker.position(), head, sizeof head) && LuBytes::be32(head) == 0 &&
        std::memcmp(head + 4, "mdat", 4) == 0) {
        begin = walker.position() + 8;
        size = file.size() - begin;
        found = true;
    }
    return found;
}

// The bytes of [begin, begin + size) that no video or sound sample holds,
// relative to `begin`, in order.
std::vector<Range> gaps(const LuVideoFile &file, qint64 begin, qint64 size)
{
    std::vector<Range> samples;
    qint64 budget = MaxSamples;
    for (const LuMediaTrack &track : LuMediaTrack::all(file)) {
        if (!(track.hasSamples() && (std::memcmp(track.handler, "vide", 4) == 0 || std::memcmp(track.handler, "soun", 4) == 0)))
            continue;
        LuSampleReader reader(file, track);
        qint64 offset = 0, length = 0;
        while (budget-- > 0 && reader.next(offset, length)) {
            if (length <= 0)
                continue;
            // Samples one after the other (a chunk) make one range.
            if (!samples.empty() && samples.back().end == offset)
                samples.back().end = offset + length;
            else
                samples.push_back({offset, offset + length});
        }
    }
    std::sort(samples.begin(), samples.end(), [](const Range &a, const Range &b) { return a.begin < b.begin; });
    std::vector<Range> out;
    qint64 at = 0; // relative to begin
    for (const Range &s : samples) {
        const qint64 from = qBound<qint64>(0, s.begin - begin, size), to = qBound<qint64>(0, s.end - begin, size);
        if (from > at)
            out.push_back({at, from});
        at = qMax(at, to);
    }
    if (at < size)
        out.push_back({at, size});
    return out;
}

// The bytes of the media data, read as the scan asks for them: a window
// that reads ahead when the scan moves through it.
class Window
{
public:
    Window(const LuVideoFile &file, qint64 base)
        : m_file(file)
        , m_base(base)
    {
    }
    // [from, to) relative to the base, or fewer bytes at the end of the
    // file: how many are in `*data`.
    qint64 view(qint64 from, qint64 to, const uchar **data)
    {
        if (!(from >= m_begin && to <= m_end)) {
            qint64 want = to - from;
            if (from >= m_begin && from < m_end)
                want = qMax(want, ReadAhead);
            m_bytes.resize(size_t(want));
            m_begin = from;
            m_end = from + qMax<qint64>(0, m_file.readAt(m_base + from, m_bytes.data(), want));
        }
        *data = m_bytes.data() + (from - m_begin);
        return qBound<qint64>(0, m_end - from, to - from);
    }

private:
    const LuVideoFile &m_file;
    const qint64 m_base;
    std::vector<uchar> m_bytes;
    qint64 m_begin = 0, m_end = 0;
};

class Scan
{
public:
    Scan(const LuVideoFile &file, qint64 base, std::vector<Range> gaps)
        : m_window(file, base)
        , m_gaps(std::move(gaps))
    {
    }

    // The first signature lying whole in [from, to) and in one gap, or -1.
    // `from` never goes back between calls.
    qint64 first(qint64 from, qint64 to)
    {
        while (m_gap < m_gaps.size() && m_gaps[m_gap].end <= from)
            ++m_gap;
        for (size_t g = m_gap; g < m_gaps.size() && m_gaps[g].begin < to; ++g) {
            const qint64 hi = qMin(to, m_gaps[g].end);
            qint64 lo = qMax(from, m_gaps[g].begin);
            // Small reads first: a block usually starts where its gap does.
            for (qint64 span = 256; lo + SignatureBytes <= hi; span = qMin(span * 8, ReadAhead)) {
                const qint64 end = qMin(hi, lo + span);
                const uchar *p = nullptr;
                const qint64 n = m_window.view(lo, end, &p);
                for (qint64 i = 0; i + SignatureBytes <= n; ++i) {
                    const void *hit = std::memchr(p + i, 'f', size_t(n - i));
                    if (!hit)
                        break;
                    i = static_cast<const uchar *>(hit) - p;
                    if (i >= 4 && i + 8 <= n && p[i - 4] == 0 && p[i - 1] == 0 && std::memcmp(p + i, "freeGPS ", 8) == 0)
                        return lo + i - 4;
                }
                if (n < end - lo)
                    return -1; // the file ends here
                lo = end - (SignatureBytes - 1);
            }
        }
        return -1;
    }

    qint64 view(qint64 from, qint64 to, const uchar **data) { return m_window.view(from, to, data); }

private:
    Window m_window;
    std::vector<Range> m_gaps;
    size_t m_gap = 0;
};
}

int LuFreeGpsScanDecoder::procFreeGpsScan(const char *path, LuTrackOutput &out)
{
    LuVideoFile file(path);
    if (!file.isOpen())
        return -1;
    qint64 base = 0, dataLength = 0;
    if (!mediaData(file, base, dataLength) || dataLength < Step)
        return -1;
    LuPrintSink::print("scanning 'mdat' at %lld (%lld bytes) for freeGPS blocks\n", base, dataLength);
    Scan scan(file, base, gaps(file, base, dataLength));
    const qint64 inFile = file.size() - base;

    LuTrackWriter writer(out);
    writer.openOnFirstLine();
    // [pos, end): what exiftool holds of the media data and has not yet
    // searched or skipped; `end` is where its next read starts.
    qint64 pos = 0, end = 0;
    bool found = false;
    LuFreeGpsRingBuffer ring;
    std::vector<LuTrackFix> ringFixes;
    while (pos + Step <= dataLength) {
        const qint64 got = qMin(Step, inFile - end);
        if (got <= 0)
            break;
        end += got;
        if (end - pos < Step)
            break;
        const qint64 at = scan.first(pos, end);
        if (at < 0) {
            pos = end - SignatureBytes;
            if (!found && pos >= FirstBlockWithin)
                break;
            continue;
        }
        found = true;
        const uchar *head = nullptr;
        if (scan.view(at, at + 4, &head) < 4)
            break;
        qint64 length = LuBytes::be32(head);
        if (length < SignatureBytes) {
            length = SignatureBytes;
        } else {
            if (at + length > end) {
                if (inFile - end < at + length - end)
                    break; // the block runs past the end of the file
                end = at + length;
            }
            const qint64 available = qMin(end - at, LuFreeGpsScanBlock::MaxFormBytes);
            qint64 n = scan.view(at, at + available, &head);
            LuTrackFix f;
            if (n == available && LuFreeGpsRingBuffer::matches(head, n)) {
                const qint64 whole = qMin(length, MaxRingBytes);
                n = scan.view(at, at + whole, &head);
                ringFixes.clear();
                ring.decode(head, n, ringFixes);
                for (const LuTrackFix &fix : ringFixes)
                    writer.write(LuTrackLine::FourDigitYear, fix);
            } else if (n == available && LuFreeGpsScanBlock::decode(head, n, length, f)) {
                writer.write(LuTrackLine::FourDigitYear, f);
            }
        }
        pos = at + length;
    }
    return writer.close() && writer.lines() > 0 ? 0 : -1;
}
