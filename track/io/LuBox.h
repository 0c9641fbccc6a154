#pragma once

#include <QtGlobal>

#include <cstring>
#include <initializer_list>

// One ISO base media box header as found in the file.
struct LuBox {
    qint64 offset = 0; // of the header
    qint64 size = 0; // whole box, header included (the 64-bit form read whole)
    int headerSize = 8; // 8, or 16 for the 64-bit size form
    char type[5] = {}; // four bytes and a NUL, for the diagnostics
    bool truncated = false; // the file ends before the box does

    qint64 end() const { return offset + size; }
    qint64 payload() const { return offset + headerSize; }
    bool is(const char *fourcc) const { return std::memcmp(type, fourcc, 4) == 0; }
    bool isOneOf(std::initializer_list<const char *> types) const
    {
        for (const char *t : types)
            if (is(t))
                return true;
        return false;
    }
    // Box types are printable characters; anything else is no box header
    // (a recorder's own records behind the boxes, or a damaged size).
    bool hasTextType() const
    {
        for (int i = 0; i < 4; ++i)
            if (uchar(type[i]) < 0x20 || uchar(type[i]) > 0x7e)
                return false;
        return true;
    }
};
