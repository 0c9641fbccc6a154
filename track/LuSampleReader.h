#pragma once

#include <QtGlobal>

#include "LuTableReader.h"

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

private:
    bool nextChunk();

    LuTableReader m_sizes;
    LuTableReader m_chunks;
    LuTableReader m_runs; // sample-to-chunk entries
    bool m_largeOffsets;
    quint32 m_fixedSize = 0; // all samples of one size (no size table)
    quint32 m_samplesLeft = 0; // by the size box's count
    quint64 m_chunkIndex = 0; // 1-based index of the current chunk
    quint32 m_perChunk = 0; // samples a chunk in the current run
    quint64 m_nextRunChunk = 0; // first chunk of the next run (0: none)
    quint32 m_nextRunPerChunk = 0;
    quint32 m_leftInChunk = 0;
    qint64 m_position = 0;
};
