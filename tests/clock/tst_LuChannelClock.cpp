// The channel clock against fake panes that drift, stall, end and fail on
// command, with a clock of the test's own.
#include "LuChannelClock.h"
#include "LuChannelPane.h"
#include "LuChannelStart.h"

#include <QtTest>

#include <cmath>

namespace {
constexpr double kFrame = 1.0 / 30.0;

class FakePane : public LuChannelPane
{
public:
    double position = 0.0;
    double duration = 60.0;
    double frame = kFrame;
    bool isSettled = true;
    bool isFailed = false;
    bool paused = false;
    double speed = 1.0;
    // Extra seconds gained per wall second (negative: loses), and a stall.
    double driftRate = 0.0;
    bool stalled = false;
    // Wall seconds from a seek to playing again, frozen meanwhile.
    double seekDelay = 0.0;
    double frozenFor = 0.0;
    QVector<double> seeks;
    QVector<bool> steps;
    // Decoding key frames only, a pane shows (and reports) one picture per
    // key frame interval.
    bool keyFramesOnly = false;
    double keySpacing = 1.0;
    DecoderLoad load = DecoderLoad::Full;

    double observedPosition() const override
    {
        return keyFramesOnly ? std::floor(position / keySpacing) * keySpacing : position;
    }
    double fileDuration() const override { return duration; }
    double frameInterval() const override { return frame; }
    bool settled() const override { return isSettled; }
    bool failed() const override { return isFailed; }
    void applyPause(bool p) override { paused = p; }
    void applySpeed(double f) override { speed = f; }
    void applyDecoderLoad(DecoderLoad l) override
    {
        load = l;
        keyFramesOnly = l == DecoderLoad::KeyFramesOnly;
    }
    void seekExact(double s) override
    {
        seeks << s;
        position = s;
        isSettled = false;
        frozenFor = seekDelay;
    }
    void stepFrame(bool forward) override
    {
        steps << forward;
        position = std::max(0.0, position + (forward ? frame : -frame));
    }
    // Plays `wall` seconds; a pane that was seeked plays again first.
    void run(double wall)
    {
        if (frozenFor > 0.0) {
            frozenFor -= wall;
            return;
        }
        isSettled = true;
        if (paused || stalled || isFailed)
            return;
        position = std::min(duration, position + speed * wall + driftRate * wall);
    }
};

struct Rig {
    FakePane lead;
    FakePane rear;
    FakePane inside;
    double now = 0.0;
    LuChannelClock clock;

    explicit Rig(double rearOffset = 0.0, double insideOffset = 0.0)
    {
        clock.setTimeSource([this] { return now; });
        clock.setChannels(&lead, {{&rear, rearOffset}, {&inside, insideOffset}});
    }
    // Everything plays for `seconds` of wall time, the supervisor looking
    // every 100 ms.
    void play(double seconds)
    {
        const int ticks = int(std::lround(seconds / 0.1));
        for (int i = 0; i < ticks; ++i) {
            now += 0.1;
            lead.run(0.1);
            rear.run(0.1);
            inside.run(0.1);
            clock.supervise();
        }
    }
};
}

class tst_LuChannelClock : public QObject
{
    Q_OBJECT

private slots:
    void driftIsLeftTrimmedOrSeeked_data();
    void driftIsLeftTrimmedOrSeeked();
    void aDriftingPaneIsBroughtBackAndStaysThere_data();
    void aDriftingPaneIsBroughtBackAndStaysThere();
    void theLeadIsNeverCorrected();
    void startOffsetsHoldTheFirstPictureThenFollow_data();
    void startOffsetsHoldTheFirstPictureThenFollow();
    void aShorterSideHoldsItsLastPicture();
    void aFailedSideIsLeftAlone();
    void stepsMoveEveryPaneAndStopAtTheEnds();
    void pausedPanesArePlacedOnTheLeadsFrame();
    void speedChosenWhilePausedAppliesToAllOnPlay();
    void seekPlacesEverySideAtItsOwnTime();
    void afterASeekThePanesStartTogether();
    void stampsGiveTheOffsetBetweenChannels_data();
    void stampsGiveTheOffsetBetweenChannels();
    void fastSpeedsPlayKeyFramesOnlyAndStartTogether();
    void atKeyFramesOnlyAStalledSideIsSeekedButStepsAreNot();
    void atTheHighestSpeedEveryPaneIsPutOnTheClocksTimeTogether();
};

