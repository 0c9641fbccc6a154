#include "LuTsTimes.h"

#include "LuVideoFile.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int kPacketBytes = 188;
constexpr quint64 kClockWrap = quint64(1) << 33;
constexpr quint32 kProgramClock = 0x10000; // a key apart from every PID
constexpr int kSyncRun = 3; // packets in step that make a stream

struct Layout {
    qint64 firstSync = 0;
    int stride = kPacketBytes;
};

// The clock readings of one stream: its earliest at the head, its latest
// and all readings at the tail (for its frame interval).
struct Stream {
    quint32 key = 0;
    bool atHead = false;
    bool atTail = false;
    quint64 headFirst = 0;
    quint64 tailLast = 0;
    std::vector<quint64> tailTimes;
};

bool inStep(const uchar *data, qint64 size, qint64 at, int stride, int run)
{
    for (int k = 0; k < run; ++k) {
        const qint64 p = at + qint64(k) * stride;
        if (p >= size || data[p] != 0x47)
            return false;
    }
    return true;
}

std::optional<Layout> findLayout(const std::vector<uchar> &head)
{
    const qint64 size = qint64(head.size());
    for (const int stride : {kPacketBytes, kPacketBytes + 4}) {
        for (qint64 at = 0; at < stride && at < size; ++at)
            if (inStep(head.data(), size, at, stride, kSyncRun))
                return Layout{at, stride};
    }
    return std::nullopt;
}

quint64 readClock(const uchar *p)
{
    return (quint64((p[0] >> 1) & 0x07) << 30) | (quint64(p[1]) << 22) | (quint64(p[2] >> 1) << 15)
           | (quint64(p[3]) << 7) | quint64(p[4] >> 1);
}

// The streams that carry presentation times in practice: private stream 1
// (AC-3, subtitles), MPEG sound and MPEG video.
bool carriesTimes(uchar streamId)
{
    return streamId == 0xbd || (streamId >= 0xc0 && streamId <= 0xef);
}

// The distance from clock reading `from` to `to`, the 33-bit clock having
// wrapped at most once: within half its range either way.
qint64 ticksBetween(quint64 from, quint64 to)
{
    qint64 d = qint64((to - from) & (kClockWrap - 1));
    if (d > qint64(kClockWrap / 2))
        d -= qint64(kClockWrap);
    return d;
}

class Scan
{
public:
    explicit Scan(bool tail)
        : m_tail(tail)
    {
    }

    void packet(const uchar *p)
    {
        if (p[1] & 0x80) // the demodulator's error mark
            return;
        const bool unitStart = p[1] & 0x40;
        const quint32 pid = quint32(((p[1] & 0x1f) << 8) | p[2]);
        const int control = (p[3] >> 4) & 3;
        int at = 4;
        if (control & 2) {
            const int length = p[4];
            if (length > kPacketBytes - 5)
                return;
            if (length >= 7 && (p[5] & 0x10)) {
                const quint64 base = (quint64(p[6]) << 25) | (quint64(p[7]) << 17) | (quint64(p[8]) << 9)
                                     | (quint64(p[9]) << 1) | quint64(p[10] >> 7);
                note(kProgramClock | pid, base);
            }
            at = 5 + length;
        }
        if (!(control & 1) || !unitStart || at + 14 > kPacketBytes)
            return;
        const uchar *pes = p + at;
        if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1 || !carriesTimes(pes[3]))
            return;
        if ((pes[6] & 0xc0) != 0x80 || !(pes[7] & 0x80))
            return;
        const uchar *pts = pes + 9;
        if (!(pts[0] & 1) || !(pts[2] & 1) || !(pts[4] & 1))
            return;
        note(pid, readClock(pts));
    }

    void merge(std::vector<Stream> &streams) const
    {
        for (const Stream &s : m_streams) {
            Stream &into = find(streams, s.key);
            if (s.atHead && (!into.atHead || ticksBetween(into.headFirst, s.headFirst) < 0)) {
                into.atHead = true;
                into.headFirst = s.headFirst;
            }
            if (s.atTail) {
                into.atTail = true;
                into.tailLast = s.tailLast;
                into.tailTimes = s.tailTimes;
            }
        }
    }

    static Stream &find(std::vector<Stream> &streams, quint32 key)
    {
        for (Stream &s : streams)
            if (s.key == key)
                return s;
        streams.push_back(Stream());
        streams.back().key = key;
        return streams.back();
    }

