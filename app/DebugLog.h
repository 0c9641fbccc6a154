#pragma once

#include <QtGlobal>

class QMessageLogContext;
class QString;

// Appends each message to "debuglog.txt" in the working directory as
// "<text>\r\n\n". Installed only when that file exists at start.
void debugLogMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text);

// Which diagnostics are produced: with the log file every category, all of
// which go to the file; otherwise warnings and errors only, or every
// category with `verbose`. QT_LOGGING_RULES overrides either.
void configureLogCategories(bool toFile, bool verbose);

// The extraction's progress texts as debug messages of dravelo.track, one
// message a line.
void logTrackProgress(const char *text);
