#pragma once

// What the tests of the layouts read only when none of the player's own
// finds a track share: a recording written and read, its lines, and the
// comparison with exiftool's fixes of the same recording. Header only.
#include "ExiftoolPeer.h"
#include "LuGPSModel.h"
#include "LuPrintSink.h"
#include "LuTrackReader.h"
#include "QuietLog.h"
#include "RecordingFixture.h"

#include <QtTest>

Q_DECLARE_METATYPE(QVector<QByteArray>)

namespace MoreLayouts {
using namespace Fixture;

inline QString g_dir; // the test's folder for the recordings it makes

struct Result {
    int code = -99;
    QByteArray track;
    QByteArray layout;
    QString video;
};

inline Result extract(const Image &image, const QString &name)
{
    Result r;
    r.video = g_dir + QLatin1Char('/') + name;
    const QString track = r.video + QStringLiteral(".txt");
    QFile::remove(track);
    if (!image.write(r.video))
        qFatal("cannot write %s", qPrintable(r.video));
    const LuTrackReader::Result read =
        LuTrackReader().read(QFile::encodeName(r.video).constData(), LuTrackReader::kindForFileName(name));
    r.code = read.found() ? 0 : -1;
    r.layout = read.layoutName();
    r.track = QByteArray::fromStdString(read.text);
    return r;
}

inline Result extractBytes(const QByteArray &bytes, const QString &name)
{
    Image img;
    img.append(bytes);
    return extract(img, name);
}

inline QList<QByteArray> lines(const QByteArray &track)
{
    QList<QByteArray> out = track.split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

constexpr double Kmh = 1.852; // km/h a knot: exiftool's speed unit for most layouts
constexpr double MetresPerSecond = 1852.0 / 3600.0;

// Our 'A' lines against exiftool's fixes: as many, the same times, positions
// within 1e-6 degrees, speeds and courses within the line's 0.01. `speedUnit`
// is how many of exiftool's speed units make a knot; `noFixLinesToo` for layouts
// whose no-fix records exiftool shows too.
inline void compareWithExiftool(const Result &r, double speedUnit = Kmh, bool noFixLinesToo = false,
                         const QString &extraction = QStringLiteral("-ee"))
{
    QString error;
    const QVector<ExiftoolPeer::Fix> peer = ExiftoolPeer::fixes(r.video, &error, extraction);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVector<LuGPSModel> ours;
    for (const QByteArray &line : lines(r.track)) {
        const LuGPSModel s(line.constData(), line.size());
        if (s.status() == 'A' || noFixLinesToo)
            ours.append(s);
    }
    QVERIFY(!ours.isEmpty());
    QCOMPARE(ours.size(), peer.size());
    for (int i = 0; i < ours.size(); ++i) {
        QCOMPARE(ours[i].timeText(), peer[i].time);
        QVERIFY2(qAbs(ours[i].wgsLatitude() - peer[i].latitude) < 1e-6,
                 qPrintable(QStringLiteral("fix %1: latitude %2 against %3")
                                .arg(i)
                                .arg(ours[i].wgsLatitude(), 0, 'f', 9)
                                .arg(peer[i].latitude, 0, 'f', 9)));
        QVERIFY2(qAbs(ours[i].wgsLongitude() - peer[i].longitude) < 1e-6,
                 qPrintable(QStringLiteral("fix %1: longitude %2 against %3")
                                .arg(i)
                                .arg(ours[i].wgsLongitude(), 0, 'f', 9)
                                .arg(peer[i].longitude, 0, 'f', 9)));
        if (peer[i].speed >= 0)
            QVERIFY2(qAbs(double(ours[i].speedKnots()) - peer[i].speed / speedUnit) <= 0.0051,
                     qPrintable(QStringLiteral("fix %1: %2 knots against %3")
                                    .arg(i)
                                    .arg(double(ours[i].speedKnots()))
                                    .arg(peer[i].speed)));
        if (peer[i].course >= 0)
            QVERIFY(qAbs(double(ours[i].course()) - peer[i].course) <= 0.0051);
    }
}

inline QVector<Fix> varied(int count)
{
    QVector<Fix> fixes = drive(count, 12.5);
    for (int i = 0; i < fixes.size(); ++i) {
        fixes[i].speed = 24.3f + float(i % 7);
        fixes[i].course = float((i * 37) % 360) + 0.25f;
    }
    return fixes;
}

// A top-level box the player's own walk of a box file stops at. Its "gps "
// index decoder, which takes the 80- and 112-byte forms whatever the file's
// name, then finds nothing, and the blocks are left to the decoder of the
// other freeGPS forms.
inline QByteArray walkStop()
{
    return box("free", QByteArray(8, '\0'));
}

// 30 fixes, the middle ten south and west.
inline QVector<Fix> crossing()
{
    QVector<Fix> fixes = varied(30);
    for (int i = 10; i < 20; ++i) {
        fixes[i].ns = 'S';
        fixes[i].ew = 'W';
    }
    return fixes;
}

// Before a test's first case: the recordings go into `dir`, and what the
// decoders print and the datum warnings of every sample read are dropped.
inline void prepare(const QTemporaryDir &dir)
{
    LuPrintSink::setTarget(LuPrintSink::Drop);
    QuietLog::install();
    QVERIFY(dir.isValid());
    g_dir = dir.path();
}

// One row of a table of malformed recordings: the extraction ends with the
// row's result and number of lines, and no line carries a value that is
// not a number.
inline void malformed(const QString &name = QStringLiteral("bad.mp4"))
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(int, lines);
    const Result r = extractBytes(bytes, name);
    QCOMPARE(r.code, code);
    QCOMPARE(int(r.track.count('\n')), lines);
    QVERIFY(!r.track.contains("nan") && !r.track.contains("inf"));
}
} // namespace MoreLayouts
