#include "LuTrackWriter.h"

#include "LuExtractionState.h"

LuTrackWriter::~LuTrackWriter()
{
    close();
}

bool LuTrackWriter::open()
{
    close();
    m_lines = 0;
    m_failed = false;
    LuExtractionState::setLinesWritten(0);
    const std::string &path = LuExtractionState::trackPath();
    if (path.empty())
        return false;
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file)
        return false;
    // An hour of lines is about 240 KB: a few writes instead of sixty.
    if (!m_buffer)
        m_buffer.reset(new char[BufferBytes]);
    std::setvbuf(m_file, m_buffer.get(), _IOFBF, BufferBytes);
    return true;
}

void LuTrackWriter::openOnFirstLine()
{
    close();
    m_lines = 0;
    m_failed = false;
    m_lazy = true;
    LuExtractionState::setLinesWritten(0);
}

void LuTrackWriter::write(LuTrackLine::Style style, const LuTrackFix &fix)
{
    // The second guard behind the decoders' own: whatever a record held, no
    // line leaves the grammar. A fix refused for its position or time is no
    // line at all, so a decoder whose every record is refused has found no
    // track; a letter off the grammar costs only the fix (the second stays
    // on its line), an odd speed or course is only written as 0.
    if (!LuTrackLine::inRange(style, fix))
        return;
    const LuTrackFix held = LuTrackLine::asWritten(fix);
    if (m_lazy) {
        m_lazy = false;
        if (!open()) {
            m_failed = true;
            return;
        }
    }
    if (!m_file)
        return;
    char line[LuTrackLine::MaxLength];
    const size_t length = size_t(LuTrackLine::format(style, held, line));
    if (std::fwrite(line, 1, length, m_file) != length)
        m_failed = true;
    if (m_lines < 0x7fffffff)
        ++m_lines;
    LuExtractionState::setLinesWritten(m_lines);
}

bool LuTrackWriter::close()
{
    m_lazy = false;
    if (!m_file)
        return !m_failed;
    if (std::fclose(m_file) != 0)
        m_failed = true;
    m_file = nullptr;
    return !m_failed;
}
