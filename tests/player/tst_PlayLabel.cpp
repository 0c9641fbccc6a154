// The video surface against real playback on the X display: every request
// is checked by reading libmpv's own state back, every event by its signal.
#include "PlayLabel.h"

#include "MpvNames.h"
#include "NumberedFrames.h"
#include "PlayerTestKit.h"
#include "QuietLog.h"
#include "TestClips.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <clocale>
#include <memory>

using namespace PlayerTestKit;

namespace {
constexpr int kLoadWait = 15000;
// A 5-second clip, played at normal speed on a shared machine.
constexpr int kEndWait = 30000;
}

class tst_PlayLabel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reportsWhatItPlays_data();
    void reportsWhatItPlays();
    void drawsInsideItsOwnWindow();
    void keepAspectOffFillsThePane();
    void speedIsSentAsShortText_data();
    void speedIsSentAsShortText();
    void speed60EndsFarSoonerAndCarriesOver();
    void seekLandsOnTheSecond();
    void decoderLoadChangesWhilePlaying();
    void screenshotWritesJpegAtVideoSize();
    void zoomInStepsUpToThree();
    void zoomOutStepsDownToKeepAspect();
    void volumeIsSentOnlyOnChange();
    void closeAfterZoomResetsZoom();
    void heldLastPictureReportsTheEndAndKeepsDrawing();
    void theNewerOfTwoQuickRequestsIsTheOneReported();
    void unplayableFileEndsAndNextPlays_data();
    void unplayableFileEndsAndNextPlays();

private:
    mpv_handle *mpv() const { return label->mpvHandle(); }
    bool playUntilRestart(const QString &path);

    QTemporaryDir dir;
    QString withAudio;
    QString silent;
    QString audioOnly;
    std::unique_ptr<QWidget> window;
    PlayLabel *label = nullptr;
};

void tst_PlayLabel::initTestCase()
{
    std::setlocale(LC_NUMERIC, "C");
    QuietLog::install();
    QVERIFY(dir.isValid());
    withAudio = dir.filePath("with_audio.mp4");
    silent = dir.filePath("silent.mp4");
    audioOnly = dir.filePath("audio_only.m4a");
    QVERIFY(TestClips::makeVideo(withAudio, 5, 640, 360, true));
    QVERIFY(TestClips::makeVideo(silent, 5, 640, 360, false));
    QVERIFY(TestClips::makeAudioOnly(audioOnly, 5));
    QVERIFY(TestClips::makeTruncatedCopy(withAudio, dir.filePath("truncated.mp4")));
    QVERIFY(TestClips::writeText(dir.filePath("notes.mp4"), "not a video, just a note\n"));
}

void tst_PlayLabel::init()
{
    window.reset(new QWidget);
    window->resize(640, 360);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    label = new PlayLabel(window.get());
    layout->addWidget(label);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void tst_PlayLabel::cleanup()
{
    window.reset();
    label = nullptr;
}

bool tst_PlayLabel::playUntilRestart(const QString &path)
{
    QSignalSpy restart(label, &PlayLabel::sigPlaybackRestart);
    label->on_file_open(path);
    return restart.wait(kLoadWait);
}

void tst_PlayLabel::reportsWhatItPlays_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    QTest::newRow("video with sound, no sound device") << "with_audio.mp4" << 640 << 360;
    QTest::newRow("video without sound") << "silent.mp4" << 640 << 360;
    QTest::newRow("sound without video") << "audio_only.m4a" << 0 << 0;
}

