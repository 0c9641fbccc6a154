// The channels of a recording shown together, read from outside: clips
// whose frames carry their numbers play in the real window with real libmpv,
// and each pane's number is read from the screen at several speeds, after a
// seek, paused, stepped, resumed, with a rear file stamped a second late and
// across an advance to the next recording.
#include "PlayerWindow.h"
#include "RovixMainWidget.h"
#include "LuTransportControls.h"
#include "LuPaneStage.h"

#include "DraveloMaps.h"
#include "DraveloResources.h"
#include "HWDefaultSettings.h"
#include "HWPlayWidget.h"
#include "LuChannelClock.h"
#include "LuFileInfoModel.h"
#include "LuPrintSink.h"
#include "NumberedFrames.h"
#include "PlayLabel.h"
#include "PlayerTestKit.h"
#include "QuietLog.h"
#include "RovixMainWidgetForm.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <clocale>
#include <functional>
#include <memory>

namespace {
constexpr int kWait = 20000;
// Recording 1: three channels stamped alike. Recording 2 follows it, its
// rear file stamped (and started) a second after the others.
const QStringList kFirst{"2024_0131_101500_001A.MP4", "2024_0131_101500_001B.MP4", "2024_0131_101500_001C.MP4"};
const QStringList kSecond{"2024_0131_101540_002A.MP4", "2024_0131_101541_002B.MP4", "2024_0131_101540_002C.MP4"};

struct Offsets {
    int readings = 0;
    int worst = 0;
    int median = 0;
    QString text;
};
}

class tst_ChannelSync : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void everySpeedSeekPauseAndStepKeepsThePanesTogether();
    void aRearFileStampedLateIsShownAtItsOwnTime();
    void aSideFileThatCannotBeDecodedShowsANoteAndTheOthersPlayOn();
    void atTheHighestSpeedTheRecordingsFollowEachOtherInTime();

private:
    HWPlayWidget *pane(int i) const;
    // Reads all panes from one grab of the screen, `count` times; the
    // offsets of the side panes from the lead, in frames, less `expected`.
    Offsets measure(int count, int expected = 0);
    int leadFrame() const;
    // Waits until the lead's frame read from the screen passes `until`;
    // `last` gets the frame last read. Each reading is a new grab, so the
    // wait keeps the one that passed rather than asking again.
    bool waitForLeadFrame(const std::function<bool(int)> &until, int *last);
    // Waits until the lead plays at `speed` (the side panes within their
    // trim of it), every pane that can has settled, and three grabs in a
    // row find the side panes within `worstFrames` of the lead (less
    // `expected`).
    void settle(double speed, int worstFrames, int expected = 0);
    // Paused panes are put on the lead's frame by the clock: waits until a
    // grab shows them there, then checks that they stay.
    void expectTogetherWhilePaused(int readings);
    void play(const QStringList &files, bool allSettle = true);

    QTemporaryDir dir;
    PlayerWindow window;
};

void tst_ChannelSync::initTestCase()
{
    std::setlocale(LC_NUMERIC, "C");
    QuietLog::install();
    LuPrintSink::setTarget(LuPrintSink::Drop);
    initDraveloResources();
    initDraveloMaps();
    QVERIFY(dir.isValid());
    const QString clip = dir.filePath(QStringLiteral("numbered.mp4"));
    QVERIFY(NumberedFrames::make(clip, 40));
    for (const QString &name : kFirst + kSecond)
        QVERIFY(QFile::copy(clip, dir.filePath(name)));
}

void tst_ChannelSync::cleanup()
{
    window.reset();
}

HWPlayWidget *tst_ChannelSync::pane(int i) const
{
    RovixMainWidgetForm *ui = window->form();
    HWPlayWidget *panes[] = {ui->widget_display_1, ui->widget_display_2, ui->widget_display_3};
    return panes[i];
}

void tst_ChannelSync::play(const QStringList &files, bool allSettle)
{
    HWDefaultSettings::instance()->resetPreferences();
    HWDefaultSettings::instance()->setLastFileList({});
    window.reset(new LuPlayerApp);
    window->move(0, 0);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QStringList paths;
    for (const QString &name : files)
        paths << dir.filePath(name);
    window->openFiles(paths);
    if (allSettle)
        QTRY_VERIFY_WITH_TIMEOUT(pane(0)->settled() && pane(1)->settled() && pane(2)->settled(), kWait);
}

