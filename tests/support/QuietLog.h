#pragma once

#include <QtGlobal>

// Keeps the application log off the test's output. The log is not kept:
// a test asserts what the program shows or the state that stands for it,
// never what it logged. Install it in initTestCase(): the test runner puts
// its own handler in place when it starts.
class QuietLog
{
public:
    static void install() { qInstallMessageHandler(&QuietLog::handler); }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &) {}
};
