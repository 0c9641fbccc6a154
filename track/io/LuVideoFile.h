#pragma once

#include <QtGlobal>

#include <vector>

// A recording opened read-only for the decoders. It knows the real file size
// and never reads outside the file: every read is bounded by it, so no size
// that the file itself claims can make a decoder read past its end.
// Offsets and lengths are 64-bit throughout.
class LuVideoFile
{
public:
    // Opens a regular file (the path is an 8-bit string in the local
    // encoding). Anything else (missing, a directory, a pipe) is not open.
    explicit LuVideoFile(const char *path);
    ~LuVideoFile();
    LuVideoFile(const LuVideoFile &) = delete;
    LuVideoFile &operator=(const LuVideoFile &) = delete;

    // For a decoder that reads the whole file in order (transport streams):
    // the system may read ahead again.
    void adviseSequential();

    struct Range {
        qint64 offset;
        qint64 length;
    };
    // Announces reads to come, so that the system fetches many records at
    // once instead of one after the other (only the pages asked for). Nothing
    // is announced when the first range is already in memory: a recording
    // read again costs no extra calls.
    void prefetch(const std::vector<Range> &ranges) const;

    bool isOpen() const { return m_fd >= 0; }
    qint64 size() const { return m_size; }

    // True when [offset, offset + length) lies inside the file.
    bool contains(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset <= m_size && length <= m_size - offset;
    }

    // How many of the `length` bytes at `offset` lie inside the file.
    qint64 available(qint64 offset, qint64 length) const
    {
        if (offset < 0 || length <= 0 || offset >= m_size)
            return 0;
        return length < m_size - offset ? length : m_size - offset;
    }

    // Reads up to `length` bytes at `offset`, stopping at the end of the
    // file. Returns the number of bytes read (0 outside the file or on error).
    qint64 readAt(qint64 offset, void *buffer, qint64 length) const;

    // Reads exactly `length` bytes, or fails (false) when they are not all
    // inside the file or the read comes back short.
    bool readExact(qint64 offset, void *buffer, qint64 length) const
    {
        return contains(offset, length) && readAt(offset, buffer, length) == length;
    }

private:
    int m_fd = -1;
    qint64 m_size = 0;
};
