// Hiding bystanders in the real window with real libmpv, on a drive of
// three recordings: H over the paused picture opens the panel on the marked
// range with a grab of the frame shown; the window's frame step moves the
// panel's frame with the picture; a box drawn with the mouse is a region of
// the right source pixels at that frame; the regions stay for the video to
// send of that range after the panel is left.
#include "RovixMainWidget.h"
#include "LuTransportControls.h"
#include "LuPaneStage.h"
#include "DemoDrive.h"
#include "PlayerWindow.h"

#include "DraveloMaps.h"
#include "DraveloResources.h"
#include "HWPlayWidget.h"
#include "LuPrintSink.h"
#include "LuProgressSlider.h"
#include "LuRedactionEditor.h"
#include "LuRedactionMode.h"
#include "LuShareDialog.h"
#include "LuRegionTimeline.h"
#include <QToolButton>
#include <QUndoStack>
#include "QuietLog.h"
#include "RovixMainWidgetForm.h"

#include <QMenu>
#include <QTimer>
#include <QtTest>

#include <clocale>
#include <memory>

namespace {
constexpr int kWait = 30000;
constexpr int kRecordings = 3;
constexpr int kSeconds = 2;
}

class tst_RedactionWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { window.reset(); }
    void drawsOnThePausedPictureOfTheMarkedRange();
    void aPictureOutsideTheRangeGoesToItsStart();

private:
    // The player on the demo drive, playing.
    bool startDrive()
    {
        if (!m_drive.open(window))
            return false;
        if (!QTest::qWaitFor([this] { return window->form()->horizontalSlider_progress->maximum() == kRecordings * kSeconds; }, kWait))
            return false;
        QTest::keyClick(window.get(), Qt::Key_Space);
        return true;
    }

    int leadRecording() const { return m_drive.leadRecording(window); }

    DemoDrive m_drive{kRecordings, kSeconds};
    PlayerWindow window;
};

void tst_RedactionWindow::initTestCase()
{
    std::setlocale(LC_NUMERIC, "C");
    QuietLog::install();
    LuPrintSink::setTarget(LuPrintSink::Drop);
    initDraveloResources();
    initDraveloMaps();
    QVERIFY2(m_drive.make(), qPrintable(m_drive.error()));
}

