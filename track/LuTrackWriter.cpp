#include "LuTrackWriter.h"

#include "LuTrackOutput.h"

bool LuTrackWriter::open()
{
    m_lazy = false;
    m_lines = 0;
    m_out.restart();
    return true;
}

void LuTrackWriter::openOnFirstLine()
{
    m_lazy = true;
    m_lines = 0;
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
    if (m_lazy)
        open();
    char line[LuTrackLine::MaxLength];
    const size_t length = size_t(LuTrackLine::format(style, held, line));
    m_out.append(line, length);
    if (m_lines < 0x7fffffff)
        ++m_lines;
}

bool LuTrackWriter::close()
{
    m_lazy = false;
    return true;
}