void tst_ChannelSync::expectTogetherWhilePaused(int readings)
{
    Offsets seen;
    const bool there = QTest::qWaitFor(
        [&] {
            seen = measure(1);
            return seen.readings > 0 && seen.worst == 0;
        },
        kWait);
    QVERIFY2(there, qPrintable(seen.text));
    const Offsets o = measure(3);
    QVERIFY2(o.readings >= readings && o.worst == 0, qPrintable(o.text));
}

int tst_ChannelSync::leadFrame() const
{
    return NumberedFrames::read(NumberedFrames::grabScreen(), pane(0));
}

bool tst_ChannelSync::waitForLeadFrame(const std::function<bool(int)> &until, int *last)
{
    return QTest::qWaitFor([&] { return until(*last = leadFrame()); }, kWait);
}

void tst_ChannelSync::settle(double speed, int worstFrames, int expected)
{
    const auto atSpeed = [&] {
        for (int i = 0; i < 3; ++i) {
            if (pane(i)->failed())
                continue;
            const double now = PlayerTestKit::mpvDouble(pane(i)->surface()->mpvHandle(), "speed");
            if (!pane(i)->settled() || std::abs(now - speed) > speed * (i == 0 ? 1e-6 : LuChannelClock::kMaxTrim))
                return false;
        }
        return true;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(atSpeed(), qPrintable(QString::number(speed)), kWait);
    // One grab within the bound may be caught while the side panes are
    // still closing in on the lead: together is three grabs in a row.
    Offsets seen;
    int inARow = 0;
    const bool together = QTest::qWaitFor(
        [&] {
            seen = measure(1, expected);
            inARow = seen.readings > 0 && seen.worst <= worstFrames ? inARow + 1 : 0;
            return inARow >= 3;
        },
        kWait);
    QVERIFY2(together, qPrintable(seen.text));
}

Offsets tst_ChannelSync::measure(int count, int expected)
{
    Offsets result;
    QVector<int> all;
    for (int i = 0; i < count; ++i) {
        // The readings are spread over a while of playing, not taken at once.
        QTest::qWait(120);
        const QImage screen = NumberedFrames::grabScreen();
        const int lead = NumberedFrames::read(screen, pane(0));
        for (int side = 1; side < 3; ++side) {
            // A pane showing its note has no frame to read.
            if (pane(side)->showsFailure())
                continue;
            const int frame = NumberedFrames::read(screen, pane(side));
            if (lead < 0 || frame < 0)
                continue;
            const int off = frame - lead - expected;
            all << std::abs(off);
            result.text += QStringLiteral("%1:%2 ").arg(lead).arg(off);
        }
    }
    result.readings = all.size();
    if (!all.isEmpty()) {
        std::sort(all.begin(), all.end());
        result.worst = all.last();
        result.median = all[all.size() / 2];
    }
    return result;
}

void tst_ChannelSync::everySpeedSeekPauseAndStepKeepsThePanesTogether()
{
    play(kFirst);
    RovixMainWidgetForm *ui = window->form();
    QCOMPARE(window->stage()->channelCount(), 3);

    struct Phase {
        const char *name;
        QPushButton *button;
        int worstFrames;
        int medianFrames;
        double speed;
        int readings;
    };
    // Up to 3x every picture is decoded: within a couple of frames (at 3x
    // the panes present their pictures a few milliseconds apart, which is a
    // frame or two of the recording). At 15x the panes show key frames
    // only, a second (30 frames) apart in these clips: a grab may catch
    // one pane a moment before the others change picture, but no pane is
    // ever further off, and the speed is the one chosen.
    const Phase phases[] = {{"1x", ui->pushBtn_speed_normal, 3, 1, 1.0, 8},
                            {"0.25x", ui->pushBtn_speed_slow_2, 3, 1, 0.25, 8},
                            {"3x", ui->pushBtn_speed_fast_1, 4, 2, 3.0, 8},
                            {"15x", ui->pushBtn_speed_fast_2, 30, 15, 15.0, 8}};
    for (const Phase &phase : phases) {
        window->transport()->seekToFraction(0.1);
        phase.button->click();
        settle(phase.speed, phase.worstFrames);
        const double from = pane(0)->observedPosition();
        QElapsedTimer played;
        played.start();
        const Offsets o = measure(phase.readings);
        const double pace = (pane(0)->observedPosition() - from) / (played.elapsed() / 1000.0);
        QVERIFY2(o.readings >= phase.readings, phase.name);
        QVERIFY2(o.worst <= phase.worstFrames, qPrintable(QStringLiteral("%1: %2").arg(phase.name, o.text)));
        QVERIFY2(o.median <= phase.medianFrames, qPrintable(QStringLiteral("%1: %2").arg(phase.name, o.text)));
        QVERIFY2(pace > 0.0, qPrintable(QStringLiteral("%1: the lead played %2x").arg(phase.name).arg(pace)));
        if (phase.button == ui->pushBtn_speed_fast_2)
            QVERIFY2(pace > 11.0, qPrintable(QStringLiteral("15x: the lead played %1x").arg(pace)));
    }

    // After a seek, at 1x.
    ui->pushBtn_speed_normal->click();
    window->transport()->seekToFraction(0.5);
    settle(1.0, 3);
    Offsets o = measure(8);
    QVERIFY2(o.readings >= 8 && o.worst <= 3, qPrintable(o.text));

    // Paused: every pane on the same frame.
    QTest::keyClick(window.get(), Qt::Key_Space);
    QCOMPARE(window->playState(), int(RovixMainWidget::Paused));
    expectTogetherWhilePaused(6);

    // Frame steps forward and back, every pane with the lead.
    const int before = leadFrame();
    QVERIFY(before > 0);
    int frame = before;
    for (int i = 1; i <= 3; ++i) {
        QTest::keyClick(window.get(), Qt::Key_Period);
        QVERIFY2(waitForLeadFrame([&](int f) { return f == before + i; }, &frame), qPrintable(QString::number(frame)));
    }
    expectTogetherWhilePaused(6);
    for (int i = 1; i <= 2; ++i) {
        QTest::keyClick(window.get(), Qt::Key_Comma);
        QVERIFY2(waitForLeadFrame([&](int f) { return f == before + 3 - i; }, &frame), qPrintable(QString::number(frame)));
    }
    expectTogetherWhilePaused(6);
    QCOMPARE(window->playState(), int(RovixMainWidget::Paused));

    // Resumed.
    QTest::keyClick(window.get(), Qt::Key_Space);
    QCOMPARE(window->playState(), int(RovixMainWidget::Playing));
    QVERIFY2(waitForLeadFrame([&](int f) { return f > before + 1; }, &frame), qPrintable(QString::number(frame)));
    settle(1.0, 3);
    o = measure(8);
    QVERIFY2(o.readings >= 8 && o.worst <= 3, qPrintable(o.text));
}

void tst_ChannelSync::aRearFileStampedLateIsShownAtItsOwnTime()
{
    play(kFirst + kSecond);
    // Near the end of the first recording; the advance brings the second,
    // all channels together.
    window->transport()->seekToFraction(0.93);
    QTRY_VERIFY_WITH_TIMEOUT(window->leadFile() && window->leadFile()->fileName() == kSecond[0], 30000);
    QTRY_VERIFY_WITH_TIMEOUT(pane(0)->settled() && pane(1)->settled() && pane(2)->settled(), kWait);
    QCOMPARE(window->secondFile()->fileName(), kSecond[1]);
    // Before its second has come the rear pane holds its first picture.
    const QImage early = NumberedFrames::grabScreen();
    const int lead = NumberedFrames::read(early, pane(0));
    if (lead >= 0 && lead < 20)
        QCOMPARE(NumberedFrames::read(early, pane(1)), 0);
    // The rear file's second has come: it plays, 30 frames behind the lead.
    QString seen;
    const auto rearPlays = [&] {
        const QImage screen = NumberedFrames::grabScreen();
        const int l = NumberedFrames::read(screen, pane(0));
        const int r = NumberedFrames::read(screen, pane(1));
        seen = QStringLiteral("%1 %2").arg(l).arg(r);
        return l >= 30 && r > 0 && std::abs(r - (l - 30)) <= 3;
    };
    QVERIFY2(QTest::qWaitFor(rearPlays, kWait), qPrintable(seen));
    // The rear file started a second later: it shows 30 frames less.
    const Offsets o = measure(8, -30);
    QVERIFY2(o.readings >= 8, qPrintable(o.text));
    QVERIFY2(o.worst <= 33, qPrintable(o.text));
    int rearOk = 0;
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(120);
        const QImage screen = NumberedFrames::grabScreen();
        const int l = NumberedFrames::read(screen, pane(0));
        const int r = NumberedFrames::read(screen, pane(1));
        const int c = NumberedFrames::read(screen, pane(2));
        if (l >= 0 && std::abs(r - (l - 30)) <= 3 && std::abs(c - l) <= 3)
            ++rearOk;
    }
    QVERIFY(rearOk >= 4);
}