void tst_RedactionWindow::drawsOnThePausedPictureOfTheMarkedRange()
{
    QVERIFY(startDrive());
    HWPlayWidget *lead = window->form()->widget_display_1;

    // Without marks there is no range to hide bystanders in.
    QTest::keyClick(lead, Qt::Key_H);
    QVERIFY(!window->redaction()->active());

    const auto markAt = [&](double fraction, Qt::Key key, int recording, double inFile) {
        window->transport()->seekToFraction(fraction);
        QTRY_COMPARE_WITH_TIMEOUT(leadRecording(), recording, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(lead->settled() && std::abs(lead->observedPosition() - inFile) < 0.1, kWait);
        window->session()->leadPosition(float(lead->observedPosition()));
        QTest::keyClick(lead, key);
    };
    // In at the trip's first second, out at its fifth; the picture left in
    // the second recording.
    markAt(1.0 / 6, Qt::Key_I, 0, 1.0);
    markAt(5.0 / 6, Qt::Key_O, 2, 1.0);
    markAt(0.5, Qt::Key_Comma, 1, 1.0);
    QCOMPARE(window->playState(), int(RovixMainWidget::Paused));

    QTest::keyClick(lead, Qt::Key_H);
    LuRedactionMode *mode = window->redaction();
    QTRY_VERIFY_WITH_TIMEOUT(mode->active(), kWait);
    LuRedactionPanel *panel = mode->panel();
    LuRedactionEditor *editor = mode->editor();
    QVERIFY(panel->isVisible());
    // The panel lies over every pane shown, so that the boxes are drawn on
    // as large a picture as the window gives.
    QRect panes;
    for (HWPlayWidget *pane : {window->form()->widget_display_1, window->form()->widget_display_2,
                               window->form()->widget_display_3})
        if (pane->isVisible())
            panes |= pane->geometry();
    QCOMPARE(panel->parentWidget(), lead->parentWidget());
    QCOMPARE(panel->geometry(), panes);
    QVERIFY(panel->geometry().contains(lead->geometry()) && panel->height() > lead->height());
    QCOMPARE(mode->setup().channel, QStringLiteral("front"));
    // The range in frames of the video to send: seconds 1 to 5 of the trip.
    const double rate = mode->setup().map.rate();
    QVERIFY(rate > 1);
    QCOMPARE(mode->setup().firstFrame, qRound(1.0 * rate));
    QVERIFY(std::abs(mode->setup().lastFrame - (5.0 * rate - 1)) <= 1);
    QCOMPARE(panel->timeline()->frameCount(), mode->setup().lastFrame - mode->setup().firstFrame + 1);

    // The frame shown, and its grab at the source's size.
    QTRY_VERIFY_WITH_TIMEOUT(!panel->canvas()->picture().isNull(), kWait);
    QCOMPARE(panel->canvas()->picture().size(), mode->setup().pictures.value(QStringLiteral("front")));
    QTRY_COMPARE_WITH_TIMEOUT(editor->currentFrame(), mode->setup().map.frameAt(window->session()->tripSecond()), kWait);
    const int frame = editor->currentFrame();
    QVERIFY(frame > mode->setup().firstFrame && frame < mode->setup().lastFrame);

    // The window's frame step, from the panel's keys.
    QTest::keyClick(panel->canvas(), Qt::Key_Period);
    QTRY_COMPARE_WITH_TIMEOUT(editor->currentFrame(), frame + 1, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(panel->timeline()->currentFrame(), frame + 1 - mode->setup().firstFrame, kWait);
    // And from its buttons, back and forth.
    panel->button(QStringLiteral("previousFrame"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(editor->currentFrame(), frame, kWait);
    panel->button(QStringLiteral("nextFrame"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(editor->currentFrame(), frame + 1, kWait);

    // A box drawn on the picture: a region of its source pixels at that frame.
    const LuPictureMapping map = panel->canvas()->mapping();
    const QSize source = map.sourceSize();
    const QPoint a = map.toWidget(QPointF(source.width() * 0.25, source.height() * 0.5)).toPoint();
    const QPoint b = map.toWidget(QPointF(source.width() * 0.5, source.height() * 0.75)).toPoint();
    QTest::mousePress(panel->canvas(), Qt::LeftButton, {}, a);
    QTest::mouseMove(panel->canvas(), b);
    QTest::mouseRelease(panel->canvas(), Qt::LeftButton, {}, b);
    QCOMPARE(editor->list().regions().size(), 1);
    const LuRedactRegion region = editor->list().regions().at(0);
    QCOMPARE(region.first(), frame + 1);
    QCOMPARE(region.boxAt(frame + 1), map.toSource(QRectF(a, b)));
    QCOMPARE(panel->timeline()->bars().size(), 1);

    // Followed off the window's thread through the drive's files: every
    // frame of the span gets its box, as one step to undo.
    QVERIFY(panel->button(QStringLiteral("follow"))->isEnabled());
    panel->button(QStringLiteral("follow"))->click();
    QVERIFY(panel->working());
    QTRY_VERIFY_WITH_TIMEOUT(!panel->working(), 4 * kWait);
    QVERIFY2(!editor->list().regions().at(0).followed().isEmpty(), qPrintable(panel->workText()));
    QVERIFY(editor->undoStack()->canUndo());

    // A double click or the wheel on the panel is not the pane's.
    QTest::mouseDClick(panel->canvas(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!window->stage()->fullScreen());

    // A click on the bars goes there: the picture follows.
    const int back = frame - 5 - mode->setup().firstFrame;
    QTest::mouseClick(panel->timeline(), Qt::LeftButton, {},
                      QPoint(int(panel->timeline()->xOfFrame(back) + 1), panel->timeline()->height() - 2));
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(editor->currentFrame() - (frame - 5)) <= 1, kWait);

    // Left with Escape: the panel goes, the regions stay for this range.
    QTest::keyClick(panel->canvas(), Qt::Key_Escape);
    QVERIFY(!mode->active());
    QCOMPARE(mode->regionsFor(mode->setup().key).regions().size(), 1);
    QVERIFY(mode->regionsFor(QStringLiteral("another range")).regions().isEmpty());
    // And come back as they were.
    QTest::keyClick(lead, Qt::Key_H);
    QTRY_VERIFY_WITH_TIMEOUT(mode->active(), kWait);
    QCOMPARE(mode->editor()->list().regions().size(), 1);
    QTest::keyClick(mode->panel()->canvas(), Qt::Key_Escape);

    // "Share video…" of the same range offers them, hides them and keeps
    // them beside the video.
    QTimer::singleShot(300, [lead] {
        auto *menu = lead->findChild<QMenu *>();
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            if (action->text() == QCoreApplication::translate("RovixMainWidget", "分享视频…"))
                menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    emit lead->showCustomMenuSignal(lead);
    LuShareDialog *share = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((share = window->findChild<LuShareDialog *>()), kWait);
    QCOMPARE(share->regions().regions().size(), 1);
    QVERIFY(share->regions() == mode->regions());
    LuShareDialog::Choices c = share->choices();
    c.height = 0;
    c.view = QStringLiteral("front");
    c.path = m_drive.filePath(QStringLiteral("hidden.mp4"));
    share->setChoices(c);
    QSignalSpy finished(share, &LuShareDialog::shareFinished);
    share->start();
    QVERIFY(finished.wait(4 * kWait));
    QVERIFY2(share->succeeded(), qPrintable(share->outcome()));
    LuRedactRegionList saved;
    QString reason;
    QVERIFY2(LuRedactRegionList::load(m_drive.filePath(QStringLiteral("hidden.regions.json")), &saved, &reason),
             qPrintable(reason));
    QVERIFY(saved == mode->regions());
    share->close();
}

QTEST_MAIN(tst_RedactionWindow)

// Playback went on past the out mark before H: the panel still opens, for
// the pane's channel, and the picture goes to the range's start.
void tst_RedactionWindow::aPictureOutsideTheRangeGoesToItsStart()
{
    QVERIFY(startDrive());
    HWPlayWidget *lead = window->form()->widget_display_1;
    const auto moveTo = [&](double fraction, int recording) {
        window->transport()->seekToFraction(fraction);
        QTRY_COMPARE_WITH_TIMEOUT(leadRecording(), recording, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(lead->settled() && std::abs(lead->observedPosition() - 1.0) < 0.1, kWait);
        window->session()->leadPosition(float(lead->observedPosition()));
    };
    // In and out within the first recording's second; the picture then in
    // the last recording, outside the range.
    moveTo(1.0 / 6, 0);
    QTest::keyClick(lead, Qt::Key_I);
    moveTo(3.0 / 6, 1);
    QTest::keyClick(lead, Qt::Key_O);
    moveTo(5.0 / 6, 2);
    QTest::keyClick(lead, Qt::Key_H);
    LuRedactionMode *mode = window->redaction();
    QTRY_VERIFY_WITH_TIMEOUT(mode->active(), kWait);
    QCOMPARE(mode->setup().channel, QStringLiteral("front"));
    QTRY_COMPARE_WITH_TIMEOUT(leadRecording(), 0, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(mode->editor()->currentFrame(), mode->setup().firstFrame, kWait);
}

#include "tst_RedactionWindow.moc"
