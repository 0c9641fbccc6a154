#pragma once

#include <string>

// What one extraction has produced so far: the track lines of the decoder
// being tried, in the track file's form, and what a decoder learnt on the
// way (the finer G scale). One per call of the reader, never shared between
// threads: decoders write into the one they are handed.
class LuTrackOutput
{
public:
    // The lines a decoder's writer wrote since it opened.
    const std::string &text() const { return m_text; }
    std::string takeText() { return std::move(m_text); }
    int lines() const { return m_lines; }

    // A writer (re)opening: the lines of a decoder before are dropped.
    void restart()
    {
        m_text.clear();
        m_lines = 0;
    }
    void append(const char *line, size_t length)
    {
        m_text.append(line, length);
        if (m_lines < 0x7fffffff)
            ++m_lines;
    }

    // G values on the chunk-record layout's finer scale.
    void setFineScale(bool on) { m_fineScale = on; }
    bool fineScale() const { return m_fineScale; }

    // Numbers the transport-stream packets met, for the diagnostics.
    int nextTsPacket() { return static_cast<int>(++m_tsPackets); }

private:
    std::string m_text;
    int m_lines = 0;
    bool m_fineScale = false;
    unsigned m_tsPackets = 0; // unsigned: it wraps instead of overflowing
};
