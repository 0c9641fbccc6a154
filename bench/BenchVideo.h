#pragma once

#include <QString>
#include <QStringList>

// What the video benchmarks share: the recorder's 1080p30 file they work on
// (made once with ffmpeg), programs run and measured, and the machine's
// load said with every figure (other work on the machine changes the
// times, the ratio of two programs run in turn much less).
class BenchVideo
{
public:
    // Runs `program` to its end, its output dropped; true when it succeeded.
    static bool run(const QString &program, const QStringList &arguments);

    // A recorder's 1080p30 file of `seconds`: 12 Mbit/s H.264 with a key
    // frame each second and no B-frames, yuv420p, AAC sound.
    static bool makeRecording(const QString &path, int seconds);

    struct Measure {
        double seconds = 0; // wall time
        double cpuSeconds = 0; // user and system time of it and its threads
        long peakKiB = 0; // peak resident memory
    };
    // `program` run under /usr/bin/time; exits the benchmark when it fails.
    static Measure measure(const QString &program, const QStringList &arguments);

    // The load average of the last minute, from /proc/loadavg.
    static double load();
};
