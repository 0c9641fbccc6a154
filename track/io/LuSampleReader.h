#pragma once

#include <QtGlobal>

#include "LuTableReader.h"

#include <vector>

struct LuMediaTrack;
class LuVideoFile;

// The samples of a track, one after the other: their file offsets and sizes
// from the chunk offsets, the sample-to-chunk table and the sample sizes,
// read in blocks (no table decides an allocation). The samples end with the
// first table that runs out.
class LuSampleReader
{
public:
    LuSampleReader(const LuVideoFile &file, const LuMediaTrack &track);

    // The next sample, false at the end.
    bool next(qint64 &offset, qint64 &size);
    // The bytes of the next sample that lies whole in the file and holds 1
    // to `maxBytes` bytes (others are passed over); false at the end or when
    // a read comes back short.
    bool nextData(std::vector<char> &data, qint64 maxBytes);
    // The start of the sample next() last gave, in the media's time scale,
    // from the time-to-sample table; -1 once that table has run out.
    qint64 time() const { return m_time; }
    // That start on a clock: `origin` (seconds) plus the time in seconds of a
    // media scale of `timeScale`; -1 when either is unknown.
    qint64 clock(qint64 origin, quint32 timeScale) const
    {
        if (origin < 0 || m_time < 0 || timeScale == 0)
            return -1;
        const qint64 seconds = m_time / timeScale;
        return seconds > (qint64(1) << 40) ? -1 : origin + seconds; // beyond any clock: unknown
    }

private:
    bool nextChunk();
    void fetchTimeEntry();
    void advanceTime(quint64 samples);
    void skipRestOfChunk();

    LuTableReader m_sizes;
    LuTableReader m_chunks;
    LuTableReader m_runs; // sample-to-chunk entries
    LuTableReader m_times; // time-to-sample entries (count, duration)
    const LuVideoFile &m_file;
    bool m_largeOffsets;
    quint32 m_fixedSize = 0; // all samples of one size (no size table)
    quint32 m_samplesLeft = 0; // by the size box's count
    quint64 m_chunkIndex = 0; // 1-based index of the current chunk
    quint32 m_perChunk = 0; // samples a chunk in the current run
    quint64 m_nextRunChunk = 0; // first chunk of the next run (0: none)
    quint32 m_nextRunPerChunk = 0;
    quint32 m_leftInChunk = 0;
    qint64 m_position = 0;
    qint64 m_time = -1;
    qint64 m_nextTime = 0;
    quint32 m_timesLeft = 0; // samples left in the current time entry
    quint32 m_duration = 0;
};
