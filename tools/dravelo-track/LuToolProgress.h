#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QString>

// How a long command (an import, a check) shows where it is: a bar
// redrawn in place on standard error when that is a terminal, and with
// --json a "progress" object on standard output at most four times a
// second. The command's other lines on standard error take the bar away
// first (clear()), so that none is written over it.
class LuToolProgress
{
public:
    struct State {
        int filesDone = 0;
        int filesTotal = 0;
        qint64 bytesDone = 0;
        qint64 bytesTotal = 0;
        double bytesPerSecond = 0;
        double secondsLeft = -1; // -1 while unknown
        QString current;
    };

    explicit LuToolProgress(bool json);

    void show(const State &state);
    void clear();

    // One object, one line, flushed at once: a reader of the pipe sees it
    // as it comes.
    static void printJson(const QJsonObject &object);
    // "[#########-----------] 12/40 files  340/1200 MB  85.3 MB/s  0:10 left"
    static QString bar(const State &state);
    // "1:05", "2:03:10", "--:--" for a time not known.
    static QString duration(double seconds);

private:
    bool m_json;
    bool m_terminal;
    bool m_barShown = false;
    QElapsedTimer m_sinceJson;
    QElapsedTimer m_sinceBar;
};