void tst_PlayLabel::reportsWhatItPlays()
{
    QFETCH(QString, file);
    QFETCH(int, width);
    QFETCH(int, height);
    const QString path = dir.filePath(file);

    QSignalSpy range(label, &PlayLabel::sigSetVideoRange);
    QSignalSpy attributes(label, &PlayLabel::sigUpdateFileAttribute);
    QSignalSpy restart(label, &PlayLabel::sigPlaybackRestart);
    QSignalSpy progress(label, &PlayLabel::sigProgressChange);
    QSignalSpy finish(label, &PlayLabel::sigPlayFinish);

    label->on_file_open(path);
    QVERIFY(finish.wait(kEndWait));

    QCOMPARE(range.count(), 1);
    QVERIFY2(qAbs(range.at(0).at(0).toFloat() - 5.0f) < 0.1f, qPrintable(range.at(0).at(0).toString()));
    QCOMPARE(attributes.count(), 1);
    QCOMPARE(attributes.at(0).at(0).value<int64_t>(), int64_t(QFileInfo(path).size()));
    QCOMPARE(attributes.at(0).at(1).toInt(), width);
    QCOMPARE(attributes.at(0).at(2).toInt(), height);
    QCOMPARE(restart.count(), 1);
    QCOMPARE(finish.count(), 1);

    // Position reports follow the playback through the whole file.
    QVERIFY2(progress.count() > 20, qPrintable(QString::number(progress.count())));
    float last = -1.0f;
    for (const QList<QVariant> &report : progress) {
        const float position = report.at(0).toFloat();
        QVERIFY2(position >= last, qPrintable(QStringLiteral("%1 after %2").arg(position).arg(last)));
        last = position;
    }
    QVERIFY2(last > 4.5f, qPrintable(QString::number(last)));
    // A missing sound device is no failure of the file.
    QVERIFY(label->lastEndNatural());
    QVERIFY(!label->lastEndWasError());
    QVERIFY(!label->failed());
}

void tst_PlayLabel::drawsInsideItsOwnWindow()
{
    QVERIFY(playUntilRestart(silent));
    label->on_file_pause();

    const QString output = mpvText(mpv(), MpvNames::kCurrentVideoOutput);
    QVERIFY2(output == "gpu" || output == "x11", qPrintable(output));
    // The test pattern is bright almost everywhere; a separate window would
    // leave the label black.
    QTRY_VERIFY_WITH_TIMEOUT(litShare(screenPixels(label), 0, label->height()) > 0.5, kLoadWait);
}

void tst_PlayLabel::keepAspectOffFillsThePane()
{
    // A square pane for a 16:9 picture: bars above and below unless the
    // picture is stretched.
    window->resize(480, 480);
    QTRY_COMPARE(label->size(), QSize(480, 480));
    QVERIFY(playUntilRestart(silent));
    label->on_file_pause();
    const int bar = (480 - 270) / 2;

    QTRY_VERIFY_WITH_TIMEOUT(litShare(screenPixels(label), bar + 10, 480 - bar - 10) > 0.5, kLoadWait);
    QCOMPARE(litShare(screenPixels(label), 0, bar - 10), 0.0);

    setMpvDouble(mpv(), MpvNames::kVideoZoom, 1.0);
    label->on_file_Scale(false);
    QTRY_COMPARE(mpvText(mpv(), MpvNames::kKeepAspect), QStringLiteral("no"));
    QTRY_COMPARE(mpvDouble(mpv(), MpvNames::kVideoZoom), 1.0); // the zoom is left alone
    setMpvDouble(mpv(), MpvNames::kVideoZoom, 0.0);
    QTRY_VERIFY_WITH_TIMEOUT(litShare(screenPixels(label), 0, bar - 10) > 0.5, kLoadWait);

    label->on_file_Scale(true);
    QTRY_COMPARE(mpvText(mpv(), MpvNames::kKeepAspect), QStringLiteral("yes"));
    QTRY_COMPARE_WITH_TIMEOUT(litShare(screenPixels(label), 0, bar - 10), 0.0, kLoadWait);
}

void tst_PlayLabel::speedIsSentAsShortText_data()
{
    QTest::addColumn<float>("factor");
    QTest::newRow("quarter") << 0.25f;
    QTest::newRow("half") << 0.5f;
    QTest::newRow("normal") << 1.0f;
    QTest::newRow("double") << 2.0f;
    QTest::newRow("fourfold") << 4.0f;
    QTest::newRow("sixty") << 60.0f;
}

void tst_PlayLabel::speedIsSentAsShortText()
{
    QFETCH(float, factor);
    label->on_file_Speed(factor);
    QTRY_COMPARE(mpvDouble(mpv(), MpvNames::kSpeed), double(factor));
}

