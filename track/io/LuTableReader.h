#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

struct LuBox;
class LuVideoFile;

// Streams fixed-size entries of an index ("stco" chunk offsets, "gps "
// positions) from a region of the file in blocks of bounded size, so that no
// entry count the file claims ever decides an allocation. Entries are read
// only while they lie whole inside the region (the index box, itself inside
// the file).
class LuTableReader
{
public:
    LuTableReader(const LuVideoFile &file, qint64 begin, qint64 end, quint32 count, int entrySize);

    // The 32-bit chunk offsets of an "stco" box: version and flags, a count
    // (none when it is not positive), then the entries.
    static LuTableReader chunkOffsets(const LuVideoFile &file, const LuBox &stco);

    // Called with each entry of a block as soon as the block is read: it
    // tells where the entry's record lies (false: nowhere worth reading), and
    // the records of the block are announced to the system together.
    using Lookahead = std::function<bool(const uchar *entry, qint64 &offset, qint64 &length)>;
    void setLookahead(Lookahead lookahead) { m_lookahead = std::move(lookahead); }

    // The next entry, or nullptr at the end of the table (or when a read
    // comes back short).
    const uchar *next();
    quint32 available() const { return m_count; }

private:
    void announceRecords();

    const LuVideoFile &m_file;
    qint64 m_position;
    quint32 m_count; // entries still to hand out
    int m_entrySize;
    std::vector<uchar> m_block;
    size_t m_blockUsed = 0;
    size_t m_blockFill = 0;
    Lookahead m_lookahead;
};
