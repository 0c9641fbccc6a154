#pragma once

#include <QtGlobal>

class QMessageLogContext;
class QString;

// Appends each message to "debuglog.txt" in the working directory as
// "<text>\r\n\n". Installed only when that file exists at start.
void debugLogMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text);
