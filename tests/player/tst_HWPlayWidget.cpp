// The video pane on the X display: its badge, keys, mouse and preview image,
// with a real surface underneath whose zoom is read back from libmpv.
#include "HWPlayWidget.h"

#include "MpvNames.h"
#include "PlayLabel.h"
#include "PlayerTestKit.h"
#include "QuietLog.h"
#include "TestClips.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <clocale>
#include <memory>

using namespace PlayerTestKit;

namespace {
// Fifteen seconds for a file to start or a command's result to appear.
constexpr int kLoadWait = 15000;
// Thirty seconds for the 5-second clip to play to its end on a busy machine.
constexpr int kEndWait = 30000;

// A file that cannot be opened reads as empty.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

// init and cleanup build a new pane for every test function, so zoom, badge and spies never carry
// over from one test to the next.
class tst_HWPlayWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reEmitsWhatTheSurfaceReports();
    void zoomStepsShowOneToSixOnTheBadge();
    void zoomIsIgnoredUntilPlaying();
    void wheelStepsTheZoom_data();
    void wheelStepsTheZoom();
    void keys_data();
    void keys();
    void doubleClick_data();
    void doubleClick();
    void rightClickAsksForTheMenu();
    void resizeFillsThePaneAndResetsZoom();
    void stopVideoReturnsToStopped();
    void previewIsWrittenFromTheFirstPictureOnce();
    void existingPreviewIsKept();
    void finishedCommandIsAnnounced();

private:
    // Used to read libmpv's own state back, independent of what the pane believes.
    mpv_handle *mpv() const { return pane->surface()->mpvHandle(); }
    // The badge's label and its container are found by object name.
    QLabel *badgeText() const { return pane->findChild<QLabel *>("label_zoom"); }
    QWidget *badge() const { return pane->findChild<QWidget *>("widget_zoom"); }
    void wheel(int delta);
    // Waits until a capture requested now is on disk: commands run in order,
    // so any screenshot asked for before it has been written by then too.
    bool drainCommands();

    // Holds the clip, previews and markers for the whole run.
    QTemporaryDir dir;
    QString clip;
    std::unique_ptr<HWPlayWidget> pane;
};

void tst_HWPlayWidget::initTestCase()
{
    // libmpv requires the C numeric locale, so it is set before any pane is created.
    std::setlocale(LC_NUMERIC, "C");
    QuietLog::install();
    QVERIFY(dir.isValid());
    clip = dir.filePath("clip.mp4");
    // One 5-second 640x360 clip serves every test.
    QVERIFY(TestClips::makeVideo(clip, 5, 640, 360, false));
}

void tst_HWPlayWidget::init()
{
    pane.reset(new HWPlayWidget);
    pane->resize(640, 360);
    pane->show();
    // Waits until the pane is exposed, so the surface exists on the display before any test uses
    // it.
    QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
}

void tst_HWPlayWidget::cleanup()
{
    pane.reset();
}

