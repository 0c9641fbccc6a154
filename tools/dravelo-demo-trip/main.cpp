// Makes the demo trip the README's run command opens when no file is given:
// five recordings of a front, a rear and an interior camera one after the
// other (one drive), a few seconds of real video each (made with ffmpeg),
// and the GPS and G-sensor track hidden in each file as a recorder writes
// it (a top-level "gps0" box of 80-byte fix records after the movie box).
// The recorder keeps Central European time (UTC+1); its GPS fixes are UTC,
// as receivers give them.
//
//   dravelo-demo-trip FOLDER [RECORDINGS [SECONDS]]
//                     writes FOLDER/*.MP4 unless they are there
#include "LuBoxWalker.h"
#include "LuVideoFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
int g_seconds = 10;
int g_recordings = 5;
// The recorder's zone: its clock (and its file names) an hour ahead of UTC.
constexpr int kZoneHours = 1;

struct Channel {
    const char *suffix;
    const char *label;
    const char *source;
};

// Three different pictures so that the panes are told apart at a glance.
const Channel kChannels[] = {
    {"A", "FRONT", "testsrc2=size=640x360:rate=30"},
    {"B", "REAR", "smptehdbars=size=640x360:rate=30"},
    {"C", "INTERIOR", "mandelbrot=size=640x360:rate=30"},
};

QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray leFloat(float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    return le32(qint32(bits));
}

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// degrees -> ddmm.mmmm
float nmea(double degrees)
{
    const double whole = std::floor(degrees);
    return float(whole * 100.0 + (degrees - whole) * 60.0);
}

// One fix per second along a gentle curve through a city, speeding up and
// slowing down, with the car's sway in the G-sensor values.
QByteArray fixRecord(int second)
{
    const auto headingAt = [](int s) { return 20.0 + 6.0 * std::sin(s / 40.0) * 10.0 + 2.0 * s; }; // degrees
    const auto kmhAt = [](int s) { return 38.0 + 14.0 * std::sin(s / 3.0); };
    // The same place for the same second whichever channel asks: the drive
    // from its start to this second.
    double lat = 48.137100;
    double lon = 11.575400;
    for (int s = 1; s <= second; ++s) {
        const double metres = kmhAt(s) / 3.6;
        lat += metres * std::cos(headingAt(s) * M_PI / 180.0) / 111320.0;
        lon += metres * std::sin(headingAt(s) * M_PI / 180.0) / (111320.0 * std::cos(lat * M_PI / 180.0));
    }
    const double t = second;
    const double heading = std::fmod(headingAt(second) + 360.0, 360.0);
    const double kmh = kmhAt(second);
    const int totalSecond = 15 * 60 + second; // 10:15:00 local onwards, in UTC
    QByteArray r;
    r += le32(10 - kZoneHours) + le32(totalSecond / 60) + le32(totalSecond % 60) + le32(26) + le32(12) + le32(12);
    r += 'A';
    r += 'N';
    r += 'E';
    r += '\0';
    r += leFloat(nmea(lat)) + leFloat(nmea(lon)) + leFloat(float(kmh / 1.852)) + leFloat(float(heading));
    r += QByteArray(8, '\0');
    r += le32(qint32(40 * std::sin(t / 2.0))) + le32(qint32(25 * std::cos(t / 1.5))) + le32(256 + qint32(8 * std::sin(t)));
    r += QByteArray(16, '\0');
    return r;
}

bool makeVideo(const QString &path, const Channel &channel, const QString &stamp)
{
    const QString font = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    QString text = QStringLiteral("drawtext=text='%1  %2':x=16:y=16:fontsize=28:fontcolor=white:box=1:boxcolor=black@0.5")
                       .arg(QLatin1String(channel.label), QString(stamp).replace(QLatin1Char(':'), QLatin1String("\\:")));
    if (QFileInfo::exists(font))
        text += QStringLiteral(":fontfile=") + font;
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"), QLatin1String(channel.source), QStringLiteral("-t"),
                  QString::number(g_seconds), QStringLiteral("-vf"), text, QStringLiteral("-c:v"),
                  QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path});
    return ffmpeg.waitForFinished(300000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

// The muxer leaves a "free" box after the file type box; recorders write
// "skip" for the same padding, and that is the form their readers know.
bool freeToSkip(const QString &path, QFile &file)
{
    const LuVideoFile boxes(QFile::encodeName(path).constData());
    LuBoxWalker walker(boxes, 0, boxes.size(), LuBoxWalker::EverySize);
    LuBox box;
    while (walker.find("free", box)) {
        if (!file.seek(box.offset + 4) || file.write("skip", 4) != 4)
            return false;
        walker.skip(box);
    }
    return !walker.damaged();
}

bool appendTrack(const QString &path, int firstSecond)
{
    QByteArray records;
    for (int s = 0; s < g_seconds; ++s)
        records += fixRecord(firstSecond + s);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !freeToSkip(path, file) || !file.seek(file.size()))
        return false;
    const QByteArray box = be32(quint32(8 + records.size())) + "gps0" + records;
    return file.write(box) == box.size();
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    static const char usage[] = "usage: dravelo-demo-trip FOLDER [RECORDINGS [SECONDS]]\n"
                                "Writes a demo trip of front, rear and interior recordings into FOLDER.\n";
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(usage, stdout);
        return 0;
    }
    // An option is never a folder name: a typo must not leave a folder behind.
    bool ok = args.size() >= 2 && args.size() <= 4 && !args.at(1).startsWith(QLatin1Char('-'));
    if (ok && args.size() >= 3)
        g_recordings = args.at(2).toInt(&ok);
    if (ok && args.size() >= 4)
        g_seconds = args.at(3).toInt(&ok);
    // The names stay within one hour from 10:15.
    if (!ok || g_recordings < 1 || g_seconds < 1 || g_recordings * g_seconds > 45 * 60) {
        std::fputs(usage, stderr);
        return 2;
    }
    QDir folder(args.at(1));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.path()));
        return 2;
    }
    // Each recording's channels share its track; the route goes on across
    // the recordings as the car drives.
    for (int recording = 0; recording < g_recordings; ++recording) {
        const int firstSecond = recording * g_seconds;
        const int at = 15 * 60 + firstSecond;
        const QString stamp = QStringLiteral("2026-12-12 10:%1:%2")
                                  .arg(at / 60, 2, 10, QLatin1Char('0'))
                                  .arg(at % 60, 2, 10, QLatin1Char('0'));
        for (const Channel &channel : kChannels) {
            const QString name = QStringLiteral("20261212_10%1%2_%3.MP4")
                                     .arg(at / 60, 2, 10, QLatin1Char('0'))
                                     .arg(at % 60, 2, 10, QLatin1Char('0'))
                                     .arg(QLatin1String(channel.suffix));
            const QString path = folder.filePath(name);
            if (QFileInfo::exists(path))
                continue;
            const QString partial = path + QStringLiteral(".part.mp4");
            if (!makeVideo(partial, channel, stamp) || !appendTrack(partial, firstSecond)
                || !QFile::rename(partial, path)) {
                QFile::remove(partial);
                std::fprintf(stderr, "cannot make %s\n", qPrintable(path));
                return 1;
            }
            std::printf("%s\n", qPrintable(path));
        }
    }
    return 0;
}
