/*
 * Reports a long command's progress two ways, each with its own timer: a one-line bar on standard
 * error, drawn only when that is a terminal, and compact JSON "progress" lines on standard output
 * with --json. show() may be called as often as the caller likes; a call that comes before an
 * interval has passed prints nothing for that outlet. clear() erases a drawn bar so the next
 * message starts on a clean line.
 */
#include "LuToolProgress.h"

#include <QJsonDocument>

#include <cstdio>

#include <unistd.h>

namespace {
// A bar that moves, and a JSON reader that is not flooded.
constexpr qint64 kBarEveryMs = 100;
constexpr qint64 kJsonEveryMs = 250;
} // namespace

LuToolProgress::LuToolProgress(bool json)
    : m_json(json)
    , m_terminal(::isatty(STDERR_FILENO) == 1)
{
}

void LuToolProgress::printJson(const QJsonObject &object)
{
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString LuToolProgress::duration(double seconds)
{
    if (seconds < 0)
        return QStringLiteral("--:--");
    // Rounded to whole seconds: 59.6 shows "1:00", 3725 shows "1:02:05", and any negative value,
    // such as the -1 of an unknown time, shows "--:--".
    const qint64 s = qint64(seconds + 0.5);
    return s >= 3600 ? QStringLiteral("%1:%2:%3")
                           .arg(s / 3600)
                           .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                           .arg(s % 60, 2, 10, QLatin1Char('0'))
                     : QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString LuToolProgress::bar(const State &p)
{
    constexpr int width = 24;
    // By bytes; by files where there are no bytes to go through.
    const double fraction = p.bytesTotal > 0 ? double(p.bytesDone) / p.bytesTotal
                                             : (p.filesTotal > 0 ? double(p.filesDone) / p.filesTotal : 0);
    // With 340 of 1200 MB done the fraction is 0.283 and 6 of 24 cells fill; qBound keeps a done
    // count above the total from overrunning the bar.
    const int filled = qBound(0, int(fraction * width), width);
    return QStringLiteral("[%1%2] %3/%4 files  %5/%6 MB  %7 MB/s  %8 left")
        .arg(QString(filled, QLatin1Char('#')), QString(width - filled, QLatin1Char('-')))
        .arg(p.filesDone)
        .arg(p.filesTotal)
        .arg(p.bytesDone / 1e6, 0, 'f', 0)
        .arg(p.bytesTotal / 1e6, 0, 'f', 0)
        .arg(p.bytesPerSecond / 1e6, 0, 'f', 1)
        .arg(duration(p.secondsLeft));
}

void LuToolProgress::show(const State &p)
{
    // An invalid timer means nothing was printed yet, so the first call always prints.
    if (m_json && (!m_sinceJson.isValid() || m_sinceJson.elapsed() >= kJsonEveryMs)) {
        m_sinceJson.start();
        // Rates go out as whole bytes per second and times in tenths of a second, and an unknown
        // time as -1.
        printJson({{QStringLiteral("type"), QStringLiteral("progress")},
                   {QStringLiteral("filesDone"), p.filesDone},
                   {QStringLiteral("filesTotal"), p.filesTotal},
                   {QStringLiteral("bytesDone"), double(p.bytesDone)},
                   {QStringLiteral("bytesTotal"), double(p.bytesTotal)},
                   {QStringLiteral("bytesPerSecond"), qRound64(p.bytesPerSecond) * 1.0},
                   {QStringLiteral("secondsLeft"), p.secondsLeft < 0 ? -1.0 : qRound(p.secondsLeft * 10) / 10.0},
                   {QStringLiteral("current"), p.current}});
    }
    if (m_terminal && (!m_sinceBar.isValid() || m_sinceBar.elapsed() >= kBarEveryMs)) {
        m_sinceBar.start();
        // "\r" returns to the line's start and ESC[K erases to its end, so a shorter bar leaves no
        // tail of the previous one.
        std::fprintf(stderr, "\r\033[K%s", bar(p).toLocal8Bit().constData());
        std::fflush(stderr);
        m_barShown = true;
    }
}

void LuToolProgress::clear()
{
    // Erases only when a bar was drawn, so nothing is written when standard error is not a
    // terminal.
    if (m_barShown)
        std::fputs("\r\033[K", stderr);
    m_barShown = false;
}
