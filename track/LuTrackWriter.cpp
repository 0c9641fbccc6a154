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
    const QByteArray path = LuExtractionState::trackPath();
    if (path.isEmpty())
        return false;
    m_file = std::fopen(path.constData(), "wb");
    return m_file != nullptr;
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
    const size_t length = size_t(LuTrackLine::format(style, fix, line));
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
