#pragma once

#include <QString>

// FFmpeg's error codes as the one-line text a message ends with, and its
// own log lines routed into the dravelo.export category: a damaged file is
// reported once, in the export's words, and FFmpeg's detail is there for
// whoever turns the category's debug level on.
class LuAvError
{
public:
    static QString text(int code);
    // Idempotent; called before any FFmpeg work of the export.
    static void routeLog();
};