void tst_ChannelSync::aSideFileThatCannotBeDecodedShowsANoteAndTheOthersPlayOn()
{
    const QStringList files{"2024_0131_101700_003A.MP4", "2024_0131_101700_003B.MP4", "2024_0131_101700_003C.MP4"};
    QVERIFY(QFile::copy(dir.filePath(QStringLiteral("numbered.mp4")), dir.filePath(files[0])));
    QVERIFY(TestClips::writeText(dir.filePath(files[1]), "not a video at all"));
    QVERIFY(QFile::copy(dir.filePath(QStringLiteral("numbered.mp4")), dir.filePath(files[2])));
    play(files, false);
    QTRY_VERIFY_WITH_TIMEOUT(pane(0)->settled() && pane(2)->settled(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(pane(1)->failed() && pane(1)->showsFailure(), kWait);
    QCOMPARE(window->leadFile()->fileName(), files[0]);
    QCOMPARE(window->playState(), int(RovixMainWidget::Playing));
    settle(1.0, 3);
    // Only the interior pane is read: the rear one shows the note.
    const Offsets o = measure(8);
    QVERIFY2(o.readings >= 8 && o.worst <= 3, qPrintable(o.text));
    // A seek and a step leave the failed pane alone and the others together.
    window->transport()->seekToFraction(0.5);
    QTest::keyClick(window.get(), Qt::Key_Space);
    QTest::keyClick(window.get(), Qt::Key_Period);
    expectTogetherWhilePaused(3);
    QVERIFY(pane(1)->showsFailure());
}

void tst_ChannelSync::atTheHighestSpeedTheRecordingsFollowEachOtherInTime()
{
    play(kFirst + kSecond);
    window->transport()->seekToFraction(0.1);
    window->form()->pushBtn_speed_fast_3->click();
    // At 60x every pane decodes key frames only: decoding every frame, the
    // panes managed about 4x (how soon the second recording comes is
    // bench_sync's to measure). 36 s of the first recording, then the second.
    for (int i = 0; i < 3; ++i)
        QTRY_VERIFY_WITH_TIMEOUT(pane(i)->decodesKeyFramesOnly(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(window->leadFile() && window->leadFile()->fileName() == kSecond[0], 15000);
    QCOMPARE(window->secondFile()->fileName(), kSecond[1]);
    QCOMPARE(window->playState(), int(RovixMainWidget::Playing));
    // Paused there: every pane on the lead's frame, decoded in full; the
    // rear file of the second recording started a second late, so it shows
    // 30 frames less (or its first picture, before its second has come).
    QTest::keyClick(window.get(), Qt::Key_Space);
    QCOMPARE(window->playState(), int(RovixMainWidget::Paused));
    QString seen;
    const auto together = [this, &seen] {
        const QImage screen = NumberedFrames::grabScreen();
        const int lead = NumberedFrames::read(screen, pane(0));
        const int rear = NumberedFrames::read(screen, pane(1));
        const int inside = NumberedFrames::read(screen, pane(2));
        seen = QStringLiteral("%1 %2 %3").arg(lead).arg(rear).arg(inside);
        return lead >= 0 && inside == lead && rear == std::max(0, lead - 30);
    };
    QVERIFY2(QTest::qWaitFor(together, kWait), qPrintable(seen));
}

QTEST_MAIN(tst_ChannelSync)
#include "tst_ChannelSync.moc"