void tst_LuChannelClock::driftIsLeftTrimmedOrSeeked_data()
{
    QTest::addColumn<double>("drift");
    QTest::addColumn<int>("seeks");
    QTest::addColumn<int>("trimSign");
    QTest::newRow("within half a frame") << 0.015 << 0 << 0;
    QTest::newRow("behind within half a frame") << -0.015 << 0 << 0;
    QTest::newRow("most of a frame ahead") << 0.03 << 0 << 1;
    QTest::newRow("small, ahead") << 0.2 << 0 << 1;
    QTest::newRow("small, behind") << -0.2 << 0 << -1;
    QTest::newRow("large, ahead") << 0.8 << 1 << 0;
    QTest::newRow("large, behind") << -3.0 << 1 << 0;
}

void tst_LuChannelClock::driftIsLeftTrimmedOrSeeked()
{
    QFETCH(double, drift);
    QFETCH(int, seeks);
    QFETCH(int, trimSign);
    Rig rig;
    rig.lead.position = 10.0;
    rig.rear.position = 10.0 + drift;
    rig.inside.position = 10.0;
    // Two readings: one alone never starts a trim.
    rig.clock.supervise();
    rig.clock.supervise();
    QCOMPARE(rig.rear.seeks.size(), seeks);
    QCOMPARE(rig.inside.seeks.size(), 0);
    const double trim = rig.clock.trimOf(0);
    QCOMPARE(trim > 0 ? 1 : trim < 0 ? -1 : 0, trimSign);
    // Ahead plays slower, behind faster.
    QCOMPARE(rig.rear.speed, 1.0 - trim);
    QVERIFY(std::abs(trim) <= LuChannelClock::kMaxTrim);
    if (seeks)
        QVERIFY(std::abs(rig.rear.seeks.first() - 10.0) < 0.5);
}

void tst_LuChannelClock::aDriftingPaneIsBroughtBackAndStaysThere_data()
{
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("driftRate");
    QTest::addColumn<bool>("stall");
    QTest::addColumn<double>("seekDelay");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("1x, slow decoder") << 1.0 << -0.05 << false << 0.2 << 2 * kFrame;
    QTest::newRow("0.25x, fast clock") << 0.25 << 0.02 << false << 0.2 << 2 * kFrame;
    QTest::newRow("3x, slow decoder") << 3.0 << -0.2 << false << 0.2 << 2 * kFrame;
    // At 15x the panes decode key frames only (a second apart here): a
    // side within a second shows the lead's key frame or its neighbour.
    QTest::newRow("15x, cannot keep up") << 15.0 << -2.0 << false << 0.3 << 1.0;
    QTest::newRow("15x, stalled for a while") << 15.0 << 0.0 << true << 0.3 << 1.0;
    QTest::newRow("1x, stalled for a while") << 1.0 << 0.0 << true << 0.2 << 2 * kFrame;
    QTest::newRow("3x, stalled, instant seeks") << 3.0 << 0.0 << true << 0.0 << 2 * kFrame;
}

void tst_LuChannelClock::aDriftingPaneIsBroughtBackAndStaysThere()
{
    QFETCH(double, speed);
    QFETCH(double, driftRate);
    QFETCH(bool, stall);
    QFETCH(double, seekDelay);
    QFETCH(double, tolerance);
    Rig rig;
    rig.rear.seekDelay = seekDelay;
    rig.lead.duration = rig.rear.duration = rig.inside.duration = 3600;
    rig.clock.setSpeed(speed);
    rig.rear.driftRate = driftRate;
    rig.rear.stalled = stall;
    rig.play(2.0);
    rig.rear.stalled = false;
    rig.play(10.0);
    // Whatever the pane did, it ends near the lead and stays there.
    double worst = 0;
    for (int i = 0; i < 20; ++i) {
        rig.play(0.1);
        worst = std::max(worst, std::abs(rig.rear.position - rig.lead.position));
    }
    QVERIFY2(worst <= tolerance, qPrintable(QString::number(worst)));
    QVERIFY(std::abs(rig.inside.position - rig.lead.position) <= kFrame);
    // The other side was left alone (past the common restart of the
    // decoders for a speed above 1x).
    QCOMPARE(rig.inside.seeks.size(), speed > 1.0 ? 1 : 0);
}