void tst_PlayLabel::speed60EndsFarSoonerAndCarriesOver()
{
    label->on_file_Speed(60);
    for (int file = 0; file < 2; ++file) {
        QSignalSpy finish(label, &PlayLabel::sigPlayFinish);
        QVERIFY(playUntilRestart(silent));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(finish.wait(kEndWait));
        // Nominally 5 s of video; at 60x about 0.1 s, so even a busy machine
        // stays far below the normal playing time.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    }
}

void tst_PlayLabel::seekLandsOnTheSecond()
{
    QSignalSpy restart(label, &PlayLabel::sigPlaybackRestart);
    QSignalSpy progress(label, &PlayLabel::sigProgressChange);
    label->on_file_open(silent);
    QVERIFY(restart.wait(kLoadWait));
    label->on_file_pause();

    progress.clear();
    label->on_file_seek(3);
    QTRY_COMPARE_WITH_TIMEOUT(restart.count(), 2, kLoadWait);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(mpvDouble(mpv(), MpvNames::kTimePos) - 3.0) < 0.05, kLoadWait);
    QTRY_VERIFY(!progress.isEmpty());
    QVERIFY(qAbs(progress.last().at(0).toFloat() - 3.0f) < 0.05f);
}

void tst_PlayLabel::decoderLoadChangesWhilePlaying()
{
    // A key frame every second.
    const QString keyed = dir.filePath("keyed.mp4");
    QVERIFY(NumberedFrames::make(keyed, 8));
    QVERIFY(playUntilRestart(keyed));
    QSignalSpy progress(label, &PlayLabel::sigProgressChange);
    const auto lastPositions = [&progress](int count) {
        QVector<double> values;
        for (int i = std::max(0, progress.count() - count); i < progress.count(); ++i)
            values << progress.at(i).at(0).toDouble();
        return values;
    };
    const auto whole = [](double seconds) { return std::abs(seconds - std::round(seconds)) < 0.01; };

    // The decoder starts again where the file plays, with key frames only:
    // every picture from then on is on a whole second. The picture stays
    // meanwhile; the pane never turns black.
    QTRY_VERIFY_WITH_TIMEOUT(litShare(screenPixels(label), 0, label->height()) > 0.5, kLoadWait);
    label->setDecoderLoad(true, true);
    QTRY_COMPARE(mpvText(mpv(), MpvNames::kSkipFrame), QStringLiteral("nonkey"));
    QTRY_COMPARE(mpvText(mpv(), MpvNames::kSkipLoopFilter), QStringLiteral("all"));
    QElapsedTimer switching;
    switching.start();
    while (switching.elapsed() < 600) {
        QVERIFY2(litShare(screenPixels(label), 0, label->height()) > 0.5, qPrintable(QString::number(switching.elapsed())));
        QTest::qWait(10);
    }
    // Two pictures in a row a second apart, both on a whole second: decoding
    // every frame, two reports that far apart never come one after the other.
    const auto onKeys = [&] {
        const QVector<double> keys = lastPositions(2);
        return keys.size() == 2 && whole(keys[0]) && whole(keys[1]) && keys[1] > keys[0];
    };
    QTRY_VERIFY2_WITH_TIMEOUT(onKeys(), qPrintable(QStringLiteral("%1").arg(lastPositions(2).last())), kLoadWait);
    // A seek then goes straight to a key frame, going back the one at or
    // before the target, where an exact seek would decode that one only to
    // show the next.
    QSignalSpy restart(label, &PlayLabel::sigPlaybackRestart);
    label->on_file_pause();
    label->seekExact(1.4);
    QVERIFY(restart.wait(kLoadWait));
    QTRY_VERIFY_WITH_TIMEOUT(label->settled(), kLoadWait);
    // The position of the picture shown may be told just after the restart,
    // which libmpv reports while time-pos still holds the seek's target.
    QTRY_VERIFY2_WITH_TIMEOUT(std::abs(label->position() - 1.0) < 0.01, qPrintable(QString::number(label->position())),
                              kLoadWait);
    const double landed = label->position();
    label->on_file_contiue();

    // Back to every frame, in full.
    label->setDecoderLoad(false, false);
    QTRY_COMPARE(mpvText(mpv(), MpvNames::kSkipFrame), QStringLiteral("default"));
    QTRY_COMPARE(mpvText(mpv(), MpvNames::kSkipLoopFilter), QStringLiteral("default"));
    // Three reports since then, not all on whole seconds: pictures between
    // the key frames again.
    const int sinceFull = progress.count();
    const auto everyFrame = [&] {
        const QVector<double> every = lastPositions(3);
        return progress.count() >= sinceFull + 3 && (!whole(every[0]) || !whole(every[1]) || !whole(every[2]));
    };
    QTRY_VERIFY_WITH_TIMEOUT(everyFrame(), kLoadWait);
    QVERIFY(lastPositions(1).at(0) > landed);
    QVERIFY(!label->failed());
}

