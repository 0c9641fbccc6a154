#pragma once

// Recordings with numbered frames and sound, read back with ffmpeg and
// ffprobe from outside the code under test; and a destination that is small
// and full, or read-only.
#include "NumberedFrames.h"
#include "TestClips.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QVector>

#include <sys/mount.h>
#include <unistd.h>

namespace ExportTestKit {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline Run run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    Run r;
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        r.err = "did not finish";
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A recorder's file: numbered frames at 30 fps with a key frame every
// second and B-frames between the references (three, pyramid, as the
// encoder's default), a sine tone as AAC when `withAudio`, and the
// recorder's creation time in the container.
inline bool makeRecording(const QString &path, double seconds, bool withAudio = true,
                          const QString &creationTime = QStringLiteral("2024-03-01T08:15:00.000000Z"))
{
    const QString picture = path + QStringLiteral(".picture.mp4");
    if (!NumberedFrames::make(picture, seconds, 30, NumberedFrames::kWidth, NumberedFrames::kHeight, 3))
        return false;
    QStringList arguments{QStringLiteral("-i"), picture};
    if (withAudio)
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds)
                  << QStringLiteral("-c:a") << QStringLiteral("aac");
    arguments << QStringLiteral("-c:v") << QStringLiteral("copy") << QStringLiteral("-metadata")
              << QStringLiteral("creation_time=%1").arg(creationTime) << QStringLiteral("-f") << QStringLiteral("mp4")
              << path;
    const bool ok = TestClips::runFfmpeg(arguments);
    QFile::remove(picture);
    return ok;
}

struct Frames {
    QVector<int> numbers; // -1 for a picture whose number cannot be read
    QByteArray errors; // what the decoder said (empty: decoded cleanly)
};

// Every picture of the file's first video stream, decoded by ffmpeg in
// presentation order, each once, and the number each one shows (in the
// picture at `left` pixels from the film's left edge, `scale` times the
// size it was made at).
inline Frames frameNumbers(const QString &path, int left = 0, int scale = 1)
{
    using namespace NumberedFrames;
    const Run r = run(QStringLiteral("ffmpeg"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-map"),
                       QStringLiteral("0:v:0"), QStringLiteral("-fps_mode"), QStringLiteral("passthrough"),
                       QStringLiteral("-vf"),
                       QStringLiteral("crop=%1:%2:%3:0,scale=%4:%5:flags=area,format=gray")
                           .arg(kWidth * scale)
                           .arg(kRows * scale)
                           .arg(left)
                           .arg(kWidth)
                           .arg(kRows),
                       QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-")});
    Frames frames;
    frames.errors = r.exitCode == 0 ? r.err : r.err + "exit code " + QByteArray::number(r.exitCode);
    const int frameSize = kWidth * kRows;
    for (int offset = 0; offset + frameSize <= r.out.size(); offset += frameSize) {
        const auto *pixels = reinterpret_cast<const uchar *>(r.out.constData() + offset);
        int number = 0;
        for (int bit = 0; bit < kBits && number >= 0; ++bit) {
            const int level = pixels[(kRows / 2) * kWidth + bit * kBlock + kBlock / 2];
            if (level > 190)
                number |= 1 << bit;
            else if (level > 64)
                number = -1;
        }
        frames.numbers.append(number);
    }
    return frames;
}

// ffprobe's view of a file: format and streams as JSON.
inline QJsonObject probe(const QString &path)
{
    const Run r = run(QStringLiteral("ffprobe"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"),
                       QStringLiteral("-show_streams"), QStringLiteral("-of"), QStringLiteral("json"), path});
    return QJsonDocument::fromJson(r.out).object();
}

inline QJsonObject stream(const QJsonObject &probed, const QString &type)
{
    for (const QJsonValue &s : probed.value(QStringLiteral("streams")).toArray())
        if (s.toObject().value(QStringLiteral("codec_type")).toString() == type)
            return s.toObject();
    return {};
}

// One entry of each packet or frame of the first video stream
// ("packet=flags", "frame=pts_time"), one line each.
inline QList<QByteArray> videoEntries(const QString &path, const QString &entry)
{
    const Run r = run(QStringLiteral("ffprobe"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                       QStringLiteral("v:0"), QStringLiteral("-show_entries"), entry, QStringLiteral("-of"),
                       QStringLiteral("csv=p=0"), path});
    QList<QByteArray> lines;
    // A picture with side data (the encoder's notes) ends its line in ","
    // and is followed by an empty one.
    for (const QByteArray &line : r.out.split('\n'))
        if (!line.trimmed().isEmpty())
            lines.append(line.split(',').first().trimmed());
    return lines;
}

// Presentation times of the first video stream's pictures, in seconds.
inline QVector<double> videoTimes(const QString &path)
{
    QVector<double> times;
    for (const QByteArray &line : videoEntries(path, QStringLiteral("frame=pts_time")))
        times.append(line.toDouble());
    return times;
}

// The pictures of the first video stream that are key frames, counted from
// 0 in decoding order, which for key frames that close their group of
// pictures (as the recordings' do) is also their place in presentation
// order. The encoder places them where it likes within a second: tests ask,
// never assume.
inline QVector<int> keyFrames(const QString &path)
{
    QVector<int> keys;
    const QList<QByteArray> flags = videoEntries(path, QStringLiteral("packet=flags"));
    for (int n = 0; n < flags.size(); ++n)
        if (flags[n].startsWith('K'))
            keys.append(n);
    return keys;
}

// The last of `keys` at or before `frame`: where a cut from that frame starts.
inline int keyAtOrBefore(const QVector<int> &keys, int frame)
{
    int key = 0;
    for (const int k : keys)
        if (k <= frame)
            key = k;
    return key;
}

// The numbers a run of pictures from `first` to `last` (inclusive) carries.
inline QVector<int> sequence(int first, int last)
{
    QVector<int> v;
    for (int n = first; n <= last; ++n)
        v.append(n);
    return v;
}

// A folder on a file system of its own: a small tmpfs (full after `bytes`)
// or a read-only one. Mounting needs root; without it a read-only folder is
// made with permissions, and a full one cannot be had.
class SmallDisk
{
public:
    SmallDisk(qint64 bytes, bool readOnly)
    {
        m_path = m_dir.path() + QStringLiteral("/disk");
        QDir().mkpath(m_path);
        if (::geteuid() == 0) {
            const QByteArray options = QByteArrayLiteral("size=") + QByteArray::number(bytes);
            m_mounted = ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs",
                                readOnly ? MS_RDONLY : 0, options.constData()) == 0;
        } else if (readOnly) {
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner);
            m_readOnlyByMode = true;
        }
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
        if (m_readOnlyByMode)
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Whether the folder is what was asked for.
    bool ready() const { return m_mounted || m_readOnlyByMode; }
    QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_mounted = false;
    bool m_readOnlyByMode = false;
};

}