void tst_LuChannelClock::theLeadIsNeverCorrected()
{
    Rig rig;
    rig.lead.position = 20.0;
    rig.rear.position = 5.0;
    rig.inside.position = 35.0;
    rig.play(3.0);
    QVERIFY(rig.lead.seeks.isEmpty());
    QCOMPARE(rig.lead.speed, 1.0);
    QVERIFY(!rig.rear.seeks.isEmpty());
    QVERIFY(!rig.inside.seeks.isEmpty());
}

void tst_LuChannelClock::startOffsetsHoldTheFirstPictureThenFollow_data()
{
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("leadAt");
    QTest::addColumn<int>("hold");
    QTest::addColumn<double>("sideAt");
    QTest::newRow("+1 s, not begun") << 1.0 << 0.5 << int(LuChannelClock::Hold::AtStart) << 0.0;
    QTest::newRow("+1 s, begun") << 1.0 << 1.5 << int(LuChannelClock::Hold::None) << 0.5;
    QTest::newRow("-2 s, at the lead's start") << -2.0 << 0.0 << int(LuChannelClock::Hold::None) << 2.0;
    QTest::newRow("-2 s, later") << -2.0 << 30.0 << int(LuChannelClock::Hold::None) << 32.0;
    QTest::newRow("-2 s, side ended") << -2.0 << 59.0 << int(LuChannelClock::Hold::AtEnd) << 60.0 - kFrame;
}

void tst_LuChannelClock::startOffsetsHoldTheFirstPictureThenFollow()
{
    QFETCH(double, offset);
    QFETCH(double, leadAt);
    QFETCH(int, hold);
    QFETCH(double, sideAt);
    Rig rig(offset);
    // A side that starts later waits from the start, before any report.
    QCOMPARE(rig.rear.paused, offset > 0);
    // Freshly loaded, a held pane is at its start; any other is where the
    // lead is, and must be put in its place.
    rig.lead.position = leadAt;
    rig.rear.position = offset > 0 ? 0.0 : leadAt;
    rig.clock.supervise();
    QCOMPARE(int(rig.clock.holdOf(0)), hold);
    const double shown = rig.rear.seeks.isEmpty() ? rig.rear.position : rig.rear.seeks.last();
    QVERIFY(std::abs(shown - sideAt) < 1e-9);
    // Outside its file a pane holds a picture; inside it plays.
    QCOMPARE(rig.rear.paused, hold != int(LuChannelClock::Hold::None));

    // Playing on, the side follows at its own time.
    Rig later(offset);
    later.lead.position = later.rear.position = std::max(0.0, leadAt);
    later.rear.position = std::max(0.0, leadAt - offset);
    later.play(1.5);
    if (later.clock.holdOf(0) == LuChannelClock::Hold::None)
        QVERIFY(std::abs(later.rear.position - (later.lead.position - offset)) <= 2 * kFrame);
}

void tst_LuChannelClock::aShorterSideHoldsItsLastPicture()
{
    Rig rig;
    rig.rear.duration = 5.0;
    rig.lead.position = rig.rear.position = rig.inside.position = 4.0;
    rig.play(3.0);
    QCOMPARE(rig.clock.holdOf(0), LuChannelClock::Hold::AtEnd);
    QVERIFY(rig.rear.paused);
    QVERIFY(std::abs(rig.rear.position - (5.0 - kFrame)) < 1e-9);
    // The others go on.
    QVERIFY(rig.lead.position > 6.5);
    QVERIFY(std::abs(rig.inside.position - rig.lead.position) <= kFrame);
    // A seek back into its file brings it back to life.
    rig.clock.seek(2.0);
    QCOMPARE(rig.clock.holdOf(0), LuChannelClock::Hold::None);
    QCOMPARE(rig.rear.position, 2.0);
    rig.play(0.2);
    QVERIFY(!rig.rear.paused);
    QVERIFY(rig.rear.position > 2.0);
}

