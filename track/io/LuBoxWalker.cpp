#include "LuBoxWalker.h"

#include "LuBytes.h"
#include "LuVideoFile.h"

#include <limits>

LuBoxWalker::LuBoxWalker(const LuVideoFile &file, qint64 begin, qint64 end, LargeSize largeSize)
    : m_file(file)
    , m_position(begin)
    , m_largeSize(largeSize)
{
    if (end > file.size())
        end = file.size();
    m_ends[0] = end;
    if (begin < 0 || begin > end)
        m_done = true;
}

bool LuBoxWalker::next(LuBox &box)
{
    if (m_done)
        return false;
    // Leave every region whose children are all read.
    while (m_depth > 0 && m_position == m_ends[m_depth])
        --m_depth;
    const qint64 limit = m_ends[m_depth];
    if (m_position >= limit || limit - m_position < 8) {
        m_done = true;
        return false;
    }

    uchar header[16];
    if (!m_file.readExact(m_position, header, 8)) {
        m_done = true;
        return false;
    }
    box = LuBox();
    box.offset = m_position;
    std::memcpy(box.type, header + 4, 4);
    quint64 size = LuBytes::be32(header);
    if (size == 1 && m_largeSize == HonourLargeSize) {
        if (limit - m_position < 16 || !m_file.readExact(m_position + 8, header + 8, 8)) {
            m_done = true;
            return false;
        }
        size = LuBytes::be64(header + 8);
        box.headerSize = 16;
    }
    if (size < quint64(box.headerSize) || size > quint64(std::numeric_limits<qint64>::max() - m_position)) {
        m_done = true;
        return false;
    }
    if (size > quint64(limit - m_position)) {
        // Only the file's own end may cut a box short, not a parent's.
        if (limit != m_file.size()) {
            m_done = true;
            return false;
        }
        box.truncated = true;
    }
    box.size = static_cast<qint64>(size);
    return true;
}

void LuBoxWalker::skip(const LuBox &box)
{
    if (box.truncated)
        m_done = true;
    else
        m_position = box.end();
}

void LuBoxWalker::enter(const LuBox &box)
{
    if (m_depth + 1 >= MaxDepth) {
        m_done = true;
        return;
    }
    const qint64 end = box.truncated ? m_ends[m_depth] : box.end();
    m_ends[++m_depth] = end;
    m_position = box.offset + box.headerSize;
}
