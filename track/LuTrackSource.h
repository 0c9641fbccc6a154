#pragma once

// The video a reader is asked about: its path and the container its name
// tells; the container its bytes show is read when first asked for.
class LuTrackSource
{
public:
    // kind: 1 = MP4, 0 = MOV or unknown, 2 = transport stream
    // (LuTrackReader::kindForFileName).
    LuTrackSource(const char *path, int kind)
        : m_path(path)
        , m_kind(kind)
    {
    }

    const char *path() const { return m_path; }
    int kindByName() const { return m_kind; }
    // The kind the file's bytes show, whatever its name: a transport stream
    // (2) by its sync bytes (packets of 188 bytes, or 192 with a time code
    // first), an MP4 or MOV file by its first box. Both are one box
    // structure, and the player's MP4 decoders read every box layout it
    // knows, its MOV one included: a box file is 1 whatever its brand. -1
    // for neither. Read once.
    int kindByContent() const;

private:
    const char *m_path;
    int m_kind;
    mutable int m_content = -2; // not read yet
};