void tst_LuChannelClock::aFailedSideIsLeftAlone()
{
    Rig rig;
    rig.rear.isFailed = true;
    rig.rear.position = -1.0;
    rig.lead.position = rig.inside.position = 3.0;
    rig.play(2.0);
    rig.clock.seek(1.0);
    rig.clock.pause();
    rig.clock.step(true);
    QVERIFY(rig.rear.seeks.isEmpty());
    QVERIFY(rig.rear.steps.isEmpty());
    QCOMPARE(rig.inside.seeks.size(), 1);
}

void tst_LuChannelClock::stepsMoveEveryPaneAndStopAtTheEnds()
{
    Rig rig;
    rig.lead.duration = rig.rear.duration = rig.inside.duration = 10.0;
    // Not while playing.
    QVERIFY(!rig.clock.step(true));
    rig.clock.pause();
    // At the first frame, back does nothing.
    QVERIFY(!rig.clock.step(false));
    QVERIFY(rig.lead.steps.isEmpty());
    QVERIFY(rig.clock.step(true));
    QVERIFY(rig.clock.step(true));
    QVERIFY(rig.clock.step(false));
    const QVector<bool> expected{true, true, false};
    QCOMPARE(rig.lead.steps, expected);
    QCOMPARE(rig.rear.steps, expected);
    QCOMPARE(rig.inside.steps, expected);
    QVERIFY(std::abs(rig.lead.position - kFrame) < 1e-9);
    // While the lead is still finding its picture after a seek: nothing.
    rig.lead.isSettled = false;
    QVERIFY(!rig.clock.step(true));
    rig.lead.isSettled = true;
    // At the last frame, forward would end the file: nothing.
    rig.lead.position = rig.rear.position = rig.inside.position = 10.0 - kFrame;
    QVERIFY(!rig.clock.step(true));
    QVERIFY(rig.clock.step(false));
}

void tst_LuChannelClock::pausedPanesArePlacedOnTheLeadsFrame()
{
    // Channels of 30 and 25 fps: a step moves each by its own frame, and the
    // supervisor puts a paused side exactly where the lead's time is.
    Rig rig;
    rig.rear.frame = 1.0 / 25.0;
    rig.clock.pause();
    rig.lead.position = 5.0;
    rig.rear.position = 5.0;
    rig.inside.position = 5.0;
    for (int i = 0; i < 4; ++i)
        rig.clock.step(true);
    QVERIFY(std::abs(rig.rear.position - (5.0 + 4.0 / 25.0)) < 1e-9);
    rig.clock.supervise();
    QCOMPARE(rig.rear.seeks.size(), 1);
    QVERIFY(std::abs(rig.rear.seeks.last() - rig.lead.position) < 1e-9);
    QCOMPARE(rig.inside.seeks.size(), 0);
}

void tst_LuChannelClock::speedChosenWhilePausedAppliesToAllOnPlay()
{
    Rig rig;
    rig.clock.pause();
    rig.clock.setSpeed(3.0);
    QVERIFY(rig.lead.paused && rig.rear.paused && rig.inside.paused);
    QCOMPARE(rig.lead.speed, 3.0);
    QCOMPARE(rig.rear.speed, 3.0);
    QCOMPARE(rig.inside.speed, 3.0);
    // The decoders restart for 3x, and the panes start together.
    rig.clock.play();
    rig.play(0.1);
    QVERIFY(!rig.lead.paused && !rig.rear.paused && !rig.inside.paused);
    rig.play(2.0);
    QVERIFY(std::abs(rig.lead.position - 6.0) < 0.2);
    QVERIFY(std::abs(rig.rear.position - rig.lead.position) <= kFrame);
    // A new recording keeps the speed.
    FakePane next;
    rig.clock.setChannels(&next, {});
    QCOMPARE(next.speed, 3.0);
    // Nonsense speeds are refused.
    rig.clock.setSpeed(0.0);
    rig.clock.setSpeed(std::nan(""));
    QCOMPARE(rig.clock.speed(), 3.0);
}

