/*
 * Walks box headers over either a file or a buffer in memory through one private read, keeping a
 * stack of region ends so that each child stays inside its parent. next() pops the regions that
 * are done, then reads and checks one header; skip() moves past a box and enter() pushes its end.
 * Any inconsistency goes through fail(), which ends the walk and marks it damaged.
 */
#include "LuBoxWalker.h"

#include "LuBytes.h"
#include "LuVideoFile.h"

#include <limits>

LuBoxWalker::LuBoxWalker(const LuVideoFile &file, qint64 begin, qint64 end, int sizeForms)
    : LuBoxWalker(&file, nullptr, file.size(), begin, end, sizeForms)
{
}

LuBoxWalker::LuBoxWalker(const void *bytes, qint64 size, qint64 begin, qint64 end, int sizeForms)
    : LuBoxWalker(nullptr, static_cast<const uchar *>(bytes), bytes ? size : 0, begin, end, sizeForms)
{
}

LuBoxWalker::LuBoxWalker(const LuVideoFile *file, const uchar *bytes, qint64 size, qint64 begin, qint64 end,
                         int sizeForms)
    : m_file(file)
    , m_bytes(bytes)
    , m_size(size)
    , m_position(begin)
    , m_sizeForms(sizeForms)
{
    // Clamping end to the bytes there are makes the top region end where the data ends, which
    // next() relies on to tell a cut at the file's end from a parent overrun.
    if (end > m_size)
        end = m_size;
    m_ends[0] = end;
    if (begin < 0 || begin > end)
        m_done = true;
}

bool LuBoxWalker::read(qint64 offset, uchar *buffer, int length) const
{
    if (m_file)
        return m_file->readExact(offset, buffer, length);
    // The test is written this way so offset + length is never computed: with size 100, offset 96
    // and length 8 it fails, since 8 > 4.
    if (offset < 0 || offset > m_size || length > m_size - offset)
        return false;
    std::memcpy(buffer, m_bytes + offset, size_t(length));
    return true;
}

bool LuBoxWalker::fail()
{
    m_done = true;
    m_damaged = true;
    return false;
}

bool LuBoxWalker::next(LuBox &box)
{
    if (m_done)
        return false;
    // Leave every region whose children are all read.
    while (m_depth > 0 && m_position == m_ends[m_depth])
        --m_depth;
    const qint64 limit = m_ends[m_depth];
    if (m_position >= limit) {
        m_done = true;
        return false;
    }
    if (limit - m_position < 8)
        return fail();

    uchar header[16];
    if (!read(m_position, header, 8))
        return fail();
    box = LuBox();
    box.offset = m_position;
    std::memcpy(box.type, header + 4, 4);
    quint64 size = LuBytes::be32(header);
    // The 64-bit form is read only when LargeSize is honoured; otherwise a size of 1 reaches the
    // check below and fails as smaller than the 8-byte header.
    if (size == 1 && (m_sizeForms & LargeSize)) {
        if (limit - m_position < 16 || !read(m_position + 8, header + 8, 8))
            return fail();
        size = LuBytes::be64(header + 8);
        box.headerSize = 16;
    } else if (size == 0 && (m_sizeForms & ToEndOfFile)) {
        // Inside a parent that ends earlier, this overruns it below.
        size = quint64(m_size - m_position);
    }
    if (size < quint64(box.headerSize) || size > quint64(std::numeric_limits<qint64>::max() - m_position))
        return fail();
    // A box that runs past its region is allowed only when that region is the top one ending at
    // m_size, where it is marked truncated instead of failing.
    if (size > quint64(limit - m_position)) {
        // Only the file's own end may cut a box short, not a parent's.
        if (limit != m_size)
            return fail();
        box.truncated = true;
    }
    box.size = static_cast<qint64>(size);
    return true;
}

void LuBoxWalker::skip(const LuBox &box)
{
    if (box.truncated)
        fail();
    else
        m_position = box.end();
}

void LuBoxWalker::enter(const LuBox &box)
{
    if (m_depth + 1 >= MaxDepth) {
        fail();
        return;
    }
    // A truncated box can only sit in the region ending at the bytes' end, so its children are
    // bounded by that end, not by its claimed size.
    const qint64 end = box.truncated ? m_ends[m_depth] : box.end();
    m_ends[++m_depth] = end;
    m_position = box.offset + box.headerSize;
}

bool LuBoxWalker::find(const char *type, LuBox &box)
{
    const int depth = m_depth;
    while (next(box)) {
        // Back in an outer region: the one searched has no such box.
        if (m_depth < depth)
            return false;
        if (box.is(type))
            return true;
        // Each non-matching sibling is skipped, so only direct children of the searched region are
        // compared.
        skip(box);
    }
    return false;
}