void tst_PlayLabel::screenshotWritesJpegAtVideoSize()
{
    QVERIFY(playUntilRestart(silent));
    label->on_file_pause();
    QSignalSpy reply(label, &PlayLabel::sigCommandReplay);
    const QString shot = dir.filePath("still image.jpg");
    label->shotImage(shot);
    QTRY_VERIFY_WITH_TIMEOUT(!reply.isEmpty() && QFileInfo::exists(shot), kLoadWait);

    QImageReader reader(shot);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage image = reader.read();
    QCOMPARE(image.size(), QSize(640, 360));
}

void tst_PlayLabel::zoomInStepsUpToThree()
{
    for (int step = 1; step <= 6; ++step) {
        QVERIFY(label->on_file_zoom_in());
        QTRY_COMPARE(mpvDouble(mpv(), MpvNames::kVideoZoom), 0.5 * step);
    }
    // Past the top nothing is sent: a value set behind the surface's back
    // survives.
    setMpvDouble(mpv(), MpvNames::kVideoZoom, 2.25);
    QVERIFY(!label->on_file_zoom_in());
    QTRY_COMPARE(mpvDouble(mpv(), MpvNames::kVideoZoom), 2.25);
    QCOMPARE(label->zoomValue(), 3.0f);
    // ...and the next step down goes on from the clamped top.
    QVERIFY(label->on_file_zoom_out());
    QTRY_COMPARE(mpvDouble(mpv(), MpvNames::kVideoZoom), 2.5);
}

void tst_PlayLabel::zoomOutStepsDownToKeepAspect()
{
    setMpvDouble(mpv(), MpvNames::kVideoZoom, 0.75);
    QVERIFY(!label->on_file_zoom_out());
    QTRY_COMPARE(mpvDouble(mpv(), MpvNames::kVideoZoom), 0.75);
    QCOMPARE(label->zoomValue(), 0.0f);

    QVERIFY(label->on_file_zoom_in());
    QVERIFY(label->on_file_zoom_in());
    QVERIFY(label->on_file_zoom_out());
    QTRY_COMPARE(mpvDouble(mpv(), MpvNames::kVideoZoom), 0.5);
    QVERIFY(label->on_file_zoom_out());
    QTRY_COMPARE(mpvDouble(mpv(), MpvNames::kVideoZoom), 0.0);
    QTRY_COMPARE(mpvText(mpv(), MpvNames::kKeepAspect), QStringLiteral("yes"));

    // Without the aspect kept, the step back to 0 only restates that choice.
    label->on_file_Scale(false);
    QVERIFY(label->on_file_zoom_in());
    QVERIFY(label->on_file_zoom_out());
    QTRY_COMPARE(mpvText(mpv(), MpvNames::kKeepAspect), QStringLiteral("no"));
    QCOMPARE(label->zoomValue(), 0.0f);
}

void tst_PlayLabel::volumeIsSentOnlyOnChange()
{
    // libmpv takes the label's settings in the order they are sent: once a
    // speed sent after it shows, a volume that was sent would show too.
    double marker = 1.0;
    const auto sentSoFarApplied = [&] {
        marker += 0.25;
        label->on_file_Speed(float(marker));
        QTRY_COMPARE(mpvDouble(mpv(), MpvNames::kSpeed), marker);
    };
    // Set behind the label's back: only a volume the label sends changes it.
    setMpvDouble(mpv(), MpvNames::kVolume, 50);
    label->on_file_volume(100);
    sentSoFarApplied();
    QCOMPARE(mpvDouble(mpv(), MpvNames::kVolume), 50.0);

    label->on_file_volume(0);
    QTRY_COMPARE(mpvDouble(mpv(), MpvNames::kVolume), 0.0);
    setMpvDouble(mpv(), MpvNames::kVolume, 50);
    label->on_file_volume(0);
    sentSoFarApplied();
    QCOMPARE(mpvDouble(mpv(), MpvNames::kVolume), 50.0);

    label->on_file_volume(70);
    QTRY_COMPARE(mpvDouble(mpv(), MpvNames::kVolume), 70.0);
}

