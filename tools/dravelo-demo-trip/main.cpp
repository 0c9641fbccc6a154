// Makes the demo trip the README's run command opens when no file is given:
// two recordings of a front, a rear and an interior camera, a few seconds of
// real video each (made with ffmpeg), and the GPS and G-sensor track hidden
// in each file as a recorder writes it (a top-level "gps0" box of 80-byte
// fix records after the movie box).
//
//   dravelo-demo-trip FOLDER     writes FOLDER/*.MP4 unless they are there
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
constexpr int kSeconds = 10;
constexpr int kRecordings = 2;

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
    const double t = second;
    const double heading = 20.0 + 6.0 * t; // degrees, turning right
    const double kmh = 38.0 + 14.0 * std::sin(t / 3.0);
    static double lat = 48.137100;
    static double lon = 11.575400;
    if (second > 0) {
        const double metres = kmh / 3.6;
        lat += metres * std::cos(heading * M_PI / 180.0) / 111320.0;
        lon += metres * std::sin(heading * M_PI / 180.0) / (111320.0 * std::cos(lat * M_PI / 180.0));
    }
    const int totalSecond = 15 * 60 + second; // 10:15:00 onwards
    QByteArray r;
    r += le32(10) + le32(totalSecond / 60) + le32(totalSecond % 60) + le32(26) + le32(12) + le32(12);
    r += 'A';
    r += 'N';
    r += 'E';
    r += '\0';
    r += leFloat(nmea(lat)) + leFloat(nmea(lon)) + leFloat(float(kmh / 1.852)) + leFloat(float(std::fmod(heading, 360.0)));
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
                  QString::number(kSeconds), QStringLiteral("-vf"), text, QStringLiteral("-c:v"),
                  QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path});
    return ffmpeg.waitForFinished(300000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

// The muxer leaves a "free" box after the file type box; recorders write
// "skip" for the same padding, and that is the form their readers know.
bool freeToSkip(QFile &file)
{
    qint64 at = 0;
    while (at + 8 <= file.size()) {
        if (!file.seek(at))
            return false;
        const QByteArray header = file.read(8);
        if (header.size() != 8)
            return false;
        const quint32 size = qFromBigEndian<quint32>(header.constData());
        if (header.mid(4) == "free") {
            file.seek(at + 4);
            file.write("skip", 4);
        }
        if (size < 8)
            return false;
        at += size;
    }
    return true;
}

bool appendTrack(const QString &path, int firstSecond)
{
    QByteArray records;
    for (int s = 0; s < kSeconds; ++s)
        records += fixRecord(firstSecond + s);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !freeToSkip(file) || !file.seek(file.size()))
        return false;
    const QByteArray box = be32(quint32(8 + records.size())) + "gps0" + records;
    return file.write(box) == box.size();
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: dravelo-demo-trip FOLDER\n");
        return 2;
    }
    QDir folder(args.at(1));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.path()));
        return 2;
    }
    // Each recording's channels share its track; the route goes on across
    // the recordings as the car drives.
    for (int recording = 0; recording < kRecordings; ++recording) {
        const int firstSecond = recording * kSeconds;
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