void tst_HWPlayWidget::wheel(int delta)
{
    // Sent to the surface as the window system would send a real turn over
    // the picture: only such events travel on to the parent.
    PlayLabel *surface = pane->surface();
    // The centre of the surface, given in both local and global coordinates.
    const QPoint at(surface->width() / 2, surface->height() / 2);
    QWheelEvent event(QPointF(at), QPointF(surface->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent would clear the spontaneous flag; calling notify directly keeps it.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(surface, &event);
}

bool tst_HWPlayWidget::drainCommands()
{
    // static, so marker names stay unique across tests within one run even though dir persists.
    static int serial = 0;
    const QString marker = dir.filePath(QStringLiteral("marker%1.jpg").arg(++serial));
    pane->captureImage(marker);
    // Returns false if the marker has not appeared within kLoadWait.
    return QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, kLoadWait);
}

void tst_HWPlayWidget::reEmitsWhatTheSurfaceReports()
{
    QSignalSpy duration(pane.get(), &HWPlayWidget::updateVideoDurationSignal);
    QSignalSpy progress(pane.get(), &HWPlayWidget::updateVideoProgressSignal);
    QSignalSpy attributes(pane.get(), &HWPlayWidget::sigUpdateFileAttribute);
    QSignalSpy start(pane.get(), &HWPlayWidget::playStartSignal);
    QSignalSpy end(pane.get(), &HWPlayWidget::playEndSignal);

    // Opening a file plays it even when the previous one was paused.
    pane->pauseVideo();
    // The hidden, paused pane checks that openFile both shows it and plays it.
    pane->hide();
    QVERIFY(!pane->playing());
    pane->openFile(clip);
    QVERIFY(start.wait(kLoadWait));
    QVERIFY(pane->playing());
    QVERIFY(pane->isVisible());
    QVERIFY(end.wait(kEndWait));

    QCOMPARE(duration.count(), 1);
    // A duration within 0.1 s of the clip's 5 seconds.
    QVERIFY(qAbs(duration.at(0).at(0).toFloat() - 5.0f) < 0.1f);
    QCOMPARE(attributes.count(), 1);
    // The attributes carry the file size in bytes, then the width and height.
    QCOMPARE(attributes.at(0).at(0).value<int64_t>(), int64_t(QFileInfo(clip).size()));
    QCOMPARE(attributes.at(0).at(1).toInt(), 640);
    QCOMPARE(attributes.at(0).at(2).toInt(), 360);
    QCOMPARE(start.count(), 1);
    QCOMPARE(end.count(), 1);
    // More than 20 position reports over 5 seconds, the last past 4.5 s.
    QVERIFY(progress.count() > 20);
    QVERIFY(progress.last().at(0).toFloat() > 4.5f);
    // The end of the file leaves the pane started until the window stops it.
    QVERIFY(pane->playing());
}

void tst_HWPlayWidget::zoomStepsShowOneToSixOnTheBadge()
{
    // Zoom steps are ignored until the pane has started, so it is started first.
    pane->startVideo();
    // Six steps reach the top; a seventh step leaves the badge at 6X.
    const QStringList up{"1X", "2X", "3X", "4X", "5X", "6X", "6X"};
    for (const QString &text : up) {
        pane->zoomStepUp();
        QCOMPARE(badgeText()->text(), text);
        QVERIFY(badge()->isVisible());
    }
    // Each step adds 0.5 to libmpv's zoom: 6 × 0.5 = 3.0.
    QTRY_COMPARE(mpvDouble(mpv(), MpvNames::kVideoZoom), 3.0);

    const QStringList down{"5X", "4X", "3X", "2X", "1X"};
    for (const QString &text : down) {
        pane->on_pushBtn_zoomMin_clicked();
        QCOMPARE(badgeText()->text(), text);
        QVERIFY(badge()->isVisible());
    }
    // The sixth step down, from 1X, clears and hides the badge and sets the zoom back to 0.0.
    pane->on_pushBtn_zoomMin_clicked();
    QVERIFY(badgeText()->text().isEmpty());
    QVERIFY(!badge()->isVisible());
    QTRY_COMPARE(mpvDouble(mpv(), MpvNames::kVideoZoom), 0.0);

    // One more step down at the bottom keeps the badge away.
    pane->on_pushBtn_zoomMin_clicked();
    QVERIFY(!badge()->isVisible());
    pane->zoomStepUp();
    QCOMPARE(badgeText()->text(), QStringLiteral("1X"));
}

void tst_HWPlayWidget::zoomIsIgnoredUntilPlaying()
{
    // A value set behind the pane's back. None of the four attempts below, by button or wheel, may
    // change it.
    setMpvDouble(mpv(), MpvNames::kVideoZoom, 0.75);
    pane->zoomStepUp();
    wheel(120);
    pane->on_pushBtn_zoomMin_clicked();
    wheel(-120);
    QVERIFY(badgeText()->text().isEmpty());
    QVERIFY(!badge()->isVisible());
    QTRY_COMPARE(mpvDouble(mpv(), MpvNames::kVideoZoom), 0.75);
    // The surface's own count stays at 0 too.
    QCOMPARE(pane->surface()->zoomValue(), 0.0f);
}

void tst_HWPlayWidget::wheelStepsTheZoom_data()
{
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<QString>("badgeAfter");
    QTest::addColumn<double>("zoomAfter");

    // Each notch is one step: badge 1X, zoom 0.5.
    QTest::newRow("one notch up") << QList<int>{120} << "1X" << 0.5;
    QTest::newRow("three up") << QList<int>{120, 120, 120} << "3X" << 1.5;
    QTest::newRow("up then down") << QList<int>{120, -120} << "" << 0.0;
    QTest::newRow("two up, one down") << QList<int>{120, 120, -120} << "1X" << 0.5;
    // A zero delta counts as a step down, undoing the notch before it.
    QTest::newRow("zero delta steps down") << QList<int>{120, 0} << "" << 0.0;
}

void tst_HWPlayWidget::wheelStepsTheZoom()
{
    QFETCH(QList<int>, deltas);
    QFETCH(QString, badgeAfter);
    QFETCH(double, zoomAfter);

    pane->startVideo();
    for (int delta : deltas)
        wheel(delta);
    // An empty badge text must go with a hidden badge.
    QCOMPARE(badgeText()->text(), badgeAfter);
    QCOMPARE(badge()->isVisible(), !badgeAfter.isEmpty());
    QTRY_COMPARE(mpvDouble(mpv(), MpvNames::kVideoZoom), zoomAfter);
}

// The pane keeps P and Escape; every other key goes to the window with the
// modifiers that change its meaning, so that the window's keys work alike
// wherever the focus is.
void tst_HWPlayWidget::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("fullscreen");
    QTest::addColumn<int>("keySignals");
    QTest::addColumn<int>("forwarded");
    QTest::addColumn<int>("pipeSignals");
    QTest::addColumn<int>("fullscreenSignals");

    // forwarded is the key code with the modifier bits the window needs ORed in. For Shift+Left
    // that is Key_Left | ShiftModifier.
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("space") << int(Qt::Key_Space) << none << false << 1 << int(Qt::Key_Space) << 0 << 0;
    QTest::newRow("left") << int(Qt::Key_Left) << none << false << 1 << int(Qt::Key_Left) << 0 << 0;
    QTest::newRow("up") << int(Qt::Key_Up) << none << false << 1 << int(Qt::Key_Up) << 0 << 0;
    QTest::newRow("right") << int(Qt::Key_Right) << none << false << 1 << int(Qt::Key_Right) << 0 << 0;
    QTest::newRow("down") << int(Qt::Key_Down) << none << true << 1 << int(Qt::Key_Down) << 0 << 0;
    QTest::newRow("Shift+Left keeps its Shift") << int(Qt::Key_Left) << shift << false << 1
                                                << (int(Qt::Key_Left) | shift) << 0 << 0;
    QTest::newRow("Shift+Up keeps its Shift") << int(Qt::Key_Up) << shift << true << 1 << (int(Qt::Key_Up) | shift)
                                              << 0 << 0;
    // The Shift that types "?" is not forwarded; only the key goes on.
    QTest::newRow("? typed with Shift") << int(Qt::Key_Question) << shift << false << 1 << int(Qt::Key_Question) << 0
                                        << 0;
    QTest::newRow("Control+Home keeps its Control")
        << int(Qt::Key_Home) << int(Qt::ControlModifier) << false << 1 << (int(Qt::Key_Home) | int(Qt::ControlModifier))
        << 0 << 0;
    // P asks for the pipe change in both modes and is never forwarded.
    QTest::newRow("P in a window") << int(Qt::Key_P) << none << false << 0 << 0 << 1 << 0;
    QTest::newRow("P in full screen") << int(Qt::Key_P) << none << true << 0 << 0 << 1 << 0;
    // Escape is never forwarded. It sends the full-screen signal only while in full screen.
    QTest::newRow("Escape in a window") << int(Qt::Key_Escape) << none << false << 0 << 0 << 0 << 0;
    QTest::newRow("Escape in full screen") << int(Qt::Key_Escape) << none << true << 0 << 0 << 0 << 1;
    QTest::newRow("other key: the window decides") << int(Qt::Key_A) << none << true << 1 << int(Qt::Key_A) << 0 << 0;
}

