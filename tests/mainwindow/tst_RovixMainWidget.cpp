// The main window on the X display with real libmpv panes: recordings
// dropped, played channel by channel, switched, captured, deleted, and a
// broken file passed over.
#include "../net/CannedHttpServer.h"
#include "PlayerWindow.h"
#include "RovixMainWidget.h"
#include "LuTransportControls.h"
#include "LuPaneStage.h"

#include "LuImportDialog.h"
#include "LuNoticeBar.h"
#include "LuUpdateNotice.h"
#include "LuOpenMenu.h"

#include "DraveloMaps.h"
#include "DraveloResources.h"
#include "HWDefaultSettings.h"
#include "HWDeviceTreeView.h"
#include "HWPlayWidget.h"
#include "LuChannelClock.h"
#include "LuFileInfoModel.h"
#include "LuCoverWidget.h"
#include "LuPrintSink.h"
#include "LuTitleBar.h"
#include "LuUnitTexts.h"
#include "PlayLabel.h"
#include "PlayerTestKit.h"
#include "QuietLog.h"
#include "RovixMainWidgetForm.h"
#include "TestClips.h"

#include <QApplication>
#include <QWebEngineView>
#include <QDialog>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTimer>
#include <QToolTip>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTime>
#include <QUrl>
#include <QtTest>

#include <clocale>
#include <memory>
#include <vector>

using namespace PlayerTestKit;

namespace {
constexpr int kWait = 20000;

// Whether `slot`, named on_NAME_SIGNAL, has its sender among `owner` and
// the objects in it. The owner's form names it after its class.
bool wiredByName(QObject *owner, const QMetaMethod &slot)
{
    QList<QObject *> senders = owner->findChildren<QObject *>();
    senders.prepend(owner);
    const QByteArray name = slot.name();
    for (QObject *sender : senders) {
        QList<QByteArray> names{sender->objectName().toLatin1()};
        if (sender == owner)
            names << QByteArray(owner->metaObject()->className());
        for (const QByteArray &senderName : names) {
            const QByteArray prefix = "on_" + senderName + '_';
            if (senderName.isEmpty() || !name.startsWith(prefix))
                continue;
            const QMetaObject *meta = sender->metaObject();
            for (int s = 0; s < meta->methodCount(); ++s) {
                const QMetaMethod signal = meta->method(s);
                if (signal.methodType() == QMetaMethod::Signal && signal.name() == name.mid(prefix.size())
                    && QMetaObject::checkConnectArgs(signal, slot))
                    return true;
            }
        }
    }
    return false;
}

// The methods named on_NAME_SIGNAL that a form wires by name, of `root` and
// of every object in it wired that way, for which no object of that name in
// it has that signal: each would be a control that does nothing, and a
// warning at every start.
QStringList unwiredAutoSlots(QObject *root)
{
    QStringList unwired;
    QList<QObject *> objects = root->findChildren<QObject *>();
    objects.prepend(root);
    for (QObject *owner : objects) {
        const QMetaObject *meta = owner->metaObject();
        QStringList missing;
        bool usesNames = owner == root;
        for (int m = 0; m < meta->methodCount(); ++m) {
            const QMetaMethod slot = meta->method(m);
            if (!slot.name().startsWith("on_"))
                continue;
            if (wiredByName(owner, slot))
                usesNames = true;
            else
                missing << QString::fromLatin1(meta->className()) + QStringLiteral("::")
                               + QString::fromLatin1(slot.methodSignature());
        }
        if (usesNames)
            unwired << missing;
    }
    return unwired;
}
const QStringList kTrip{"T1_A.MP4", "T1_B.MP4", "T1_C.MP4", "T2_A.MP4", "T2_B.MP4", "T2_C.MP4"};
}

class tst_RovixMainWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void droppedTripPlaysItsFirstRecordingInThreePanes();
    void rearFileDoubleClickedLeadsWithFrontAndInterior();
    void pauseResumeAndSpeedOnEveryPane();
    void nextPreviousWrapAndAutoAdvanceDoesNot();
    void stopThenEndReportStartsNothing();
    void captureWritesOnePicturePerChannel();
    void finishedCommandRepaintsTheList();
    void deletingThePlayingFileStops();
    void switchTargetDeletedAtOnceStops();
    void brokenFilesArePassedOver();
    void fullScreenRoundTripKeepsAllChannelsDrawing();
    void arrangementButtonAndKeys();
    void menuAndDropRefusal();
    void openingSaysWhatIsLeftOut();
    void placementIsKeptBetweenStarts();
    void arrangementIsKeptBetweenStarts();
    void foldersAreTakenWholeAndOfferedAgain();
    void firstStartSaysHowToAddRecordings();
    void aCardOfUnplayableFilesIsReadAsideAndSaidOnce();
    void toolTipsAreReadable();
    void aDialogFromTheOpenMenuComesOverTheWindow();
    void anUpdateAskedForIsSaidInTheNotice();

private:
    QString path(const QString &name) const { return dir.filePath(name); }
    void drop(const QStringList &names);
    QModelIndex indexOf(const QString &name) const;
    LuFileInfoModel *model(const QString &name) const;
    QString leadName() const { return window->leadFile() ? window->leadFile()->fileName() : QString(); }
    bool paneDraws(HWPlayWidget *pane) const;
    // The lead pane's libmpv holds no file: nothing plays or is loading.
    bool leadPlayerIdle() const { return mpvText(pane(0)->surface()->mpvHandle(), "idle-active") == QLatin1String("yes"); }
    HWPlayWidget *pane(int i) const;

    QTemporaryDir dir;
    PlayerWindow window;
};

void tst_RovixMainWidget::initTestCase()
{
    std::setlocale(LC_NUMERIC, "C");
    QuietLog::install();
    LuPrintSink::setTarget(LuPrintSink::Drop);
    initDraveloResources();
    initDraveloMaps();
    QVERIFY(dir.isValid());
    // Three seconds each: short enough to reach the ends, long enough to act
    // while they play.
    const QString clip = path(QStringLiteral("clip.mp4"));
    QVERIFY(TestClips::makeVideo(clip, 3, 320, 180, false));
    for (const QString &name : kTrip)
        QVERIFY(QFile::copy(clip, path(name)));
    for (const QString &name : {QStringLiteral("s1.MP4"), QStringLiteral("s3.MP4"), QStringLiteral("s5.MP4")})
        QVERIFY(QFile::copy(clip, path(name)));
    QVERIFY(TestClips::makeTruncatedCopy(clip, path(QStringLiteral("s2.MP4"))));
    QVERIFY(TestClips::writeText(path(QStringLiteral("s4.MP4")), "not a video at all"));
}

void tst_RovixMainWidget::init()
{
    // A window closed by an earlier test ended the application's event
    // loops, as closing does in the player, and a menu's or dialog's own
    // loop would end at once: a turn of the application's loop lets them
    // run again.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();

    HWDefaultSettings::instance()->resetPreferences();
    HWDefaultSettings::instance()->setLastFileList({});
    HWDefaultSettings::instance()->setSnapDir(path(QStringLiteral("shots")));
    window.reset(new LuPlayerApp);
    window->move(0, 0);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void tst_RovixMainWidget::cleanup()
{
    window.reset();
}

HWPlayWidget *tst_RovixMainWidget::pane(int i) const
{
    RovixMainWidgetForm *ui = window->form();
    HWPlayWidget *panes[] = {ui->widget_display_1, ui->widget_display_2, ui->widget_display_3};
    return panes[i];
}

void tst_RovixMainWidget::drop(const QStringList &names)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &name : names)
        urls << QUrl::fromLocalFile(path(name));
    data->setUrls(urls);
    const QPoint at(100, 100);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropEvent(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &dropEvent);
    delete data;
}

