/*
 * Turns FFmpeg error codes into text and installs, once per process, a log callback that passes
 * FFmpeg's warnings and errors on to the export category.
 */
#include "LuAvError.h"

#include "LuExportLog.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <cstdio>
#include <mutex>

namespace {
void logLine(void *avcl, int level, const char *format, va_list arguments)
{
    // FFmpeg's levels grow less severe as they rise, so this drops everything below a warning, and
    // drops all lines while the category's debug output is off.
    if (level > AV_LOG_WARNING || !lcExport().isDebugEnabled())
        return;
    char line[1024];
    int prefix = 1;
    av_log_format_line2(avcl, level, format, arguments, line, sizeof line, &prefix);
    qCDebug(lcExport).noquote() << "FFmpeg:" << QString::fromUtf8(line).trimmed();
}
}

QString LuAvError::text(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return QString::fromLocal8Bit(buffer);
}

void LuAvError::routeLog()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(logLine); });
}
