// Where each recording lies on the export's timeline, and which part of it a
// range covers: stamps, joins end to end, pauses, damaged files.
#include "LuExportPlan.h"

#include <QtTest>

using File = LuExportPlan::File;

// QFETCH and addColumn can carry these vector types only once they are declared as metatypes.
Q_DECLARE_METATYPE(QVector<QVector<File>>)
Q_DECLARE_METATYPE(QVector<QVector<double>>)
Q_DECLARE_METATYPE(QVector<File>)

namespace {
// "2024_0301_081500_001A.MP4"-style stamps, given as seconds after 08:15:00.
File file(double duration, int stampSeconds = -1, bool readable = true)
{
    File f;
    // Every unstamped file gets the same path "f-1", so the expected strings name pieces by their
    // place in the list, not by path.
    f.path = QStringLiteral("f%1").arg(stampSeconds);
    f.duration = duration;
    f.readable = readable;
    // The default of -1 leaves the stamp a null QDateTime, which is how the "no stamps" rows reach
    // place.
    if (stampSeconds >= 0)
        f.stamp = QDateTime(QDate(2024, 3, 1), QTime(8, 15), Qt::UTC).addSecs(stampSeconds);
    return f;
}

// Pieces as "file:from-to" ("end" for the end of the file, "damaged").
QString describe(const QVector<LuExportPlan::Piece> &pieces)
{
    QStringList parts;
    for (const LuExportPlan::Piece &p : pieces)
        parts << (p.damaged ? QStringLiteral("%1:damaged").arg(p.file)
                            : QStringLiteral("%1:%2-%3")
                                  .arg(p.file)
                                  .arg(p.from)
                                  .arg(p.to < 0 ? QStringLiteral("end") : QString::number(p.to)));
    return parts.join(QLatin1Char(','));
}
}

// Each test feeds hand-built File lists to the plan's static functions and compares plain values
// or the describe() string.
class tst_LuExportPlan : public QObject
{
    Q_OBJECT

private slots:
    void place_data()
    {
        // `starts` mirrors `channels`, one start in seconds on the export's timeline for each
        // file.
        QTest::addColumn<QVector<QVector<File>>>("channels");
        QTest::addColumn<QVector<QVector<double>>>("starts");
        QTest::newRow("channels started a second apart")
            << QVector<QVector<File>>{{file(60, 0), file(60, 60)}, {file(60, 1), file(60, 61)}}
            << QVector<QVector<double>>{{0, 60}, {1, 61}};
        // The earliest stamp is 0 on the timeline whichever channel holds it: channel 1's file
        // starts at 0, channel 0's at 2.
        QTest::newRow("the earliest stamp is not the first channel's")
            << QVector<QVector<File>>{{file(60, 2)}, {file(60, 0)}} << QVector<QVector<double>>{{2}, {0}};
        // Stamps count whole seconds: a file of 60.5 s is followed, not
        // overlapped or left with a gap, by the next one stamped 60 s later.
        QTest::newRow("end to end within the tolerance")
            << QVector<QVector<File>>{{file(60.5, 0), file(59.5, 60), file(60, 121)}}
            << QVector<QVector<double>>{{0, 60.5, 120}};
        // The second file is stamped 240 s after the first ends, far past any tolerance, so it
        // starts at its stamp, 300.
        QTest::newRow("the recorder paused") << QVector<QVector<File>>{{file(60, 0), file(60, 300)}}
                                             << QVector<QVector<double>>{{0, 300}};
        // With no stamps each channel starts at 0 and its files follow end to end: 60, then 60 +
        // 30 = 90.
        QTest::newRow("no stamps") << QVector<QVector<File>>{{file(60), file(30), file(60)}, {file(10)}}
                                   << QVector<QVector<double>>{{0, 60, 90}, {0}};
        // The damaged file has length 0 yet is placed at its stamp, 60, and the next file still at
        // its own stamp, 120.
        QTest::newRow("after a damaged file, by its stamp")
            << QVector<QVector<File>>{{file(60, 0), file(0, 60, false), file(60, 120)}}
            << QVector<QVector<double>>{{0, 60, 120}};
    }
    void place()
    {
        QFETCH(QVector<QVector<File>>, channels);
        QFETCH(QVector<QVector<double>>, starts);
        // The whole table of starts is compared at once, channel by channel.
        QCOMPARE(LuExportPlan::place(channels), starts);
    }

