/*
 * Runs outside programs for the video benchmarks. run starts a program, waits for it with no time
 * limit, drops its standard output and forwards its errors. makeRecording has ffmpeg make a test
 * recording through run. measure runs a program under /usr/bin/time through run and reads back its
 * report. load reads the one-minute load average.
 */
#include "BenchVideo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

bool BenchVideo::run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, arguments);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool BenchVideo::makeRecording(const QString &path, int seconds)
{
    // ffmpeg writes to a side name that still ends in .mp4, so ffmpeg picks the MP4 container from
    // it; the file is renamed to `path` only when the encode succeeded.
    const QString partial = path + QStringLiteral(".part.mp4");
    const bool ok = run(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("testsrc2=s=1920x1080:r=30:d=%1").arg(seconds), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-b:v"),
         QStringLiteral("12M"), QStringLiteral("-maxrate"), QStringLiteral("12M"), QStringLiteral("-bufsize"),
         QStringLiteral("24M"), QStringLiteral("-g"), QStringLiteral("30"), QStringLiteral("-bf"), QStringLiteral("0"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
         QStringLiteral("-shortest"), partial});
    return ok && QFile::rename(partial, path);
}

BenchVideo::Measure BenchVideo::measure(const QString &program, const QStringList &arguments)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("time"));
    QElapsedTimer clock;
    clock.start();
    // The time report goes to a file in a temporary directory, not to stderr, so the program's own
    // errors still pass through; the wall clock also covers starting /usr/bin/time.
    if (!run(QStringLiteral("/usr/bin/time"),
             QStringList{QStringLiteral("-f"), QStringLiteral("%M %U %S"), QStringLiteral("-o"), report, program}
                 + arguments)) {
        std::fprintf(stderr, "bench: %s failed\n", qPrintable(program));
        std::exit(1);
    }
    Measure m;
    m.seconds = clock.nsecsElapsed() / 1e9;
    QFile f(report);
    if (f.open(QIODevice::ReadOnly)) {
        // Only the last line of the report is read; anything other than three fields leaves
        // peakKiB and cpuSeconds at zero. For example, "51234 1.20 0.30" gives 51234 KiB and 1.5
        // CPU seconds.
        const QList<QByteArray> fields = f.readAll().trimmed().split('\n').last().split(' ');
        if (fields.size() == 3) {
            m.peakKiB = fields[0].toLong();
            m.cpuSeconds = fields[1].toDouble() + fields[2].toDouble();
        }
    }
    return m;
}

double BenchVideo::load()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    // The first field of /proc/loadavg; -1 when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}
