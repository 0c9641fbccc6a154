/*
 * Reads the video's first bytes only once and keeps the container kind they show in m_content, so
 * later calls cost no read.
 */
#include "LuTrackSource.h"

#include "LuVideoFile.h"

#include <cstring>

int LuTrackSource::kindByContent() const
{
    if (m_content != -2)
        return m_content;
    LuVideoFile file(m_path);
    unsigned char head[200];
    const qint64 n = file.isOpen() ? file.readAt(0, head, sizeof head) : 0;
    m_content = -1;
    // Two sync bytes one packet apart: 188-byte packets at 0 and 188, or 192-byte ones at 4 and
    // 196.
    if ((n >= 189 && head[0] == 0x47 && head[188] == 0x47) || (n >= 197 && head[4] == 0x47 && head[196] == 0x47)) {
        m_content = 2;
    } else if (n >= 12) {
        for (const char *type : {"ftyp", "moov", "mdat", "free", "skip", "wide"})
            if (std::memcmp(head + 4, type, 4) == 0)
                m_content = 1;
    }
    return m_content;
}