    void pieces_data()
    {
        QTest::addColumn<QVector<File>>("files");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<QString>("expected");
        // Three 60 s files stamped end to end, so they start at 0, 60 and 120.
        const QVector<File> trip{file(60, 0), file(60, 60), file(60, 120)};
        // 70 to 80.5 on the timeline is 10 to 20.5 into file 1.
        QTest::newRow("inside one file") << trip << 70.0 << 80.5 << "1:10-20.5";
        QTest::newRow("across a join") << trip << 50.0 << 70.0 << "0:50-end,1:0-10";
        QTest::newRow("across the whole middle file") << trip << 59.0 << 121.0 << "0:59-end,1:0-end,2:0-1";
        // A range ending exactly at a join ends in file 0 and leaves no empty piece of file 1.
        QTest::newRow("ends where a file ends") << trip << 30.0 << 60.0 << "0:30-end";
        // A range starting exactly at a join starts in file 1, with no empty piece at the end of
        // file 0.
        QTest::newRow("starts where a file starts") << trip << 60.0 << 61.0 << "1:0-1";
        // The trip ends at 180, so a range from 200 yields no pieces.
        QTest::newRow("past the end") << trip << 200.0 << 300.0 << "";
        // 170 is 50 s into file 2; the range is cut where the recording ends.
        QTest::newRow("beyond the end, cut at the end") << trip << 170.0 << 300.0 << "2:50-end";
        const QVector<File> damaged{file(60, 0), file(0, 60, false), file(60, 120)};
        QTest::newRow("a damaged file inside") << damaged << 50.0 << 130.0 << "0:50-end,1:damaged,2:0-10";
        // A damaged file outside the range is not listed at all.
        QTest::newRow("a damaged file outside") << damaged << 125.0 << 130.0 << "2:5-10";
        // The last file of a power cut: its length is unknown, it counts.
        const QVector<File> powerCut{file(60, 0), file(0, 60, false)};
        QTest::newRow("the last file damaged") << powerCut << 50.0 << 90.0 << "0:50-end,1:damaged";
        // A range that ends before the damaged last file leaves it out.
        QTest::newRow("the last file damaged, range before it") << powerCut << 10.0 << 20.0 << "0:10-20";
    }
    void pieces()
    {
        QFETCH(QVector<File>, files);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(QString, expected);
        // The files are placed as a single channel and that channel's starts are used.
        const QVector<double> starts = LuExportPlan::place({files}).first();
        QCOMPARE(describe(LuExportPlan::pieces(files, starts, from, to)), expected);
    }

    // The end of what was recorded, over every channel; a damaged file
    // adds nothing, it has no length to tell.
    void end_data()
    {
        QTest::addColumn<QVector<QVector<File>>>("channels");
        QTest::addColumn<double>("end");
        // 60 s, then 59.5 s joined end to end: 119.5.
        QTest::newRow("one channel joined") << QVector<QVector<File>>{{file(60, 0), file(59.5, 60)}} << 119.5;
        // The rear channel starts at 2 and runs 60 s, so it sets the end at 62.
        QTest::newRow("the rear started later and ends last")
            << QVector<QVector<File>>{{file(60, 0)}, {file(60, 2)}} << 62.0;
        QTest::newRow("damaged last file") << QVector<QVector<File>>{{file(60, 0), file(0, 60, false)}} << 60.0;
        // The second file starts at its stamp, 600, and adds 30 s.
        QTest::newRow("after a pause") << QVector<QVector<File>>{{file(60, 0), file(30, 600)}} << 630.0;
        // With no file that has a length, the end is 0.
        QTest::newRow("nothing readable") << QVector<QVector<File>>{{file(0, 0, false)}} << 0.0;
    }
    void end()
    {
        QFETCH(QVector<QVector<File>>, channels);
        QFETCH(double, end);
        // end takes the starts that place computed for the same channels.
        QCOMPARE(LuExportPlan::end(channels, LuExportPlan::place(channels)), end);
    }

    void rangeName_data()
    {
        QTest::addColumn<QDateTime>("clockStart");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<QString>("name");
        const QDateTime morning(QDate(2026, 12, 12), QTime(10, 15, 0));
        // Seconds are cut, not rounded: 6.23333 gives 10:15:06 and 25.4667 gives 10:15:25.
        QTest::newRow("within the minute") << morning << 6.23333 << 25.4667 << QStringLiteral("20261212_101506–101525");
        // 15.5 s gives 10:15:15, again cut rather than rounded.
        QTest::newRow("whole seconds") << morning << 5.0 << 15.5 << QStringLiteral("20261212_101505–101515");
        // 2700 s on is 11:00:00; 290 s later is 11:04:50 and 330.9 s is 11:05:30.
        QTest::newRow("across the hour") << morning.addSecs(2700) << 290.0 << 330.9
                                         << QStringLiteral("20261212_110450–110530");
        // When the end falls on another day it carries its own date.
        QTest::newRow("across midnight") << QDateTime(QDate(2026, 12, 12), QTime(23, 59, 0)) << 50.0 << 70.0
                                         << QStringLiteral("20261212_235950–20261213_000010");
        // With no clock the name gives timeline seconds to one decimal, so 25.4667 shows as 25.5.
        QTest::newRow("clock unknown") << QDateTime() << 6.23333 << 25.4667 << QStringLiteral("6.2 s–25.5 s");
    }
    void rangeName()
    {
        QFETCH(QDateTime, clockStart);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(QString, name);
        QCOMPARE(LuExportPlan::rangeName(clockStart, from, to), name);
    }
};

// The test class is declared in this file, so its moc output is included here.
QTEST_GUILESS_MAIN(tst_LuExportPlan)
#include "tst_LuExportPlan.moc"