LuFileInfoModel *tst_RovixMainWidget::model(const QString &name) const
{
    for (LuFileInfoModel *m : window->recordings())
        if (m->fileName() == name)
            return m;
    return nullptr;
}

QModelIndex tst_RovixMainWidget::indexOf(const QString &name) const
{
    const int row = window->recordings().indexOf(model(name));
    return window->form()->treeView_filelist->itemModel()->index(row, 0);
}

bool tst_RovixMainWidget::paneDraws(HWPlayWidget *pane) const
{
    if (!pane->isVisible() || pane->width() < 10)
        return false;
    const QImage pixels = screenPixels(pane);
    return litShare(pixels, 0, pixels.height()) > 0.2;
}

void tst_RovixMainWidget::droppedTripPlaysItsFirstRecordingInThreePanes()
{
    drop(kTrip);
    QCOMPARE(window->recordings().size(), 6);
    QCOMPARE(window->form()->treeView_filelist->itemModel()->rowCount(), 6);
    QCOMPARE(HWDefaultSettings::instance()->lastFileList().size(), 6);
    QCOMPARE(leadName(), QStringLiteral("T1_A.MP4"));
    QCOMPARE(window->secondFile()->fileName(), QStringLiteral("T1_B.MP4"));
    QCOMPARE(window->thirdFile()->fileName(), QStringLiteral("T1_C.MP4"));
    QCOMPARE(window->stage()->channelCount(), 3);
    QCOMPARE(window->stage()->arrangement(), 0);
    QCOMPARE(window->playState(), int(RovixMainWidget::Playing));
    QVERIFY(window->form()->pushBtn_play->isEnabled());
    // The title says what plays large, in the window's own bar and to the
    // desktop.
    const QString program = QStringLiteral("Dravelo Player V1.21.0713");
    QCOMPARE(window->windowTitle(), QStringLiteral("T1_A.MP4 - ") + program);
    QCOMPARE(window->findChild<LuTitleBar *>()->titleContent(), window->windowTitle());
    QTRY_VERIFY_WITH_TIMEOUT(!window->form()->widget_display_cover->isVisible(), kWait);
    for (int i = 0; i < 3; ++i)
        QTRY_VERIFY_WITH_TIMEOUT(paneDraws(pane(i)), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(window->form()->label_resolution->text() == QStringLiteral("320 * 180"), kWait);
    QCOMPARE(window->form()->label_duration->text(), QStringLiteral("00:03"));

    // The same files again add nothing.
    drop({QStringLiteral("T1_A.MP4"), QStringLiteral("T2_C.MP4")});
    QCOMPARE(window->recordings().size(), 6);
    window->transport()->next();
    QCOMPARE(window->windowTitle(), QStringLiteral("T2_A.MP4 - ") + program);
    window->transport()->stop();
    QCOMPARE(window->windowTitle(), program);
    QCOMPARE(window->findChild<LuTitleBar *>()->titleContent(), program);
}

void tst_RovixMainWidget::rearFileDoubleClickedLeadsWithFrontAndInterior()
{
    drop(kTrip);
    QTRY_VERIFY_WITH_TIMEOUT(pane(0)->playing(), kWait);
    window->on_treeView_filelist_doubleClicked(indexOf(QStringLiteral("T2_B.MP4")));
    // The switch waits for the lead pane to report its stop.
    QTRY_COMPARE_WITH_TIMEOUT(leadName(), QStringLiteral("T2_B.MP4"), kWait);
    QCOMPARE(window->secondFile()->fileName(), QStringLiteral("T2_A.MP4"));
    QCOMPARE(window->thirdFile()->fileName(), QStringLiteral("T2_C.MP4"));
    QCOMPARE(window->stage()->channelCount(), 3);
    QVERIFY(model(QStringLiteral("T2_B.MP4"))->playingMark());
    QVERIFY(!model(QStringLiteral("T1_A.MP4"))->playingMark());
    QTRY_COMPARE_WITH_TIMEOUT(mpvText(pane(0)->surface()->mpvHandle(), "filename"), QStringLiteral("T2_B.MP4"), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(mpvText(pane(1)->surface()->mpvHandle(), "filename"), QStringLiteral("T2_A.MP4"), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(mpvText(pane(2)->surface()->mpvHandle(), "filename"), QStringLiteral("T2_C.MP4"), kWait);

    // Double-clicking the lead itself changes nothing.
    window->on_treeView_filelist_doubleClicked(indexOf(QStringLiteral("T2_B.MP4")));
    QCOMPARE(window->playState(), int(RovixMainWidget::Playing));
}

void tst_RovixMainWidget::pauseResumeAndSpeedOnEveryPane()
{
    drop(kTrip);
    QTRY_VERIFY_WITH_TIMEOUT(pane(0)->playing() && pane(1)->playing() && pane(2)->playing(), kWait);
    window->transport()->togglePlay();
    QCOMPARE(window->playState(), int(RovixMainWidget::Paused));
    QVERIFY(!window->form()->pushBtn_play->isChecked());
    for (int i = 0; i < 3; ++i)
        QTRY_COMPARE_WITH_TIMEOUT(mpvText(pane(i)->surface()->mpvHandle(), "pause"), QStringLiteral("yes"), kWait);
    QTest::keyClick(window.get(), Qt::Key_Space);
    QCOMPARE(window->playState(), int(RovixMainWidget::Playing));
    QVERIFY(window->form()->pushBtn_play->isChecked());
    for (int i = 0; i < 3; ++i)
        QTRY_COMPARE_WITH_TIMEOUT(mpvText(pane(i)->surface()->mpvHandle(), "pause"), QStringLiteral("no"), kWait);

    // Every channel at the speed chosen (a side pane's may be trimmed by a
    // few percent for a moment to keep it with the lead).
    window->form()->pushBtn_speed_fast_1->click();
    QTRY_COMPARE_WITH_TIMEOUT(mpvDouble(pane(0)->surface()->mpvHandle(), "speed"), 3.0, kWait);
    for (int i = 1; i < 3; ++i)
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(mpvDouble(pane(i)->surface()->mpvHandle(), "speed") - 3.0)
                                     <= 3.0 * LuChannelClock::kMaxTrim,
                                 kWait);
    QVERIFY(window->form()->pushBtn_speed_fast_1->isChecked());
    QVERIFY(!window->form()->pushBtn_speed_normal->isChecked());

    // Volume: only the lead is heard; 0 checks mute, unmuting restores.
    window->form()->horizontalSlider_volume->setValue(40);
    QTRY_COMPARE_WITH_TIMEOUT(mpvDouble(pane(0)->surface()->mpvHandle(), "volume"), 40.0, kWait);
    QTRY_COMPARE(mpvDouble(pane(1)->surface()->mpvHandle(), "volume"), 0.0);
    window->form()->pushBtn_mute->click();
    QCOMPARE(window->form()->horizontalSlider_volume->value(), 0);
    QVERIFY(window->form()->pushBtn_mute->isChecked());
    window->form()->pushBtn_mute->click();
    QCOMPARE(window->form()->horizontalSlider_volume->value(), 40);
    QCOMPARE(HWDefaultSettings::instance()->volume(), 40);
}

void tst_RovixMainWidget::nextPreviousWrapAndAutoAdvanceDoesNot()
{
    drop(kTrip);
    QTRY_VERIFY_WITH_TIMEOUT(pane(0)->playing(), kWait);
    // The window is active before the switch, as it is for a user: hiding
    // the pictures during a switch must not hand the keys to the map.
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    // The switch is immediate: no stop in between, every pane keeps its
    // picture until the next file's first one replaces it.
    window->transport()->next();
    QCOMPARE(window->playState(), int(RovixMainWidget::Playing));
    QCOMPARE(leadName(), QStringLiteral("T2_A.MP4"));
    QVERIFY(!window->form()->widget_display_cover->isVisible());
    // Next from the last recording wraps to the first, previous from the
    // first to the last, the front large. Here Right, sent where
    // the keys are after a new recording started, without a click: the
    // pictures keep them.
    QTRY_VERIFY_WITH_TIMEOUT(!window->form()->widget_display_cover->isVisible(), kWait);
    QTRY_VERIFY(window->isActiveWindow());
    QWidget *keys = QApplication::focusWidget();
    QVERIFY(keys);
    bool withPictures = false;
    for (int i = 0; i < 3; ++i)
        withPictures = withPictures || keys == pane(i) || pane(i)->isAncestorOf(keys);
    QVERIFY2(withPictures, keys->metaObject()->className());
    QTest::keyClick(keys, Qt::Key_Right);
    QTRY_COMPARE_WITH_TIMEOUT(leadName(), QStringLiteral("T1_A.MP4"), kWait);
    window->transport()->previous();
    QTRY_COMPARE_WITH_TIMEOUT(leadName(), QStringLiteral("T2_A.MP4"), kWait);
    QCOMPARE(window->secondFile()->fileName(), QStringLiteral("T2_B.MP4"));
    QCOMPARE(window->thirdFile()->fileName(), QStringLiteral("T2_C.MP4"));

    // Played through: the end of the last recording pauses on its last
    // picture and stays there, the dashboard as it was.
    QTRY_VERIFY_WITH_TIMEOUT(window->session()->atListEnd(), kWait);
    // The lead has reached its end and holds its last picture, every channel
    // paused with it: no end is still to come that could move on.
    QTRY_COMPARE_WITH_TIMEOUT(mpvText(pane(0)->surface()->mpvHandle(), "eof-reached"), QStringLiteral("yes"), kWait);
    for (int i = 0; i < 3; ++i)
        QTRY_COMPARE_WITH_TIMEOUT(mpvText(pane(i)->surface()->mpvHandle(), "pause"), QStringLiteral("yes"), kWait);
    QCOMPARE(window->playState(), int(RovixMainWidget::Paused));
    QCOMPARE(leadName(), QStringLiteral("T2_A.MP4"));
    QVERIFY(!window->form()->widget_display_cover->isVisible());
    QVERIFY(window->form()->pushBtn_play->isEnabled());
    QVERIFY(window->form()->label_play_time->text() != QLatin1String("00:00/00:00"));

    // From the first recording, its end advances to the second by itself.
    window->playSelectFile(path(QStringLiteral("T1_A.MP4")));
    QCOMPARE(leadName(), QStringLiteral("T1_A.MP4"));
    QTRY_COMPARE_WITH_TIMEOUT(leadName(), QStringLiteral("T2_A.MP4"), kWait);
    QCOMPARE(window->recordings().size(), 6);
}

void tst_RovixMainWidget::stopThenEndReportStartsNothing()
{
    drop(kTrip);
    QTRY_VERIFY_WITH_TIMEOUT(pane(0)->playing(), kWait);
    QSignalSpy ended(pane(0), &HWPlayWidget::playEndSignal);
    window->transport()->stop();
    QCOMPARE(window->playState(), int(RovixMainWidget::Stopped));
    // libmpv reports the stopped file's end; the session has heard it by the
    // time the spy does, and nothing started in its place.
    QVERIFY(ended.wait(kWait));
    QCOMPARE(window->playState(), int(RovixMainWidget::Stopped));
    QVERIFY(!window->leadFile());
    QCOMPARE(window->stage()->channelCount(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(leadPlayerIdle(), kWait);
    QCOMPARE(window->playState(), int(RovixMainWidget::Stopped));
    QVERIFY(!pane(0)->playing());
}

void tst_RovixMainWidget::captureWritesOnePicturePerChannel()
{
    const QString shots = path(QStringLiteral("shots"));
    QDir(shots).removeRecursively();
    HWDefaultSettings::instance()->setLastCaptureIndex(41);
    drop(kTrip);
    QTRY_VERIFY_WITH_TIMEOUT(pane(0)->playing() && pane(1)->playing() && pane(2)->playing(), kWait);
    window->form()->pushBtn_speed_slow_2->click();
    // What each pane's libmpv answers to the pictures asked of it. A file
    // can be on disk before its answer arrives, so each step waits for the
    // answers too: a late one must not be taken for the next step's.
    std::vector<std::unique_ptr<QSignalSpy>> answers;
    for (int i = 0; i < 3; ++i)
        answers.push_back(std::make_unique<QSignalSpy>(pane(i), &HWPlayWidget::captureFinishedSignal));
    const auto answered = [&](int count) {
        return QTest::qWaitFor([&] {
            return std::all_of(answers.begin(), answers.end(),
                               [count](const auto &spy) { return spy->count() == count; });
        }, kWait);
    };
    // The folder did not exist: created, and numbering starts at 1.
    window->transport()->capture();
    const QStringList first{"T1_A_001.jpg", "T1_B_002.jpg", "T1_C_003.jpg"};
    for (const QString &name : first)
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(shots + "/" + name).size() > 0, kWait);
    QCOMPARE(HWDefaultSettings::instance()->lastCaptureIndex(), 3);
    QVERIFY(answered(1));
    // The window says where they went.
    QTRY_VERIFY_WITH_TIMEOUT(window->notice()->isVisible() && window->notice()->text().contains(shots), kWait);
    QCOMPARE(int(window->notice()->kind()), int(LuNoticeBar::Note));
    // A picture already there under the next name is never overwritten.
    QVERIFY(TestClips::writeText(shots + QStringLiteral("/T1_A_004.jpg"), "keep me"));
    window->transport()->capture();
    for (const QString &name : {QStringLiteral("T1_A_005.jpg"), QStringLiteral("T1_B_006.jpg"), QStringLiteral("T1_C_007.jpg")})
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(shots + "/" + name).size() > 0, kWait);
    QFile kept(shots + QStringLiteral("/T1_A_004.jpg"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("keep me"));
    QCOMPARE(HWDefaultSettings::instance()->lastCaptureIndex(), 7);
    QVERIFY(answered(2));

    // A folder that cannot exist: the window says so at once, in the
    // user's language, and no picture is asked for.
    const QString blocked = path(QStringLiteral("clip.mp4")) + QStringLiteral("/shots");
    HWDefaultSettings::instance()->setSnapDir(blocked);
    for (auto &spy : answers)
        spy->clear();
    window->transport()->capture();
    QVERIFY(window->notice()->isVisible());
    QCOMPARE(int(window->notice()->kind()), int(LuNoticeBar::Problem));
    QCOMPARE(window->notice()->text(),
             QCoreApplication::translate("RovixMainWidget", "拍照失败：无法创建文件夹 %1").arg(blocked));
    QCOMPARE(HWDefaultSettings::instance()->lastCaptureIndex(), 7);
    QVERIFY(!QFileInfo::exists(blocked));
    // No picture was asked for: libmpv answers in order, so the first answer
    // each pane gives is to the next capture, into the folder that exists.
    HWDefaultSettings::instance()->setSnapDir(shots);
    window->transport()->capture();
    const QStringList third{"T1_A_008.jpg", "T1_B_009.jpg", "T1_C_010.jpg"};
    for (int i = 0; i < 3; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(!answers[i]->isEmpty(), kWait);
        QCOMPARE(answers[i]->first().at(0).toString(), shots + QLatin1Char('/') + third[i]);
        QVERIFY(answers[i]->first().at(1).toBool());
    }
    QCOMPARE(HWDefaultSettings::instance()->lastCaptureIndex(), 10);
    QCOMPARE(QDir(shots).entryList(QDir::Files).size(), 10);

    // Stopped, a capture has nothing to take: no pane is asked, the number
    // stays, and the window says nothing new.
    window->transport()->stop();
    QTRY_VERIFY_WITH_TIMEOUT(leadPlayerIdle(), kWait);
    for (auto &spy : answers)
        spy->clear();
    const QStringList said = window->notice()->history();
    window->transport()->capture();
    QCOMPARE(HWDefaultSettings::instance()->lastCaptureIndex(), 10);
    QCOMPARE(window->notice()->history(), said);
    QCoreApplication::processEvents();
    for (auto &spy : answers)
        QVERIFY(spy->isEmpty());
    QCOMPARE(QDir(shots).entryList(QDir::Files).size(), 10);
}

namespace {
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
}

// A pane's finished command may change which rows are marked as playing:
// whichever pane it was, the list is drawn again.
void tst_RovixMainWidget::finishedCommandRepaintsTheList()
{
    drop(kTrip);
    QTRY_VERIFY_WITH_TIMEOUT(pane(0)->playing() && pane(1)->playing() && pane(2)->playing(), kWait);
    window->transport()->stop();
    QTRY_VERIFY_WITH_TIMEOUT(leadPlayerIdle(), kWait);
    QWidget *list = window->form()->treeView_filelist->viewport();
    PaintCounter counter;
    list->installEventFilter(&counter);
    // A turn of the loop that draws nothing: what the stop asked for is
    // drawn, and nothing else asks for the list. It has a side effect, so it
    // is waited for with qWaitFor, which stops at the first quiet turn; the
    // QTRY macros evaluate their condition again after it held.
    const auto quietTurn = [&] {
        counter.paints = 0;
        QCoreApplication::processEvents();
        return counter.paints == 0;
    };
    for (int i = 0; i < 3; ++i) {
        QVERIFY(QTest::qWaitFor(quietTurn, kWait));
        emit pane(i)->commandFinishedSignal();
        QTRY_VERIFY(counter.paints > 0);
    }
}

void tst_RovixMainWidget::deletingThePlayingFileStops()
{
    drop(kTrip);
    QTRY_VERIFY_WITH_TIMEOUT(pane(0)->playing(), kWait);
    QSignalSpy ended(pane(0), &HWPlayWidget::playEndSignal);
    window->willDeleteFileSlot(indexOf(QStringLiteral("T1_B.MP4")));
    QCOMPARE(window->playState(), int(RovixMainWidget::Stopped));
    QVERIFY(!window->leadFile() && !window->secondFile() && !window->thirdFile());
    QCOMPARE(window->recordings().size(), 5);
    QCOMPARE(window->form()->treeView_filelist->itemModel()->rowCount(), 5);
    QCOMPARE(HWDefaultSettings::instance()->lastFileList().size(), 5);
    QVERIFY(!window->recordings().contains(nullptr));
    // The remaining files of that recording no longer point at it.
    QVERIFY(model(QStringLiteral("T1_A.MP4"))->nextFile() != model(QStringLiteral("T1_C.MP4"))
            || model(QStringLiteral("T1_A.MP4"))->nextFile() == nullptr);
    // The stopped file's end, when libmpv reports it, starts nothing.
    QVERIFY(ended.wait(kWait));
    QTRY_VERIFY_WITH_TIMEOUT(leadPlayerIdle(), kWait);
    QCOMPARE(window->playState(), int(RovixMainWidget::Stopped));
    // A file that does not play can be removed without touching playback.
    window->playSelectFile(path(QStringLiteral("T2_A.MP4")));
    window->willDeleteFileSlot(indexOf(QStringLiteral("T1_A.MP4")));
    QCOMPARE(window->playState(), int(RovixMainWidget::Playing));
    QCOMPARE(window->recordings().size(), 4);
}

void tst_RovixMainWidget::switchTargetDeletedAtOnceStops()
{
    drop(kTrip);
    QTRY_VERIFY_WITH_TIMEOUT(pane(0)->playing(), kWait);
    QSignalSpy ended(pane(0), &HWPlayWidget::playEndSignal);
    window->transport()->next();
    // The target plays at once; removed before its first picture, it stops
    // playback, and the end libmpv reports for the replaced file starts
    // nothing.
    window->willDeleteFileSlot(indexOf(QStringLiteral("T2_A.MP4")));
    QVERIFY(ended.wait(kWait));
    QTRY_VERIFY_WITH_TIMEOUT(leadPlayerIdle(), kWait);
    QCOMPARE(window->playState(), int(RovixMainWidget::Stopped));
    QVERIFY(!window->leadFile());
    QCOMPARE(window->recordings().size(), 5);
}

void tst_RovixMainWidget::brokenFilesArePassedOver()
{
    // s2 is cut short before its index, s4 is no video, and s5 is removed
    // from the disk after it was added: each ends at once, and the next one
    // plays.
    const QString gone = path(QStringLiteral("s6.MP4"));
    QVERIFY(QFile::copy(path(QStringLiteral("s1.MP4")), gone));
    drop({QStringLiteral("s1.MP4"), QStringLiteral("s2.MP4"), QStringLiteral("s3.MP4"), QStringLiteral("s4.MP4"),
          QStringLiteral("s6.MP4")});
    QVERIFY(QFile::remove(gone));
    QCOMPARE(leadName(), QStringLiteral("s1.MP4"));
    QTRY_COMPARE_WITH_TIMEOUT(leadName(), QStringLiteral("s3.MP4"), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(paneDraws(pane(0)), kWait);
    // After s3: s4 and s6 fail, the list ends, playback stops.
    QTRY_COMPARE_WITH_TIMEOUT(window->playState(), int(RovixMainWidget::Stopped), kWait);
    QVERIFY(pane(0)->lastEndWasError());
    // s2 was passed over on the way to s3, and the window said so.
    QVERIFY2(!window->notice()->history().filter(QStringLiteral("s2.MP4")).isEmpty(),
             qPrintable(window->notice()->history().join(QLatin1Char('\n'))));

    // Asked for directly, a broken file also moves on.
    window->playSelectFile(path(QStringLiteral("s2.MP4")));
    QTRY_COMPARE_WITH_TIMEOUT(leadName(), QStringLiteral("s3.MP4"), kWait);

    // Double-clicked, it is what the user wants: the window says why it
    // cannot play, and nothing else starts in its place.
    window->on_treeView_filelist_doubleClicked(indexOf(QStringLiteral("s2.MP4")));
    QTRY_COMPARE_WITH_TIMEOUT(window->playState(), int(RovixMainWidget::Stopped), kWait);
    QVERIFY(window->notice()->isVisible());
    QCOMPARE(int(window->notice()->kind()), int(LuNoticeBar::Problem));
    QVERIFY2(window->notice()->text().contains(QLatin1String("s2.MP4")), qPrintable(window->notice()->text()));
    // libmpv holds nothing more that could end and start another file.
    QTRY_VERIFY_WITH_TIMEOUT(leadPlayerIdle(), kWait);
    QCOMPARE(window->playState(), int(RovixMainWidget::Stopped));
    QVERIFY(!window->leadFile());
}

void tst_RovixMainWidget::fullScreenRoundTripKeepsAllChannelsDrawing()
{
    drop(kTrip);
    QTRY_VERIFY_WITH_TIMEOUT(pane(0)->playing() && pane(1)->playing() && pane(2)->playing(), kWait);
    window->form()->pushBtn_speed_slow_2->click();
    // A click on a picture gives it the keys: Space there pauses.
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    QTest::mouseClick(pane(2)->surface(), Qt::LeftButton);
    QWidget *keys = QApplication::focusWidget();
    QVERIFY(keys && (pane(2)->isAncestorOf(keys) || keys == pane(2)));
    QTest::keyClick(keys, Qt::Key_Space);
    QCOMPARE(window->playState(), int(RovixMainWidget::Paused));
    // Paused pictures go full screen too, and come back where they were.
    const QRect paused = window->geometry();
    window->stage()->toggleFullScreen();
    QVERIFY(window->stage()->fullScreen());
    QCOMPARE(window->playState(), int(RovixMainWidget::Paused));
    window->stage()->toggleFullScreen();
    QVERIFY(!window->stage()->fullScreen());
    QCOMPARE(window->geometry(), paused);
    window->transport()->togglePlay();

    // The keys are where a loaded map page left them.
    QWebEngineView *map = window->form()->webview;
    map->setFocus();
    QTRY_VERIFY(QApplication::focusWidget() && map->isAncestorOf(QApplication::focusWidget()));

    const QRect before = window->geometry();
    const WId nativeWindows[] = {pane(0)->surface()->winId(), pane(1)->surface()->winId(), pane(2)->surface()->winId()};
    window->stage()->toggleFullScreen();
    QVERIFY(window->stage()->fullScreen());
    QCOMPARE(window->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    QVERIFY(!window->form()->widget_left->isVisible());
    QVERIFY(!window->form()->widget_right->isVisible());
    QVERIFY(!window->titleBar()->isVisible());
    QVERIFY(pane(0)->width() > 1000);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(pane(i)->surface()->winId(), nativeWindows[i]);
        QTRY_VERIFY_WITH_TIMEOUT(paneDraws(pane(i)), kWait);
    }
    // Escape reaches the full-screen picture, not the hidden map.
    keys = QApplication::focusWidget();
    QVERIFY(keys && (pane(0)->isAncestorOf(keys) || keys == pane(0)));
    QTest::keyClick(keys, Qt::Key_Escape);
    QVERIFY(!window->stage()->fullScreen());
    QCOMPARE(window->geometry(), before);
    QVERIFY(window->form()->widget_left->isVisible());
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(pane(i)->surface()->winId(), nativeWindows[i]);
        QTRY_VERIFY_WITH_TIMEOUT(paneDraws(pane(i)), kWait);
    }
}

void tst_RovixMainWidget::arrangementButtonAndKeys()
{
    // P steps through every arrangement whether the pictures keep their
    // aspect (as they do at first) or not, from the window and from a pane.
    for (const bool keepAspect : {true, false}) {
        HWDefaultSettings::instance()->setKeepOriginalSize(keepAspect);
        window.reset(new LuPlayerApp);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        drop(kTrip);
        QTRY_VERIFY_WITH_TIMEOUT(pane(0)->playing(), kWait);
        QCOMPARE(window->stage()->arrangement(), 0);
        const QList<int> cycle{2, 3, 4, 0};
        for (int expected : cycle) {
            QTest::keyClick(window.get(), Qt::Key_P);
            QCOMPARE(window->stage()->arrangement(), expected);
        }
        QTest::keyClick(pane(0), Qt::Key_P);
        QCOMPARE(window->stage()->arrangement(), 2);
        window->stage()->setArrangement(0);
        QCOMPARE(window->stage()->arrangement(), 0);
    }
    QTest::keyClick(window.get(), Qt::Key_P);
    QCOMPARE(window->stage()->arrangement(), 2);
    QVERIFY(pane(0)->isVisible() && pane(0)->width() > 500);
    QCOMPARE(pane(1)->width(), 0);

    // Keep-aspect from the menu entry: all panes, stored, layout re-run.
    window->stage()->toggleKeepRatio();
    QVERIFY(pane(0)->isKeepRatio() && pane(1)->isKeepRatio() && pane(2)->isKeepRatio());
    QVERIFY(HWDefaultSettings::instance()->keepOriginalSize());
    // 16:9 and inside the display area.
    QVERIFY(qAbs(pane(0)->height() - pane(0)->width() * 9 / 16) <= 1);
    const QRect area = window->form()->widget_display_cover->geometry();
    QVERIFY2(area.contains(pane(0)->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                 .arg(pane(0)->x()).arg(pane(0)->y())
                                                                 .arg(pane(0)->width()).arg(pane(0)->height())));

    // Up zooms all panes in, Down back out (the buttons' names are crossed).
    QTest::keyClick(window.get(), Qt::Key_Up);
    QTRY_COMPARE_WITH_TIMEOUT(mpvDouble(pane(0)->surface()->mpvHandle(), "video-zoom"), 0.5, kWait);
    window->transport()->zoom(false);
    QTRY_COMPARE_WITH_TIMEOUT(mpvDouble(pane(0)->surface()->mpvHandle(), "video-zoom"), 0.0, kWait);
}

void tst_RovixMainWidget::menuAndDropRefusal()
{
    // A drag without any recording is refused at once.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path(QStringLiteral("notes.avi")))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    QVERIFY(!enter.isAccepted());

    // No menu while stopped.
    emit pane(0)->showCustomMenuSignal(pane(0));
    QVERIFY(!pane(0)->findChild<QMenu *>());

    drop(kTrip);
    QTRY_VERIFY_WITH_TIMEOUT(pane(0)->playing(), kWait);
    // The menu runs modally: read it, then pick "Stop" with the keyboard;
    // its entries are checked once it has closed, so that a wrong one can
    // never leave it open.
    QStringList texts;
    QList<bool> enabled;
    QStringList arrangements;
    QTimer::singleShot(300, [this, &texts, &enabled, &arrangements] {
        auto *menu = pane(0)->findChild<QMenu *>();
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            if (!action->isSeparator()) {
                texts << action->text();
                enabled << action->isEnabled();
                if (action->menu())
                    for (QAction *entry : action->menu()->actions())
                        arrangements << entry->text() + (entry->isChecked() ? QStringLiteral(" *") : QString());
            }
        menu->setActiveAction(menu->actions().at(1));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    emit pane(0)->showCustomMenuSignal(pane(0));
    QCOMPARE(texts.size(), 15);
    QCOMPARE(texts.at(2), QCoreApplication::translate("RovixMainWidget", "铺满屏幕"));
    // Frame steps, the nudge of the side channels of this recording, and
    // the marks of an export: nothing to clear or export before both are set.
    QCOMPARE(texts.at(4), QCoreApplication::translate("RovixMainWidget", "下一帧"));
    QCOMPARE(texts.at(5), QCoreApplication::translate("RovixMainWidget", "上一帧"));
    QCOMPARE(texts.at(6), QCoreApplication::translate("RovixMainWidget", "通道偏移…"));
    // The arrangements of three channels, the one shown checked.
    QCOMPARE(texts.at(7), QCoreApplication::translate("RovixMainWidget", "画面排列 (P)"));
    const auto tr = [](const char *source) { return QCoreApplication::translate("RovixMainWidget", source); };
    QCOMPARE(arrangements, (QStringList{tr("全部画面") + QStringLiteral(" *"), tr("仅画面 1"), tr("仅画面 2"), tr("仅画面 3")}));
    QCOMPARE(texts.at(8), QCoreApplication::translate("RovixMainWidget", "设置入点 (I)"));
    QCOMPARE(texts.at(9), QCoreApplication::translate("RovixMainWidget", "设置出点 (O)"));
    QCOMPARE(texts.at(11), QCoreApplication::translate("RovixMainWidget", "导出证据…"));
    QCOMPARE(texts.at(12), QCoreApplication::translate("RovixMainWidget", "分享视频…"));
    // Hiding bystanders works on the marked range too.
    QCOMPARE(texts.at(13), QCoreApplication::translate("RovixMainWidget", "遮挡路人…"));
    QCOMPARE(enabled.mid(8, 6), QList<bool>({true, true, false, false, false, false}));
    QCOMPARE(window->playState(), int(RovixMainWidget::Stopped));
}

// A recording is taken by what it holds whatever its name; what is left
// out is said once, with the reasons, in the user's language.
void tst_RovixMainWidget::openingSaysWhatIsLeftOut()
{
    const QString renamed = path(QStringLiteral("renamed.avi"));
    QFile::remove(renamed);
    QVERIFY(QFile::copy(path(QStringLiteral("clip.mp4")), renamed));
    QVERIFY(TestClips::writeText(path(QStringLiteral("notes.txt")), "a note"));
    window->openFiles({path(QStringLiteral("notes.txt")), renamed, path(QStringLiteral("missing.mp4"))});
    QCOMPARE(leadName(), QStringLiteral("renamed.avi"));
    QTRY_VERIFY_WITH_TIMEOUT(pane(0)->playing(), kWait);
    QVERIFY(window->notice()->isVisible());
    QCOMPARE(int(window->notice()->kind()), int(LuNoticeBar::Problem));
    const QString said = window->notice()->text();
    QCOMPARE(window->notice()->history().size(), 1);
    for (const QString &part : {QStringLiteral("2"), QStringLiteral("notes.txt"), QStringLiteral("missing.mp4"),
                                QCoreApplication::translate("RovixMainWidget", "不存在"),
                                QCoreApplication::translate("RovixMainWidget", "不是录像")})
        QVERIFY2(said.contains(part), qPrintable(said));
    QCOMPARE(window->recordings().size(), 1);
}

// A card of two thousand recordings that a power loss left without their
// index: the window goes on while the card is read and says how far it is;
// the player stops after a few failures with one summary instead of a note
// per file; the list says the files cannot be read.
void tst_RovixMainWidget::aCardOfUnplayableFilesIsReadAsideAndSaidOnce()
{
    constexpr int kCardFiles = 2000;
    constexpr int kCardWait = 120000;
    const auto cardRowText = [](const char *text, int n) {
        return QCoreApplication::translate("LuTripListRows", text, nullptr, n);
    };
    const QString clip = path(QStringLiteral("clip.mp4"));
    QFile in(clip);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // Cut short before the camera wrote its movie index, as a power loss
    // leaves a file; a minute apart, as a camera cuts a drive.
    const QByteArray cutShort = in.readAll().left(int(in.size() / 3));
    const QString card = path(QStringLiteral("unplayable-card"));
    QVERIFY(QDir().mkpath(card + QStringLiteral("/DCIM/Movie")));
    for (int i = 0; i < kCardFiles; ++i) {
        const QTime at = QTime(6, 0).addSecs(i * 60 % (18 * 3600));
        const QString name = QStringLiteral("/DCIM/Movie/2024_%1_%2_%3A.MP4")
                                 .arg(QStringLiteral("%1").arg(101 + i * 60 / (18 * 3600), 4, 10, QLatin1Char('0')),
                                      at.toString(QStringLiteral("HHmmss")))
                                 .arg(i % 1000, 3, 10, QLatin1Char('0'));
        QFile out(card + name);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(cutShort), qint64(cutShort.size()));
    }
    // Desktop junk beside them.
    QFile junk(card + QStringLiteral("/DCIM/Movie/Thumbs.db"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a video");
    junk.close();

    window->openFiles({card});
    // Back at once; how far the reading is, over the pictures, while the
    // list is still empty: the window's thread is free while the card is
    // read.
    QVERIFY(window->recordings().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(window->notice()->isVisible() && window->notice()->kind() == LuNoticeBar::Progress
                                 && window->notice()->text().contains(QStringLiteral("/ %1").arg(kCardFiles))
                                 && window->recordings().isEmpty(),
                             kCardWait);
    QTRY_COMPARE_WITH_TIMEOUT(window->recordings().size(), kCardFiles, kCardWait);

    // A few tried, then one summary said of all of them; no note per file.
    const QString summary = QCoreApplication::translate("RovixMainWidget", "这 %n 个文件都无法播放。", nullptr, kCardFiles);
    QTRY_VERIFY_WITH_TIMEOUT(window->notice()->history().contains(summary), kCardWait);
    QCOMPARE(window->playState(), int(RovixMainWidget::Stopped));
    QVERIFY(window->notice()->isVisible());
    QCOMPARE(window->notice()->text(), summary);
    QCOMPARE(int(window->notice()->kind()), int(LuNoticeBar::Problem));
    // The junk is said once; nothing else but the summary.
    QCOMPARE(window->notice()->history().size(), 2);
    QVERIFY(window->notice()->history().first().contains(QLatin1String("Thumbs.db")));
    QVERIFY(window->form()->widget_display_cover->isVisible());

    // The list says the files cannot be read, once the background reader has
    // looked at them, rather than a length made up for them.
    QStandardItemModel *rows = window->form()->treeView_filelist->itemModel();
    const auto everyTripUnreadable = [&] {
        int recordings = 0;
        for (int r = 0; r < rows->rowCount(); ++r) {
            const QModelIndex trip = rows->index(r, 0);
            const int files = rows->rowCount(trip);
            if (trip.data(HWDeviceTreeView::TripDetailRole).toString() != cardRowText("%n 段录像无法读取", files))
                return false;
            recordings += files;
        }
        return recordings == kCardFiles;
    };
    QTRY_VERIFY_WITH_TIMEOUT(everyTripUnreadable(), kCardWait);
    QTRY_VERIFY_WITH_TIMEOUT(leadPlayerIdle(), kWait);

    // All that while it stayed stopped: the files are not walked through
    // one by one.
    QCOMPARE(window->playState(), int(RovixMainWidget::Stopped));
    QCOMPARE(window->notice()->history().size(), 2);
}

// Place, size and the maximised state come back at the next start; a place
// on a screen that is gone comes back onto the one there is.
void tst_RovixMainWidget::placementIsKeptBetweenStarts()
{
    const QRect moved(60, 40, 1400, 800);
    window->setGeometry(moved);
    window->close(); // as the window system closes it
    window.reset(new LuPlayerApp);
    window->restorePlacement();
    QCOMPARE(window->geometry(), moved);
    QVERIFY(!window->titleBar()->windowIsMaximised());

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->titleBar()->onButtonMaxClicked();
    QVERIFY(window->titleBar()->windowIsMaximised());
    window->close();
    window.reset(new LuPlayerApp);
    window->restorePlacement();
    QVERIFY(window->titleBar()->windowIsMaximised());
    window->titleBar()->onButtonRestoreClicked();
    QCOMPARE(window->geometry(), moved);

    HWDefaultSettings::instance()->setWindowPlacement(QRect(5000, 3000, 1300, 760), false);
    window.reset(new LuPlayerApp);
    window->restorePlacement();
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(window->geometry()));
    QCOMPARE(window->size(), QSize(1300, 760));
}

// The arrangement last chosen comes back with the next recording and at the
// next start; one the recording cannot show gives way to its first.
void tst_RovixMainWidget::arrangementIsKeptBetweenStarts()
{
    drop(kTrip);
    QTRY_VERIFY_WITH_TIMEOUT(pane(0)->playing(), kWait);
    QCOMPARE(window->stage()->arrangement(), 0);
    QTest::keyClick(window.get(), Qt::Key_P);
    QTest::keyClick(window.get(), Qt::Key_P);
    QCOMPARE(window->stage()->arrangement(), 3);
    QTest::keyClick(window.get(), Qt::Key_Right);
    QTRY_COMPARE_WITH_TIMEOUT(leadName(), QStringLiteral("T2_A.MP4"), kWait);
    QCOMPARE(window->stage()->arrangement(), 3);

    window->close();
    window.reset(new LuPlayerApp);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    drop(kTrip);
    QTRY_VERIFY_WITH_TIMEOUT(pane(0)->playing(), kWait);
    QCOMPARE(window->stage()->arrangement(), 3);
    // Only the second picture shows, over the whole display area.
    QTRY_VERIFY_WITH_TIMEOUT(pane(1)->isVisible() && pane(1)->width() > 500, kWait);
    QCOMPARE(pane(0)->width(), 0);

    // One channel alone has but one way to be shown.
    window->close();
    window.reset(new LuPlayerApp);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    drop({QStringLiteral("s1.MP4")});
    QTRY_VERIFY_WITH_TIMEOUT(pane(0)->playing(), kWait);
    QCOMPARE(window->stage()->arrangement(), 2);
    QCOMPARE(HWDefaultSettings::instance()->paneArrangement(), 3);
}

// A camera's card named as one folder gives its recordings at any depth and
// says in one note what else lay there; the folders taken are offered again
// under the open button, the latest first.
void tst_RovixMainWidget::foldersAreTakenWholeAndOfferedAgain()
{
    const QString card = path(QStringLiteral("card"));
    QDir(card).removeRecursively();
    for (const QString &name : {QStringLiteral("DCIM/Movie/T1_A.MP4"), QStringLiteral("DCIM/Movie/T1_B.MP4"),
                                QStringLiteral("DCIM/Movie/T1_C.MP4"), QStringLiteral("Event/Front/T2_A.MP4")}) {
        QVERIFY(QDir().mkpath(QFileInfo(card + QLatin1Char('/') + name).absolutePath()));
        QVERIFY(QFile::copy(path(QStringLiteral("clip.mp4")), card + QLatin1Char('/') + name));
    }
    QVERIFY(TestClips::writeText(card + QStringLiteral("/DCIM/Movie/T1_A.THM"), "thumbnail"));
    QVERIFY(TestClips::writeText(card + QStringLiteral("/version.txt"), "firmware"));
    const QString other = path(QStringLiteral("copied"));
    QDir(other).removeRecursively();
    QVERIFY(QDir().mkpath(other + QStringLiteral("/Normal/Front")));
    QVERIFY(QFile::copy(path(QStringLiteral("clip.mp4")), other + QStringLiteral("/Normal/Front/s9.MP4")));

    window->openFiles({card});
    QTRY_VERIFY_WITH_TIMEOUT(pane(0)->playing(), kWait);
    QCOMPARE(window->recordings().size(), 4);
    QCOMPARE(leadName(), QStringLiteral("T1_A.MP4"));
    QCOMPARE(window->stage()->channelCount(), 3);
    QCOMPARE(window->notice()->history().size(), 1);
    const QString said = window->notice()->text();
    QVERIFY2(said.contains(QLatin1String("2")) && said.contains(QLatin1String("T1_A.THM"))
                 && said.contains(QLatin1String("version.txt")),
             qPrintable(said));
    QCOMPARE(HWDefaultSettings::instance()->recentFolders(), QStringList{card});

    // The button's menu: files, a folder, the import and the archive's
    // check, then the folders taken lately;
    // the folder dialog's answer is taken as the card was.
    window->openMenu()->setChoosers(
        [](QWidget *, const QString &, const QString &, const QString &) { return QStringList(); },
        [other](QWidget *, const QString &, const QString &) { return other; });
    QMenu menu;
    window->openMenu()->fill(&menu);
    QStringList texts;
    for (QAction *action : menu.actions())
        texts << action->text();
    const auto tr = [](const char *source) { return QCoreApplication::translate("RovixMainWidget", source); };
    QCOMPARE(texts, (QStringList{tr("打开文件…"), tr("打开文件夹…"), tr("导入存储卡…"), tr("检查存档…"), tr("最近的文件夹"),
                                 card}));
    // The import only asks for its dialog: nothing is added to the list.
    QSignalSpy importAsked(window->openMenu(), &LuOpenMenu::importCard);
    QSignalSpy chosenSpy(window->openMenu(), &LuOpenMenu::chosen);
    menu.actions().at(2)->trigger();
    QCOMPARE(importAsked.count(), 1);
    QCOMPARE(chosenSpy.count(), 0);
    QCOMPARE(window->recordings().size(), 4);
    menu.actions().at(1)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(model(QStringLiteral("s9.MP4")), kWait);
    QCOMPARE(window->recordings().size(), 5);
    QCOMPARE(HWDefaultSettings::instance()->recentFolders(), (QStringList{other, card}));
    // Nothing was left out this time: the earlier note stands alone.
    QCOMPARE(window->notice()->history().size(), 1);

    // A folder not there now (a card taken out) is left off the menu; one
    // chosen again comes first and adds nothing twice.
    HWDefaultSettings::instance()->addRecentFolder(path(QStringLiteral("card-taken-out")));
    QMenu again;
    window->openMenu()->fill(&again);
    QStringList offered;
    for (QAction *action : again.actions())
        offered << action->text();
    QCOMPARE(offered, (QStringList{tr("打开文件…"), tr("打开文件夹…"), tr("导入存储卡…"), tr("检查存档…"),
                                   tr("最近的文件夹"), other, card}));
    again.actions().at(6)->trigger();
    // A folder is read aside: it comes first once read.
    QTRY_COMPARE_WITH_TIMEOUT(HWDefaultSettings::instance()->recentFolders(),
                              (QStringList{card, path(QStringLiteral("card-taken-out")), other}), kWait);
    QCOMPARE(window->recordings().size(), 5);
}

// With an empty list the window says how recordings come in, and shows no
// made-up numbers; the words go once there is something to play. The
// controls wired by name are all wired.
void tst_RovixMainWidget::firstStartSaysHowToAddRecordings()
{
    // Every control the form wires by name has the signal it is wired to.
    {
        LuPlayerApp anotherPlayer;
        RovixMainWidget &another = *anotherPlayer.window();
        const QStringList unwired = unwiredAutoSlots(&another);
        QVERIFY2(unwired.isEmpty(), qPrintable(unwired.join(QLatin1Char('\n'))));
    }

    RovixMainWidgetForm *ui = window->form();
    QVERIFY(ui->widget_display_cover->isVisible());
    QVERIFY(ui->widget_display_cover->hintShown());
    const QString hint = ui->widget_display_cover->hintText();
    QVERIFY2(hint.contains(QLatin1String("Ctrl+N")) && hint.contains(QLatin1String("Ctrl+Shift+N")), qPrintable(hint));
    QCOMPARE(hint, QCoreApplication::translate("LuCoverWidget", "还没有录像。\n\n用打开按钮 (Ctrl+N) 添加录像文件，\n用 Ctrl+Shift+N "
                                                               "打开整个文件夹（例如记录仪的存储卡），\n或把文件、文件夹拖到窗口上。"));
    for (QLabel *label : {ui->label_lat, ui->label_lng, ui->label_max_speed, ui->label_speed_value,
                          ui->label_file_size, ui->label_resolution, ui->label_duration})
        QVERIFY2(!label->text().contains(QLatin1Char('0')), qPrintable(label->objectName() + label->text()));

    drop({QStringLiteral("s1.MP4")});
    QTRY_VERIFY_WITH_TIMEOUT(pane(0)->playing(), kWait);
    QVERIFY(!ui->widget_display_cover->hintShown());
    // The file's size as the file manager counts it.
    QTRY_VERIFY_WITH_TIMEOUT(ui->label_file_size->text().endsWith(QLatin1String(" KB"))
                                 || ui->label_file_size->text().endsWith(QLatin1String(" MB")),
                             kWait);
    const qint64 bytes = QFileInfo(path(QStringLiteral("s1.MP4"))).size();
    QCOMPARE(ui->label_file_size->text(), LuUnitTexts::fileSize(bytes));
    QVERIFY(!ui->label_file_size->text().startsWith(QLatin1String("0 ")));

    // The list emptied again: the words come back.
    window->willDeleteFileSlot(indexOf(QStringLiteral("s1.MP4")));
    QVERIFY(window->recordings().isEmpty());
    QVERIFY(ui->widget_display_cover->hintShown());
}

// A tool tip over the window's dark panels reads as well as the labels
// do: its text stands out from its background.
void tst_RovixMainWidget::toolTipsAreReadable()
{
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    for (QWidget *over : std::initializer_list<QWidget *>{window->form()->pushBtn_capture, window->form()->pushBtn_speed_fast_3,
                                                          window->form()->treeView_filelist}) {
        QToolTip::showText(over->mapToGlobal(QPoint(4, 4)), QStringLiteral("Snapshot WWW"), over);
        QWidget *tip = nullptr;
        QTRY_VERIFY((tip = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->inherits("QTipLabel"))
                    return w;
            return static_cast<QWidget *>(nullptr);
        }()));
        const QImage image = tip->grab().toImage();
        // Its background is the colour most of it has; its text the one
        // farthest from that.
        QHash<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ++counts[image.pixel(x, y)];
        QRgb background = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(background))
                background = it.key();
        double contrast = 1.0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            const double a = luminance(it.key());
            const double b = luminance(background);
            contrast = std::max(contrast, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
        }
        QVERIFY2(contrast >= 7.0, qPrintable(QStringLiteral("%1: contrast %2 on #%3")
                                                 .arg(over->objectName())
                                                 .arg(contrast)
                                                 .arg(background & 0xffffff, 6, 16, QLatin1Char('0'))));
        // The tip goes, and deletes itself.
        const QPointer<QWidget> shown = tip;
        QToolTip::hideText();
        QTRY_VERIFY(!shown || !shown->isVisible());
    }
}

// Without a window manager nothing stacks a new window over the old one:
// the import dialog chosen from the open button's menu must come over the
// window, as the export dialog does, not behind it.
void tst_RovixMainWidget::aDialogFromTheOpenMenuComesOverTheWindow()
{
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    const QString import = QCoreApplication::translate("RovixMainWidget", "导入存储卡…");
    bool chosen = false;
    QTimer chooser;
    connect(&chooser, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || chosen)
            return;

        for (QAction *action : menu->actions())
            if (action->text() == import) {
                chosen = true;
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
            }
    });
    chooser.start(50);
    window->on_pushBtn_open_dir_clicked();
    QVERIFY(chosen);
    auto *dialog = window->findChild<LuImportDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    const QPoint middle = dialog->mapToGlobal(dialog->rect().center());
    QVERIFY(window->frameGeometry().contains(middle));
    QTRY_COMPARE(QApplication::topLevelAt(middle), static_cast<QWidget *>(dialog));
    // Once the dialog has the keys, the menu's end has been dealt with to the
    // last event, and the window was not raised over it.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(dialog));
    QCOMPARE(QApplication::topLevelAt(middle), static_cast<QWidget *>(dialog));
    dialog->close();
}

// The usage record's answer asks for an update while the user works: the
// window says so in its notice over the pictures; no dialog takes the keys.
void tst_RovixMainWidget::anUpdateAskedForIsSaidInTheNotice()
{
    CannedHttpServer service;
    service.response = CannedHttpServer::answer(200, R"({"retCode":0,"data":{"status":1}})");
    QVERIFY(service.listen());
    window.app()->sendUsageRecord(service.address());
    QTRY_COMPARE_WITH_TIMEOUT(window->notice()->text(), LuUpdateNotice::message(), 30000);
    QVERIFY(window->notice()->isVisible());
    QCOMPARE(int(window->notice()->kind()), int(LuNoticeBar::Note));
    QCOMPARE(service.requests.size(), 1);
    QVERIFY(!QApplication::activeModalWidget());
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY2(top == window.get() || !top->isVisible() || !qobject_cast<QDialog *>(top), top->metaObject()->className());
}

QTEST_MAIN(tst_RovixMainWidget)
#include "tst_RovixMainWidget.moc"