void tst_LuChannelClock::seekPlacesEverySideAtItsOwnTime()
{
    Rig rig(1.0, -0.5);
    rig.clock.seek(20.0);
    QCOMPARE(rig.lead.seeks, QVector<double>{20.0});
    QCOMPARE(rig.rear.seeks, QVector<double>{19.0});
    QCOMPARE(rig.inside.seeks, QVector<double>{20.5});
    // Past the end the lead goes to its last frame, not beyond.
    rig.clock.seek(1e9);
    QVERIFY(std::abs(rig.lead.seeks.last() - (60.0 - kFrame)) < 1e-9);
    rig.clock.seek(-5);
    QCOMPARE(rig.lead.seeks.last(), 0.0);
    QCOMPARE(rig.clock.holdOf(0), LuChannelClock::Hold::AtStart);
}

void tst_LuChannelClock::afterASeekThePanesStartTogether()
{
    Rig rig;
    rig.rear.seekDelay = 0.5;
    rig.inside.seekDelay = 0.2;
    rig.play(1.0);
    rig.clock.seek(30.0);
    QVERIFY(rig.clock.isWaitingForSeek());
    // The lead has its picture first, but waits for the slowest side.
    rig.play(0.3);
    QVERIFY(rig.lead.paused && rig.rear.paused && rig.inside.paused);
    QCOMPARE(rig.lead.position, 30.0);
    rig.play(0.4);
    QVERIFY(!rig.clock.isWaitingForSeek());
    rig.play(1.0);
    QVERIFY(std::abs(rig.rear.position - rig.lead.position) < 0.15);
    QVERIFY(std::abs(rig.inside.position - rig.lead.position) < 0.15);
    QVERIFY(rig.lead.position > 30.5);

    // A side that never finds its picture holds the others only so long.
    rig.rear.seekDelay = 60.0;
    rig.clock.seek(10.0);
    rig.play(LuChannelClock::kSeekWait + 0.3);
    QVERIFY(!rig.clock.isWaitingForSeek());
    QVERIFY(!rig.lead.paused);
    // Paused before the seek: stays paused, nothing to wait for.
    rig.clock.pause();
    rig.clock.seek(5.0);
    QVERIFY(!rig.clock.isWaitingForSeek());
    rig.play(1.0);
    QVERIFY(rig.lead.paused && rig.inside.paused);
}

void tst_LuChannelClock::stampsGiveTheOffsetBetweenChannels_data()
{
    QTest::addColumn<QString>("lead");
    QTest::addColumn<QString>("side");
    QTest::addColumn<double>("offset");
    QTest::newRow("same second") << "2024_0131_101502_001A.MP4" << "2024_0131_101502_001B.MP4" << 0.0;
    QTest::newRow("rear a second late") << "2024_0131_101502_001A.MP4" << "2024_0131_101503_001B.MP4" << 1.0;
    QTest::newRow("rear two earlier") << "2024_0131_101502_001A.MP4" << "2024_0131_101500_001B.MP4" << -2.0;
    QTest::newRow("across midnight") << "2024_0131_235959_001A.MP4" << "2024_0201_000001_001B.MP4" << 2.0;
    QTest::newRow("date_time_channel form") << "20261212_101500_A.MP4" << "20261212_101501_B.MP4" << 1.0;
    QTest::newRow("no stamp") << "T1_A.MP4" << "T1_B.MP4" << 0.0;
    QTest::newRow("one stamp") << "2024_0131_101502_001A.MP4" << "FILE0001B.MP4" << 0.0;
    QTest::newRow("broken stamp") << "2024_1399_101502_001A.MP4" << "2024_0131_101502_001B.MP4" << 0.0;
}