void tst_PlayLabel::closeAfterZoomResetsZoom()
{
    QVERIFY(playUntilRestart(silent));
    QVERIFY(label->on_file_zoom_in());
    QVERIFY(label->on_file_zoom_in());
    QTRY_COMPARE(mpvDouble(mpv(), MpvNames::kVideoZoom), 1.0);

    QSignalSpy finish(label, &PlayLabel::sigPlayFinish);
    label->on_file_close();
    QCOMPARE(label->zoomValue(), 0.0f);
    QTRY_COMPARE(mpvDouble(mpv(), MpvNames::kVideoZoom), 0.0);
    // The end may have come while the zoom was waited for.
    QVERIFY(!finish.isEmpty() || finish.wait(kLoadWait));
    QTRY_COMPARE(mpvText(mpv(), "idle-active"), QStringLiteral("yes"));
}

void tst_PlayLabel::unplayableFileEndsAndNextPlays_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("missing") << "no such recording.mp4";
    QTest::newRow("truncated") << "truncated.mp4";
    QTest::newRow("text named like a video") << "notes.mp4";
}

void tst_PlayLabel::unplayableFileEndsAndNextPlays()
{
    QFETCH(QString, file);
    QSignalSpy range(label, &PlayLabel::sigSetVideoRange);
    QSignalSpy finish(label, &PlayLabel::sigPlayFinish);
    QSignalSpy restart(label, &PlayLabel::sigPlaybackRestart);

    QElapsedTimer clock;
    clock.start();
    label->on_file_open(dir.filePath(file));
    // The request returns at once; the failure arrives as an ordinary end.
    QVERIFY(clock.elapsed() < 1000);
    QVERIFY(finish.wait(kLoadWait));
    QCOMPARE(range.count(), 0);
    QCOMPARE(restart.count(), 0);
    QCOMPARE(finish.count(), 1);
    QVERIFY(label->lastEndWasError());
    QVERIFY(label->failed());

    label->on_file_open(silent);
    QVERIFY(restart.wait(kLoadWait));
    QCOMPARE(range.count(), 1);
    QVERIFY(qAbs(range.at(0).at(0).toFloat() - 5.0f) < 0.1f);
}

void tst_PlayLabel::heldLastPictureReportsTheEndAndKeepsDrawing()
{
    label->setHoldLastPicture(true);
    QSignalSpy finish(label, &PlayLabel::sigPlayFinish);
    label->on_file_open(silent);
    QTRY_VERIFY_WITH_TIMEOUT(label->settled(), kLoadWait);
    QVERIFY(qAbs(label->duration() - 5.0) < 0.1);
    QVERIFY(qAbs(label->frameInterval() - 1.0 / 30) < 1e-3);
    label->seekExact(4.5);
    // The end is the file's own, reported once, and the picture stays.
    QVERIFY(finish.wait(kLoadWait));
    QVERIFY(label->lastEndNatural());
    QVERIFY(!label->lastEndWasError());
    // Once: libmpv's events come in order, so by the answer to a picture
    // asked after the end, a second report of it would have come.
    QSignalSpy reply(label, &PlayLabel::sigCommandReplay);
    label->shotImage(dir.filePath("after the end.jpg"));
    QVERIFY(reply.wait(kLoadWait));
    QCOMPARE(finish.count(), 1);
    QVERIFY(label->position() > 4.8);
    QVERIFY(litShare(screenPixels(label), 0, label->height()) > 0.2);
    // A seek back plays again from there.
    label->seekExact(1.0);
    QTRY_VERIFY_WITH_TIMEOUT(label->settled() && label->position() >= 1.0 && label->position() < 4.0, kLoadWait);
}

void tst_PlayLabel::theNewerOfTwoQuickRequestsIsTheOneReported()
{
    // Asked for back to back, the first may never start: the newer one's
    // positions and end must still be reported as its own.
    QSignalSpy finish(label, &PlayLabel::sigPlayFinish);
    label->setHoldLastPicture(true);
    for (int i = 0; i < 3; ++i) {
        label->on_file_open(withAudio);
        label->on_file_open(silent);
        // A held end pauses the player, as the pane knows when it opens a file.
        label->on_file_contiue();
        QTRY_VERIFY_WITH_TIMEOUT(label->settled() && label->position() >= 0.0, kLoadWait);
        QTRY_COMPARE(mpvText(label->mpvHandle(), "filename"), QFileInfo(silent).fileName());
        label->seekExact(4.8);
        QTRY_VERIFY_WITH_TIMEOUT(label->lastEndNatural() && finish.count() > 0, kLoadWait);
        finish.clear();
    }
}

QTEST_MAIN(tst_PlayLabel)
#include "tst_PlayLabel.moc"
