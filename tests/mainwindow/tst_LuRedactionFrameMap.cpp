// The trip's seconds and the frames of the video to send: a pause between
// recordings that the trip closes and the video keeps moves every frame
// after it; a frame read back from where it was sought is the same frame.
#include "LuRedactionFrameMap.h"

#include <QtTest>

class tst_LuRedactionFrameMap : public QObject
{
    Q_OBJECT

private slots:
    void tripSecondsToFrames_data()
    {
        QTest::addColumn<double>("tripSecond");
        QTest::addColumn<int>("frame");
        // Three recordings of 60 s; a 5 s pause before the third that the
        // trip closes; the range starts 10 s into the first recording's
        // timeline (the video's timeline begins with the first recording).
        QTest::newRow("first recording") << 10.0 << 300;
        QTest::newRow("a frame's own time") << 50.0 / 30 << 50;
        QTest::newRow("read back a hair short") << 50.0 / 30 - 1e-6 << 50;
        QTest::newRow("second recording") << 61.0 << 1830;
        QTest::newRow("after the pause") << 121.0 << 3780;
    }

    void tripSecondsToFrames()
    {
        QFETCH(double, tripSecond);
        QFETCH(int, frame);
        const LuRedactionFrameMap map({{0, 0, 60}, {60, 60, 60}, {120, 125, 60}}, 30);
        QCOMPARE(map.frameAt(tripSecond), frame);
        // And back: the seek for that frame shows it.
        QCOMPARE(map.frameAt(map.tripSecondOf(frame)), frame);
    }

    void framesInAPauseShowTheRecordingBefore()
    {
        const LuRedactionFrameMap map({{0, 0, 60}, {60, 65, 60}}, 25);
        // Frames 1500 to 1624 lie in the pause: the trip has only the end
        // of the first recording to show for them.
        QCOMPARE(map.tripSecondOf(1550), 60.0);
        QCOMPARE(map.tripSecondOf(1625), 60.0);
        QCOMPARE(map.frameAt(60.0), 1625);
    }
};

QTEST_MAIN(tst_LuRedactionFrameMap)
#include "tst_LuRedactionFrameMap.moc"
