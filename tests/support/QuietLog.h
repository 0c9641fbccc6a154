#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

// Collects the application log instead of printing it, so tests can check
// what was logged (and stay readable). Install it in initTestCase(): the test
// runner puts its own handler in place when it starts.
class QuietLog
{
public:
    static void install() { qInstallMessageHandler(&QuietLog::handler); }

    static QStringList &messages()
    {
        static QStringList list;
        return list;
    }
    static bool contains(const QString &text)
    {
        QMutexLocker lock(&mutex());
        for (const QString &m : messages())
            if (m.contains(text))
                return true;
        return false;
    }
    static int count(const QString &text)
    {
        QMutexLocker lock(&mutex());
        return messages().filter(text).size();
    }
    static void clear()
    {
        QMutexLocker lock(&mutex());
        messages().clear();
    }

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        QMutexLocker lock(&mutex());
        messages() << text;
    }
};