void tst_HWPlayWidget::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, fullscreen);
    QFETCH(int, keySignals);
    QFETCH(int, forwarded);
    QFETCH(int, pipeSignals);
    QFETCH(int, fullscreenSignals);

    QSignalSpy keyEvents(pane.get(), &HWPlayWidget::playWidgetKeyEventSignal);
    QSignalSpy pipe(pane.get(), &HWPlayWidget::changePipeSignal);
    QSignalSpy enterFullscreen(pane.get(), &HWPlayWidget::enterFullscreenSignal);
    // Set directly, with no real full-screen switch, so only the pane's branch is tested.
    pane->isFullscreen = fullscreen;

    // The surface holds the focus; its keys reach the pane.
    QTest::keyClick(pane->surface(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(keyEvents.count(), keySignals);
    if (keySignals)
        QCOMPARE(keyEvents.at(0).at(0).toInt(), forwarded);
    QCOMPARE(pipe.count(), pipeSignals);
    QCOMPARE(enterFullscreen.count(), fullscreenSignals);
}

void tst_HWPlayWidget::doubleClick_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("fullscreenSignals");
    QTest::newRow("left") << int(Qt::LeftButton) << 1;
    QTest::newRow("right") << int(Qt::RightButton) << 0;
    QTest::newRow("middle") << int(Qt::MiddleButton) << 0;
}

