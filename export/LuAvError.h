#pragma once

#include <QString>

extern "C" {
#include <libavutil/error.h>
}

// FFmpeg's error codes as the one-line text a message ends with.
class LuAvError
{
public:
    static QString text(int code)
    {
        char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(code, buffer, sizeof buffer);
        return QString::fromLocal8Bit(buffer);
    }
};