void tst_LuChannelClock::stampsGiveTheOffsetBetweenChannels()
{
    QFETCH(QString, lead);
    QFETCH(QString, side);
    QFETCH(double, offset);
    QCOMPARE(LuChannelStart::offsetBetween(lead, side), offset);
}


void tst_LuChannelClock::fastSpeedsPlayKeyFramesOnlyAndStartTogether()
{
    Rig rig;
    const auto decoding = [&rig] {
        return QVector<bool>{rig.lead.keyFramesOnly, rig.rear.keyFramesOnly, rig.inside.keyFramesOnly};
    };
    const QVector<bool> keys{true, true, true};
    const QVector<bool> every{false, false, false};
    using Load = LuChannelPane::DecoderLoad;
    QCOMPARE(rig.lead.load, Load::Full);
    rig.play(1.0);
    // Above 1x every frame, without the deblocking filter, restarted
    // together.
    rig.clock.setSpeed(3.0);
    QCOMPARE(decoding(), every);
    QVERIFY(rig.lead.load == Load::NoDeblocking && rig.rear.load == Load::NoDeblocking
            && rig.inside.load == Load::NoDeblocking);
    QVERIFY(rig.clock.isWaitingForSeek());
    rig.play(0.2);
    QVERIFY(!rig.clock.isWaitingForSeek());
    rig.lead.position = rig.rear.position = rig.inside.position = 1.5;
    const int rearSeeks = rig.clock.seeksOf(0);

    // Up to 15x: key frames only, and the decoders restarted together from
    // the lead's place.
    rig.rear.seekDelay = 0.3;
    rig.clock.setSpeed(15.0);
    QCOMPARE(decoding(), keys);
    QVERIFY(rig.clock.decodesKeyFramesOnly());
    QVERIFY(rig.clock.isWaitingForSeek());
    // From the key frame the lead shows.
    const double from = rig.lead.seeks.last();
    QCOMPARE(from, 1.0);
    rig.play(2.0);
    QVERIFY(!rig.clock.isWaitingForSeek());
    QVERIFY(rig.lead.position > from + 20.0);
    // Readings a key frame apart are not taken for drift.
    QCOMPARE(rig.clock.seeksOf(0), rearSeeks + 1);
    QVERIFY(std::abs(rig.rear.position - rig.lead.position) < 0.1);

    // Paused, every frame in full again, every pane on the lead's own frame.
    rig.clock.pause();
    QCOMPARE(decoding(), every);
    QCOMPARE(rig.rear.load, Load::Full);
    rig.play(1.0);
    QVERIFY(std::abs(rig.rear.position - rig.lead.position) < 1e-9);
    rig.clock.play();
    QCOMPARE(decoding(), keys);
    rig.play(0.5);
    rig.clock.setSpeed(3.0);
    QCOMPARE(decoding(), every);
    QVERIFY(rig.clock.isWaitingForSeek());

    // A speed chosen while a seek is still finding its picture restarts
    // the decoders at the seek's place, not at the picture before it.
    rig.play(1.0);
    rig.lead.seekDelay = 0.5;
    rig.clock.seek(40.0);
    rig.clock.setSpeed(60.0);
    QCOMPARE(rig.lead.seeks.last(), 40.0);
    QCOMPARE(rig.rear.seeks.last(), 40.0);

    // A new recording at 60x starts on key frames.
    FakePane next;
    rig.clock.setChannels(&next, {});
    QVERIFY(next.keyFramesOnly);
}

void tst_LuChannelClock::atKeyFramesOnlyAStalledSideIsSeekedButStepsAreNot()
{
    Rig rig;
    rig.clock.setSpeed(15.0);
    rig.play(1.0);
    const int seeks = rig.clock.seeksOf(1);
    // Stalled half a second: 7.5 s behind at 15x.
    rig.inside.stalled = true;
    rig.play(0.5);
    rig.inside.stalled = false;
    rig.play(1.0);
    QCOMPARE(rig.clock.seeksOf(1), seeks + 1);
    QVERIFY(std::abs(rig.inside.position - rig.lead.position) <= LuChannelClock::kKeyFrameSlack);
    // Steps come only while paused, where every frame is decoded.
    QVERIFY(!rig.clock.step(true));
    rig.clock.pause();
    rig.play(0.5);
    QVERIFY(!rig.inside.keyFramesOnly);
    QVERIFY(rig.clock.step(true));
    QCOMPARE(rig.lead.steps, QVector<bool>{true});
}