private:
    void note(quint32 key, quint64 time)
    {
        Stream &s = find(m_streams, key);
        if (m_tail) {
            // Not simply the last in file order: frames may be shown
            // before the frame they were decoded after.
            if (!s.atTail || ticksBetween(s.tailLast, time) > 0)
                s.tailLast = time;
            s.atTail = true;
            if (s.tailTimes.size() < 4096)
                s.tailTimes.push_back(time);
        } else if (!s.atHead || ticksBetween(s.headFirst, time) < 0) {
            s.atHead = true;
            s.headFirst = time;
        }
    }

    bool m_tail;
    std::vector<Stream> m_streams;
};

// Packets of [offset, offset + length), starting at a packet boundary of the
// layout; bytes out of step are stepped over to where packets line up again.
void scanRange(const LuVideoFile &file, const Layout &layout, qint64 offset, qint64 length, Scan &scan)
{
    std::vector<uchar> data(size_t(file.available(offset, length)));
    const qint64 size = file.readAt(offset, data.data(), qint64(data.size()));
    qint64 at = 0;
    while (at + kPacketBytes <= size) {
        if (data[size_t(at)] != 0x47) {
            qint64 next = at + 1;
            while (next + kPacketBytes <= size && !inStep(data.data(), size, next, layout.stride, kSyncRun))
                ++next;
            at = next;
            continue;
        }
        scan.packet(data.data() + at);
        at += layout.stride;
    }
}

// The shortest step between the stream's readings at the tail: its frame
// (or sound block) interval.
qint64 intervalOf(Stream s)
{
    std::sort(s.tailTimes.begin(), s.tailTimes.end());
    qint64 best = 0;
    for (size_t i = 1; i < s.tailTimes.size(); ++i) {
        const qint64 step = qint64(s.tailTimes[i] - s.tailTimes[i - 1]);
        if (step > 0 && (best == 0 || step < best))
            best = step;
    }
    return best < LuTsTimes::ClockHz ? best : 0;
}

bool measurable(const Stream &s, bool programClock)
{
    return s.atHead && s.atTail && bool(s.key & kProgramClock) == programClock;
}

bool hasPresentationTimes(const std::vector<Stream> &streams)
{
    return std::any_of(streams.cbegin(), streams.cend(), [](const Stream &s) { return measurable(s, false); });
}

// From the earliest start to the latest end among the streams, as players
// take a file's length; each stream's end is its last time plus one of its
// frames (none for the program clock, which marks instants).
std::optional<qint64> spanTicks(const std::vector<Stream> &streams, bool programClock)
{
    const Stream *reference = nullptr;
    qint64 first = 0, last = 0;
    for (const Stream &s : streams) {
        if (!measurable(s, programClock))
            continue;
        if (!reference)
            reference = &s;
        const qint64 start = ticksBetween(reference->headFirst, s.headFirst);
        qint64 end = start + qint64((s.tailLast - s.headFirst) & (kClockWrap - 1));
        if (!programClock)
            end += intervalOf(s);
        first = reference == &s ? start : std::min(first, start);
        last = reference == &s ? end : std::max(last, end);
    }
    if (!reference)
        return std::nullopt;
    return last - first;
}
}

std::optional<double> LuTsTimes::span(const LuVideoFile &file)
{
    if (!file.isOpen())
        return std::nullopt;
    std::vector<uchar> head(size_t(file.available(0, 4 * (kPacketBytes + 4))));
    if (head.empty() || file.readAt(0, head.data(), qint64(head.size())) != qint64(head.size()))
        return std::nullopt;
    const std::optional<Layout> layout = findLayout(head);
    if (!layout)
        return std::nullopt;

    std::vector<Stream> streams;
    Scan headScan(false);
    scanRange(file, *layout, layout->firstSync, HeadBytes, headScan);
    headScan.merge(streams);

    for (qint64 window = FirstTailBytes;; window = std::min(window * 4, MaxTailBytes)) {
        qint64 from = file.size() - window;
        if (from <= layout->firstSync)
            from = layout->firstSync;
        else
            from = layout->firstSync + (from - layout->firstSync + layout->stride - 1) / layout->stride * layout->stride;
        Scan tailScan(true);
        scanRange(file, *layout, from, file.size() - from, tailScan);
        tailScan.merge(streams);
        if (hasPresentationTimes(streams) || from == layout->firstSync || window >= MaxTailBytes)
            break;
    }
    std::optional<qint64> ticks = spanTicks(streams, false);
    if (!ticks)
        ticks = spanTicks(streams, true);
    if (!ticks)
        return std::nullopt;
    return double(*ticks) / ClockHz;
}