void tst_HWPlayWidget::doubleClick()
{
    QFETCH(int, button);
    QFETCH(int, fullscreenSignals);
    QSignalSpy enterFullscreen(pane.get(), &HWPlayWidget::enterFullscreenSignal);
    // Only the left button's double click sends the full-screen signal.
    QTest::mouseDClick(pane->surface(), Qt::MouseButton(button), Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(enterFullscreen.count(), fullscreenSignals);
}

void tst_HWPlayWidget::rightClickAsksForTheMenu()
{
    QSignalSpy menu(pane.get(), &HWPlayWidget::showCustomMenuSignal);
    // A mouse-raised context menu at (50, 60) on the surface.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 60), pane->surface()->mapToGlobal(QPoint(50, 60)));
    QApplication::sendEvent(pane->surface(), &event);
    QCOMPARE(menu.count(), 1);
    // The signal carries the pane itself as its argument.
    QCOMPARE(menu.at(0).at(0).value<void *>(), static_cast<void *>(pane.get()));
}

void tst_HWPlayWidget::resizeFillsThePaneAndResetsZoom()
{
    QCOMPARE(pane->surface()->geometry(), QRect(0, 0, 640, 360));
    pane->startVideo();
    pane->zoomStepUp();
    pane->zoomStepUp();
    QCOMPARE(badgeText()->text(), QStringLiteral("2X"));

    pane->resize(800, 450);
    QTRY_COMPARE(pane->surface()->geometry(), QRect(0, 0, 800, 450));
    // At 800x450 the 29x25 badge keeps a 10-pixel margin: 761 + 29 = 790 and 415 + 25 = 440.
    QCOMPARE(badge()->geometry(), QRect(761, 415, 29, 25));
    // A resize clears the zoom, so the badge is emptied and hidden.
    QVERIFY(badgeText()->text().isEmpty());
    QVERIFY(!badge()->isVisible());
    // The picture follows the badge back to its unzoomed size, so the next
    // step is counted from where the picture really is.
    QTRY_COMPARE(mpvDouble(mpv(), MpvNames::kVideoZoom), 0.0);
    pane->zoomStepUp();
    QCOMPARE(badgeText()->text(), QStringLiteral("1X"));
    QTRY_COMPARE(mpvDouble(mpv(), MpvNames::kVideoZoom), 0.5);
}

void tst_HWPlayWidget::stopVideoReturnsToStopped()
{
    QSignalSpy start(pane.get(), &HWPlayWidget::playStartSignal);
    QSignalSpy end(pane.get(), &HWPlayWidget::playEndSignal);
    // The path points at a file that does not exist, so stopping must clear the path.
    pane->previewPath = dir.filePath("not written.jpg");
    QFile::remove(pane->previewPath);
    pane->openFile(clip);
    QVERIFY(start.wait(kLoadWait));
    pane->zoomStepUp();
    QVERIFY(badge()->isVisible());

    pane->stopVideo();
    QVERIFY(!pane->playing());
    QVERIFY(pane->previewPath.isEmpty());
    QVERIFY(!badge()->isVisible());
    QVERIFY(badgeText()->text().isEmpty());
    // Stopping also returns libmpv's zoom to 0.0.
    QTRY_COMPARE(mpvDouble(mpv(), MpvNames::kVideoZoom), 0.0);
    // The end may already have been announced while the zoom was awaited.
    QTRY_VERIFY_WITH_TIMEOUT(end.count() > 0, kLoadWait);
    // Steps are ignored again once stopped.
    pane->zoomStepUp();
    QVERIFY(!badge()->isVisible());
}

void tst_HWPlayWidget::previewIsWrittenFromTheFirstPictureOnce()
{
    QSignalSpy start(pane.get(), &HWPlayWidget::playStartSignal);
    // The name holds the file size and non-ASCII characters, so the capture is written to such a
    // path.
    const QString preview = dir.filePath(QStringLiteral("%1_前路.jpg").arg(QFileInfo(clip).size()));
    QFile::remove(preview);
    pane->previewPath = preview;

    pane->openFile(clip);
    QVERIFY(start.wait(kLoadWait));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(preview), kLoadWait);
    // Once the capture has landed, any later write to the preview would already have happened.
    QVERIFY(drainCommands());
    QImageReader reader(preview);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    // The preview is taken at the video's size, not the pane's.
    QCOMPARE(reader.read().size(), QSize(640, 360));
    const QByteArray first = contents(preview);

    // A seek restarts playback at another picture; the preview stays.
    pane->pauseVideo();
    // The seek restarts playback, giving a second start signal.
    pane->seekTo(3);
    QTRY_COMPARE_WITH_TIMEOUT(start.count(), 2, kLoadWait);
    QVERIFY(drainCommands());
    // The preview is written only once; the restart leaves it unchanged.
    QCOMPARE(contents(preview), first);
}