void tst_LuChannelClock::atTheHighestSpeedEveryPaneIsPutOnTheClocksTimeTogether()
{
    Rig rig(1.0, 0.0);
    rig.lead.duration = rig.rear.duration = rig.inside.duration = 60.0;
    rig.play(1.0);
    rig.clock.setSpeed(60.0);
    QCOMPARE(rig.clock.decoding(), LuChannelClock::Decoding::Strides);
    QVERIFY(rig.lead.paused && rig.rear.paused && rig.inside.paused);
    QVERIFY(rig.lead.keyFramesOnly && rig.rear.keyFramesOnly);

    // Each look puts every pane on the clock's time (the rear a second
    // behind, as its file started later), once the last pictures are there.
    rig.inside.seekDelay = 0.15;
    for (int look = 0; look < 5; ++look) {
        rig.play(0.1);
        if (rig.lead.seeks.size() != rig.inside.seeks.size())
            continue;
        QVERIFY(rig.lead.paused && rig.rear.paused && rig.inside.paused);
        QCOMPARE(rig.rear.seeks.last(), rig.lead.seeks.last() - 1.0);
        QCOMPARE(rig.inside.seeks.last(), rig.lead.seeks.last());
    }
    // The slow side held the strides back instead of falling behind them.
    QVERIFY(rig.lead.seeks.size() < 5);
    const double at = rig.lead.seeks.last();
    QVERIFY2(at > 1.0 + 60.0 * 0.3 && at < 1.0 + 60.0 * 0.6, qPrintable(QString::number(at)));

    // A seek moves the clock; the strides go on from there.
    rig.inside.seekDelay = 0.0;
    rig.clock.seek(10.0);
    QVERIFY(!rig.clock.isWaitingForSeek());
    QCOMPARE(rig.lead.seeks.last(), 10.0);
    rig.play(0.2);
    QVERIFY(rig.lead.seeks.last() > 10.0 && rig.lead.seeks.last() <= 10.0 + 60.0 * 0.2 + 1e-9);

    // At the end the lead plays out its last picture, so that its file ends
    // as in play; the sides hold theirs.
    rig.play(1.0);
    QVERIFY(!rig.lead.paused);
    QVERIFY(rig.lead.seeks.last() >= 60.0 - 2 * kFrame);
    QVERIFY(rig.rear.paused && rig.inside.paused);

    // Paused, every frame again, every pane on the lead's frame; playing
    // at 3x, all play.
    rig.clock.seek(30.0);
    rig.play(0.2);
    rig.clock.pause();
    QCOMPARE(rig.clock.decoding(), LuChannelClock::Decoding::EveryFrame);
    QVERIFY(!rig.lead.keyFramesOnly && !rig.rear.keyFramesOnly);
    rig.clock.setSpeed(3.0);
    rig.clock.play();
    rig.play(1.0);
    QVERIFY(!rig.lead.paused && !rig.rear.paused && !rig.inside.paused);
    QVERIFY(std::abs(rig.inside.position - rig.lead.position) <= kFrame);

    // A new recording at 60x strides from wherever its lead first shows.
    rig.clock.setSpeed(60.0);
    FakePane next;
    next.position = -1.0;
    rig.clock.setChannels(&next, {});
    QVERIFY(next.paused);
    rig.play(0.3);
    QVERIFY(next.seeks.isEmpty());
    next.position = 0.0;
    rig.clock.supervise();
    QCOMPARE(next.seeks, QVector<double>{0.0});
    next.run(0.1);
    rig.now += 0.1;
    rig.clock.supervise();
    QCOMPARE(next.seeks.size(), 2);
    QVERIFY(std::abs(next.seeks.last() - 6.0) < 1e-6);
}

QTEST_GUILESS_MAIN(tst_LuChannelClock)
#include "tst_LuChannelClock.moc"
