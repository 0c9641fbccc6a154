/*
 * Checks how captured pictures are named. pathFor builds folder, stem, an underscore and the
 * number padded to at least three digits, then ".jpg". firstNumber chooses where numbering starts
 * for a folder. takeFreePath returns a path whose file is neither on disk nor already handed out
 * by the same namer, and advances the caller's number to the one it used.
 */
#include "LuCaptureNamer.h"

#include <QtTest>

class tst_LuCaptureNamer : public QObject
{
    Q_OBJECT

private slots:
    void pathFor_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1") << 1 << "/shots/20230101_120000_A_001.jpg";
        QTest::newRow("42") << 42 << "/shots/20230101_120000_A_042.jpg";
        QTest::newRow("999") << 999 << "/shots/20230101_120000_A_999.jpg";
        // The padding sets a minimum width and never truncates, so 1000 keeps all four digits.
        QTest::newRow("1000 takes four digits") << 1000 << "/shots/20230101_120000_A_1000.jpg";
        QTest::newRow("12345") << 12345 << "/shots/20230101_120000_A_12345.jpg";
    }
    void pathFor()
    {
        QFETCH(int, number);
        QFETCH(QString, expected);
        QCOMPARE(LuCaptureNamer::pathFor(QStringLiteral("/shots"), QStringLiteral("20230101_120000_A"), number), expected);
    }

    void firstNumber()
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        // An empty or missing folder starts again at 1, whatever was stored.
        QCOMPARE(LuCaptureNamer::firstNumber(41, folder), 1);
        QCOMPARE(LuCaptureNamer::firstNumber(41, folder + QStringLiteral("/missing")), 1);
        QFile any(folder + QStringLiteral("/other.txt"));
        QVERIFY(any.open(QIODevice::WriteOnly));
        any.close();
        // Any file makes the folder non-empty, even one not named like a capture, so numbering
        // resumes after the stored 41 at 42.
        QCOMPARE(LuCaptureNamer::firstNumber(41, folder), 42);
        // A stored 0 in a non-empty folder gives 0 + 1 = 1.
        QCOMPARE(LuCaptureNamer::firstNumber(0, folder), 1);
    }

    // Two channels captured from the stored index 41: _042 and _043; an
    // existing picture is never overwritten, and a name handed out once is
    // not handed out again before libmpv has written it.
    void takeFreePath()
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        LuCaptureNamer namer;
        int n = 42;
        QCOMPARE(namer.takeFreePath(folder, QStringLiteral("20230101_120000_A"), n), folder + "/20230101_120000_A_042.jpg");
        QCOMPARE(n, 42);
        ++n;
        QCOMPARE(namer.takeFreePath(folder, QStringLiteral("20230101_120000_B"), n), folder + "/20230101_120000_B_043.jpg");
        QCOMPARE(n, 43);

        QFile existing(folder + QStringLiteral("/clip_A_005.jpg"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("picture");
        existing.close();
        n = 5;
        QCOMPARE(namer.takeFreePath(folder, QStringLiteral("clip_A"), n), folder + "/clip_A_006.jpg");
        QCOMPARE(n, 6);
        // The file still holds its 7 bytes of "picture", so _005 was skipped and not written over.
        QCOMPARE(existing.size(), qint64(7));

        int again = 6;
        // _006 is not on disk, but this namer handed it out in the call before, so it moves on to
        // _007.
        QCOMPARE(namer.takeFreePath(folder, QStringLiteral("clip_A"), again), folder + "/clip_A_007.jpg");
        QCOMPARE(again, 7);
    }
};

QTEST_APPLESS_MAIN(tst_LuCaptureNamer)
#include "tst_LuCaptureNamer.moc"
