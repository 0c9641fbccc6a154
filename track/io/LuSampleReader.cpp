/*
 * Turns a track's sample tables into a stream of offset and size pairs: stco or co64 gives each
 * chunk's start, stsc how many samples each chunk holds from a given chunk on, stsz each sample's
 * size or one fixed size, and stts the decode times. Each table is read through its own
 * LuTableReader, whose next() hands out one entry at a time. The chunk-run and time state advance
 * with each sample, and nextData reads the next sample that lies within the file and the byte
 * limit.
 */
#include "LuSampleReader.h"

#include "LuBox.h"
#include "LuBytes.h"
#include "LuMediaTrack.h"
#include "LuVideoFile.h"

#include <limits>

namespace {
// version and flags, then one 32-bit value at `at` of the payload
quint32 headerValue(const LuVideoFile &file, const LuBox &box, int at)
{
    uchar v[4];
    // A payload too short for the value, or a failed read, gives 0: an empty table, or no fixed
    // size.
    if (box.end() - box.payload() < at + 4 || !file.readExact(box.payload() + at, v, 4))
        return 0;
    return LuBytes::be32(v);
}

LuTableReader table(const LuVideoFile &file, const LuBox &box, int countAt, int entrySize, bool present = true)
{
    const quint32 count = present ? headerValue(file, box, countAt) : 0;
    // Entries start right after the count: the stsc count at 4 puts its first 12-byte entry at
    // payload + 8, and reading stops at the box's end.
    return LuTableReader(file, box.payload() + countAt + 4, box.end(), count, entrySize);
}
}

// stsz has size entries only when its fixed size at payload offset 4 is 0; a missing stts gives a
// count of 0, so no time entry is read and samples get no time.
LuSampleReader::LuSampleReader(const LuVideoFile &file, const LuMediaTrack &track)
    : m_sizes(table(file, track.stsz, 8, 4, headerValue(file, track.stsz, 4) == 0))
    , m_chunks(table(file, track.chunkOffsets, 4, track.largeOffsets ? 8 : 4))
    , m_runs(table(file, track.stsc, 4, 12))
    , m_times(table(file, track.stts, 4, 8, track.stts.size > 0))
    , m_file(file)
    , m_largeOffsets(track.largeOffsets)
{
    if (!track.hasSamples())
        return;
    m_fixedSize = headerValue(file, track.stsz, 4);
    m_samplesLeft = headerValue(file, track.stsz, 8);
    // The first stsc run is held as pending; nextChunk applies it once the 1-based chunk index
    // reaches the run's first chunk.
    if (const uchar *run = m_runs.next()) {
        m_nextRunChunk = LuBytes::be32(run);
        m_nextRunPerChunk = LuBytes::be32(run + 4);
    }
}

bool LuSampleReader::nextChunk()
{
    for (;;) {
        const uchar *chunk = m_chunks.next();
        if (!chunk)
            return false;
        ++m_chunkIndex;
        // Applies every run whose first chunk has been reached: with runs (1, 3) and (3, 1),
        // chunks 1 and 2 hold 3 samples each, and chunk 3 on hold 1. A chunk left at 0 samples is
        // passed over by the outer loop.
        while (m_nextRunChunk != 0 && m_nextRunChunk <= m_chunkIndex) {
            m_perChunk = m_nextRunPerChunk;
            const uchar *run = m_runs.next();
            m_nextRunChunk = run ? LuBytes::be32(run) : 0;
            m_nextRunPerChunk = run ? LuBytes::be32(run + 4) : 0;
        }
        // The top bit of a co64 offset is masked so that the value stays a non-negative qint64.
        m_position = m_largeOffsets ? qint64(LuBytes::be64(chunk) & 0x7fffffffffffffffull) : qint64(LuBytes::be32(chunk));
        m_leftInChunk = m_perChunk;
        if (m_leftInChunk > 0)
            return true;
    }
}

bool LuSampleReader::next(qint64 &offset, qint64 &size)
{
    if (m_samplesLeft == 0)
        return false;
    if (m_leftInChunk == 0 && !nextChunk())
        return false;
    quint32 bytes = m_fixedSize;
    if (bytes == 0) {
        const uchar *entry = m_sizes.next();
        if (!entry)
            return false;
        bytes = LuBytes::be32(entry);
    }
    offset = m_position;
    size = bytes;
    // Offsets and times saturate: a table that claims more than 2^63 is
    // read as running past the end of the file.
    const qint64 Largest = std::numeric_limits<qint64>::max();
    // Samples in a chunk lie back to back: at offset 1000 with size 24, the next one starts at
    // 1024.
    m_position = m_position > Largest - bytes ? Largest : m_position + bytes;
    // m_time takes this sample's start time, then advanceTime moves m_nextTime on by one sample's
    // duration.
    fetchTimeEntry();
    m_time = m_nextTime;
    advanceTime(1);
    --m_leftInChunk;
    --m_samplesLeft;
    return true;
}

void LuSampleReader::fetchTimeEntry()
{
    // Stops fetching once times are lost (m_nextTime -1); an stts entry whose count is 0 is passed
    // over by looping.
    while (m_timesLeft == 0 && m_nextTime >= 0) {
        const uchar *entry = m_times.next();
        if (!entry) {
            m_nextTime = -1; // the samples from here on have no time
            return;
        }
        m_timesLeft = LuBytes::be32(entry);
        m_duration = LuBytes::be32(entry + 4);
    }
}

void LuSampleReader::advanceTime(quint64 samples)
{
    const qint64 Largest = std::numeric_limits<qint64>::max();
    while (samples > 0) {
        fetchTimeEntry();
        if (m_nextTime < 0)
            return;
        // Uses up stts entries in steps: skipping 5 samples over entries (3 × 10) and (4 × 20)
        // adds 30, then 40, leaving 2 samples in the second entry.
        const quint32 step = quint32(qMin<quint64>(samples, m_timesLeft));
        const quint64 span = quint64(step) * m_duration; // below 2^64
        m_nextTime = span > quint64(Largest - m_nextTime) ? Largest : m_nextTime + qint64(span);
        m_timesLeft -= step;
        samples -= step;
    }
}

void LuSampleReader::skipRestOfChunk()
{
    const quint32 skipped = qMin(m_leftInChunk, m_samplesLeft);
    if (m_fixedSize == 0) {
        // One size entry each: as many as the table holds in the file.
        for (quint32 i = 0; i < skipped; ++i)
            if (!m_sizes.next()) {
                // The sizes ran out, so no later sample can be sized and the reader ends.
                m_samplesLeft = 0;
                return;
            }
    }
    advanceTime(skipped);
    m_samplesLeft -= skipped;
    m_leftInChunk = 0;
}

bool LuSampleReader::nextData(std::vector<char> &data, qint64 maxBytes)
{
    qint64 offset = 0, size = 0;
    while (next(offset, size)) {
        if (offset >= m_file.size()) {
            // The samples after it in its chunk lie further on: none is read,
            // however many the tables claim.
            skipRestOfChunk();
            continue;
        }
        // A sample that is empty, larger than maxBytes, or refused by m_file.contains is passed
        // over, and the next one tried.
        if (size <= 0 || size > maxBytes || !m_file.contains(offset, size))
            continue;
        data.resize(size_t(size));
        // A failed read returns false and ends this call, with the reader already past the sample.
        return m_file.readExact(offset, data.data(), size);
    }
    return false;
}