void tst_HWPlayWidget::existingPreviewIsKept()
{
    QSignalSpy start(pane.get(), &HWPlayWidget::playStartSignal);
    const QString preview = dir.filePath("kept.jpg");
    // Text rather than a JPEG, so any overwrite would show in the comparison.
    QVERIFY(TestClips::writeText(preview, "an earlier preview"));
    pane->previewPath = preview;

    pane->openFile(clip);
    QVERIFY(start.wait(kLoadWait));
    QVERIFY(drainCommands());
    QCOMPARE(contents(preview), QByteArray("an earlier preview"));
}

void tst_HWPlayWidget::finishedCommandIsAnnounced()
{
    // Every answer of libmpv to a command is passed on, a failed one too
    // (with no file loaded the capture fails, but its reply still arrives).
    QSignalSpy reply(pane->surface(), &PlayLabel::sigCommandReplay);
    QSignalSpy finished(pane.get(), &HWPlayWidget::commandFinishedSignal);
    // No file is loaded, so this capture fails, yet it still gets a reply.
    pane->captureImage(dir.filePath("nothing to capture.jpg"));
    QVERIFY(reply.wait(kLoadWait));
    // Each reply from the surface is matched by one pane signal.
    QCOMPARE(finished.count(), reply.count());

    pane->captureImage(dir.filePath("another.jpg"));
    QVERIFY(reply.wait(kLoadWait));
    QCOMPARE(finished.count(), reply.count());
    QVERIFY(finished.count() >= 2);
}

// Creates the application the widgets need and runs every slot in order.
QTEST_MAIN(tst_HWPlayWidget)
#include "tst_HWPlayWidget.moc"
