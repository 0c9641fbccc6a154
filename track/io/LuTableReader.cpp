/*
 * Hands out fixed-size index entries one at a time from blocks of at most 16 KiB. The entry count
 * is capped at what fits in the region. After each block is read, an optional lookahead can
 * announce the records of that block's entries for prefetch.
 */
#include "LuTableReader.h"

#include "LuBox.h"
#include "LuBytes.h"
#include "LuVideoFile.h"

namespace {
const qint64 BlockBytes = 16 * 1024;
}

LuTableReader::LuTableReader(const LuVideoFile &file, qint64 begin, qint64 end, quint32 count, int entrySize)
    : m_file(file)
    , m_position(begin)
    , m_count(0)
    , m_entrySize(entrySize)
{
    if (end > file.size())
        end = file.size();
    if (entrySize > 0 && begin >= 0 && end > begin) {
        // For example, begin 100, end 150 and entrySize 8 fit 6 entries, so a claimed count of 10
        // becomes 6.
        const qint64 fits = (end - begin) / entrySize;
        m_count = fits < qint64(count) ? quint32(fits) : count;
    }
}

LuTableReader LuTableReader::chunkOffsets(const LuVideoFile &file, const LuBox &stco)
{
    const qint64 payload = stco.payload();
    uchar head[8];
    qint32 count = 0;
    // A count that is negative as a signed 32-bit value makes the table empty.
    if (stco.end() - payload >= 8 && file.readExact(payload, head, sizeof head))
        count = qint32(LuBytes::be32(head + 4));
    return LuTableReader(file, payload + 8, stco.end(), count > 0 ? quint32(count) : 0u, 4);
}

void LuTableReader::announceRecords()
{
    std::vector<LuVideoFile::Range> ranges;
    ranges.reserve(m_blockFill / size_t(m_entrySize));
    for (size_t at = 0; at < m_blockFill; at += size_t(m_entrySize)) {
        LuVideoFile::Range r;
        if (m_lookahead(m_block.data() + at, r.offset, r.length))
            ranges.push_back(r);
    }
    m_file.prefetch(ranges);
}

const uchar *LuTableReader::next()
{
    if (m_count == 0)
        return nullptr;
    if (m_blockUsed + size_t(m_entrySize) > m_blockFill) {
        // With 20-byte entries a block holds 819 entries (16380 bytes), or fewer when fewer
        // remain.
        const qint64 perBlock = qMax<qint64>(1, BlockBytes / m_entrySize);
        const qint64 entries = qMin<qint64>(perBlock, m_count);
        const qint64 bytes = entries * m_entrySize;
        m_block.resize(size_t(bytes));
        if (!m_file.readExact(m_position, m_block.data(), bytes)) {
            // A short read ends the table, so later calls also return nullptr.
            m_count = 0;
            return nullptr;
        }
        m_position += bytes;
        m_blockUsed = 0;
        m_blockFill = size_t(bytes);
        if (m_lookahead)
            announceRecords();
    }
    // The pointer lies in m_block and holds only until the next refill rewrites it.
    const uchar *entry = m_block.data() + m_blockUsed;
    m_blockUsed += size_t(m_entrySize);
    --m_count;
    return entry;
}
