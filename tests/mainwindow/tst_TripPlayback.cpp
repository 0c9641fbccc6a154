// A drive of five recordings of three channels, through the real window with
// real libmpv: the list shows it as one trip, it plays from the first file
// to the last without stopping, the position bar covers the whole trip and a
// click lands in the right recording at the right second, and the map shows
// the route of all five.
#include "DemoDrive.h"
#include "GatedTrackReader.h"
#include "PlayerWindow.h"
#include "RovixMainWidget.h"
#include "LuTransportControls.h"
#include "LuPaneStage.h"
#include "LuEvidenceActions.h"

#include "DraveloMaps.h"
#include "DraveloResources.h"
#include "HWDefaultSettings.h"
#include "HWDeviceTreeView.h"
#include "HWPlayWidget.h"
#include "LuFileInfoModel.h"
#include "LuPrintSink.h"
#include "LuProgressSlider.h"
#include "LuTripChart.h"
#include "LuTripIndex.h"
#include "LuTripPanel.h"
#include "LuCoverWidget.h"
#include "LuExportDialog.h"
#include "LuNoticeBar.h"
#include "LuShortcutOverlay.h"
#include "LuTrackCache.h"
#include "LuTripListActions.h"
#include "QuietLog.h"
#include "Translation.h"
#include "RovixMainWidgetForm.h"

#include <QDir>
#include <QLabel>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <atomic>
#include <clocale>
#include <memory>
#include <thread>

namespace {
constexpr int kWait = 30000;
constexpr int kRecordings = 5;
constexpr int kSeconds = 2;
}

class tst_TripPlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void theListShowsOneTripThatPlaysToItsLastFileWithoutStopping();
    void theBarLandsInTheFourthRecordingAndTheMapShowsAllFive();
    void marksAcrossRecordingsExportEveryChannelThatVerifies();
    void exportsLoadTheirTracksOffTheWindowsThread();
    void aDamagedFileInTheMiddleIsPassedOver();
    void aRestartShowsZoneAndDistanceFromTheCache();
    void seekKeysMoveWithinTheTripAndKeepThePause();
    void soundFullScreenAndKeyListKeys();

private:
    bool open() { return m_drive.open(window); }
    // The window with the trip's tracks read through `gate`, none of them
    // in the cache.
    bool openGated(const std::shared_ptr<TrackGate> &gate);
    // Which of the five plays (0-4), by the lead file's place in the trip.
    int leadRecording() const { return m_drive.leadRecording(window); }
    QVariantMap routeState();

    // Recordings of two seconds, each starting where the one before ended,
    // with their GPS track inside.
    DemoDrive m_drive{kRecordings, kSeconds};
    PlayerWindow window;
};

void tst_TripPlayback::initTestCase()
{
    std::setlocale(LC_NUMERIC, "C");
    QuietLog::install();
    LuPrintSink::setTarget(LuPrintSink::Drop);
    initDraveloResources();
    initDraveloMaps();
    QVERIFY2(m_drive.make(), qPrintable(m_drive.error()));
}

void tst_TripPlayback::cleanup()
{
    window.reset();
}

bool tst_TripPlayback::openGated(const std::shared_ptr<TrackGate> &gate)
{
    for (const QString &file : m_drive.files()) {
        const QFileInfo info(file);
        QFile::remove(LuTrackCache::trackPathFor(info.fileName(), info.size()));
    }
    return m_drive.open(window, [&] { return new LuPlayerApp(*HWDefaultSettings::instance(), TrackGate::reader(gate)); });
}

QVariantMap tst_TripPlayback::routeState()
{
    QVariantMap state;
    bool done = false;
    window->form()->webview->page()->runJavaScript(QStringLiteral("quilanRouteState()"), [&](const QVariant &value) {
        state = value.toMap();
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < kWait)
        QTest::qWait(20);
    return state;
}

void tst_TripPlayback::theListShowsOneTripThatPlaysToItsLastFileWithoutStopping()
{
    QVERIFY(open());
    // One trip row holding the fifteen files, open since it plays.
    HWDeviceTreeView *list = window->form()->treeView_filelist;
    QCOMPARE(list->itemModel()->rowCount(), 1);
    const QModelIndex trip = list->itemModel()->index(0, 0);
    QVERIFY(trip.data(HWDeviceTreeView::TripRole).isValid());
    QCOMPARE(list->itemModel()->rowCount(trip), kRecordings * 3);
    QVERIFY(list->isExpanded(trip));
    QVERIFY(trip.data(HWDeviceTreeView::TripDetailRole).toString().startsWith(QStringLiteral("0:10")));

    // The bar covers the trip, not the file.
    QTRY_COMPARE_WITH_TIMEOUT(window->form()->horizontalSlider_progress->maximum(), kRecordings * kSeconds, kWait);
    QCOMPARE(leadRecording(), 0);

    // Every recording in turn, each with its three channels, and never a
    // stop in between; then the trip's end pauses on its last picture.
    QTRY_VERIFY_WITH_TIMEOUT(window->form()->widget_display_1->playing(), kWait);
    QList<int> seen{0};
    QElapsedTimer clock;
    clock.start();
    int barBefore = 0;
    while (!window->session()->atListEnd() && clock.elapsed() < 4 * kWait) {
        const int now = leadRecording();
        // No black cover between two recordings: the pictures change in place.
        QVERIFY2(!window->form()->widget_display_cover->isVisible(), qPrintable(QString::number(now)));
        if (now >= 0 && now != seen.last()) {
            seen << now;
            QVERIFY(window->secondFile() && window->thirdFile());
            QCOMPARE(window->trips().placeOf(window->thirdFile()->filePath()).recording, now);
        }
        // The bar and the time go on across every change of recording,
        // never back to the start.
        const int bar = window->form()->horizontalSlider_progress->value();
        QVERIFY2(bar >= barBefore, qPrintable(QStringLiteral("bar at %1 after %2 in recording %3").arg(bar).arg(barBefore).arg(now)));
        barBefore = bar;
        if (bar > 0)
            QVERIFY(!window->form()->label_play_time->text().startsWith(QLatin1String("00:00/")));
        QTest::qWait(20);
    }
    QCOMPARE(seen, QList<int>({0, 1, 2, 3, 4}));
    // The last picture, the route and the chart stay, paused; play starts
    // the trip again.
    QCOMPARE(window->playState(), int(RovixMainWidget::Paused));
    QCOMPARE(leadRecording(), kRecordings - 1);
    QVERIFY(!window->form()->widget_display_cover->isVisible());
    QVERIFY(window->form()->widget_trip->isVisible());
    QVERIFY(window->form()->horizontalSlider_progress->value() >= kRecordings * kSeconds - 1);
    window->transport()->togglePlay();
    QTRY_COMPARE_WITH_TIMEOUT(leadRecording(), 0, kWait);
    QCOMPARE(window->playState(), int(RovixMainWidget::Playing));
}

void tst_TripPlayback::theBarLandsInTheFourthRecordingAndTheMapShowsAllFive()
{
    QVERIFY(open());
    QTRY_COMPARE_WITH_TIMEOUT(window->form()->horizontalSlider_progress->maximum(), kRecordings * kSeconds, kWait);
    QTest::keyClick(window.get(), Qt::Key_Space);
    QCOMPARE(window->playState(), int(RovixMainWidget::Paused));

    // A click at 70 % of the bar: the trip's seventh second, one second into
    // the fourth recording.
    window->transport()->seekToFraction(0.7);
    QTRY_COMPARE_WITH_TIMEOUT(leadRecording(), 3, kWait);
    HWPlayWidget *lead = window->form()->widget_display_1;
    QTRY_VERIFY_WITH_TIMEOUT(lead->settled() && std::abs(lead->observedPosition() - 1.0) < 0.1, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(window->form()->horizontalSlider_progress->value(), 7, kWait);
    QVERIFY(std::abs(window->session()->tripSecond() - 7.0) < 0.2);

    // The route of all five recordings, the fourth the one drawn stronger,
    // and the chart over the whole trip.
    QTRY_VERIFY_WITH_TIMEOUT(window->form()->webview->url().toString().endsWith(QStringLiteral("quilanos.html")), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(routeState().value(QStringLiteral("parts")).toList().size() == kRecordings, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QVariantList parts = routeState().value(QStringLiteral("parts")).toList();
            for (const QVariant &p : parts)
                if (p.toInt() < kSeconds)
                    return false;
            return parts.size() == kRecordings;
        }(),
        kWait);
    QCOMPARE(routeState().value(QStringLiteral("currentPart")).toInt(), 3);
    LuTripPanel *panel = window->form()->widget_trip;
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->chart()->duration(), double(kRecordings * kSeconds));
    // The recorder keeps UTC+1 against its fixes.
    QTRY_VERIFY_WITH_TIMEOUT(panel->clockText().endsWith(QStringLiteral("(UTC+1)")), kWait);

    // A click on the chart lands there too: the second recording.
    const int x = panel->chart()->xOf(3.5);
    QTest::mouseClick(panel->chart(), Qt::LeftButton, {}, QPoint(x, panel->chart()->height() / 2));
    QTRY_COMPARE_WITH_TIMEOUT(leadRecording(), 1, kWait);
}

// The marks set with I and O at the trip's first and seventh second, the
// export run from its dialog: three channels of four recordings cut from the
// key frame at or before the in mark to the out mark, the track of the
// range, and a manifest that the command line verifies; then one byte
// changed, and it does not.
void tst_TripPlayback::marksAcrossRecordingsExportEveryChannelThatVerifies()
{
    QVERIFY(open());
    QTRY_COMPARE_WITH_TIMEOUT(window->form()->horizontalSlider_progress->maximum(), kRecordings * kSeconds, kWait);
    QTest::keyClick(window.get(), Qt::Key_Space);
    HWPlayWidget *lead = window->form()->widget_display_1;
    // Asked for before any mark is set: no dialog, and the window says why.
    window->evidence()->openExportDialog();
    QVERIFY(!window->evidence()->dialog());
    QVERIFY(window->notice()->isVisible() && window->notice()->kind() == LuNoticeBar::Problem);
    QVERIFY2(window->notice()->text().contains(
                 QCoreApplication::translate("RovixMainWidget", "此行程没有标记范围：请用 I 和 O 设置入点和出点。")),
             qPrintable(window->notice()->text()));
    const auto markAt = [&](double fraction, Qt::Key key, int recording, double inFile) {
        window->transport()->seekToFraction(fraction);
        QTRY_COMPARE_WITH_TIMEOUT(leadRecording(), recording, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(lead->settled() && std::abs(lead->observedPosition() - inFile) < 0.1, kWait);
        window->session()->leadPosition(float(lead->observedPosition()));
        QTest::keyClick(lead, key);
    };
    markAt(0.1, Qt::Key_I, 0, 1.0);
    markAt(0.7, Qt::Key_O, 3, 1.0);
    QVERIFY2(std::abs(window->evidence()->in() - 1.0) < 0.1 && std::abs(window->evidence()->out() - 7.0) < 0.1,
             qPrintable(QStringLiteral("%1 %2").arg(window->evidence()->in()).arg(window->evidence()->out())));
    QVERIFY(std::abs(window->form()->horizontalSlider_progress->inMark() - 1.0) < 0.1);
    QVERIFY(std::abs(window->form()->horizontalSlider_progress->outMark() - 7.0) < 0.1);

    // The range's tracks are loaded off the window's thread: the dialog
    // follows.
    window->evidence()->openExportDialog();
    QTRY_VERIFY_WITH_TIMEOUT(window->evidence()->dialog(), kWait);
    LuExportDialog *dialog = window->evidence()->dialog();
    LuExportDialog::Choices choices = dialog->choices();
    QVERIFY(choices.destination.endsWith(QStringLiteral("_evidence")));
    const QString folder = m_drive.filePath(QStringLiteral("evidence"));
    choices.destination = folder;
    dialog->setChoices(choices);
    dialog->start();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->outcome().isEmpty(), 4 * kWait);
    QVERIFY2(dialog->succeeded(), qPrintable(dialog->outcome()));

    QStringList written = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const char *name : {"front.mp4", "rear.mp4", "interior.mp4", "track.gpx", "track.csv", "manifest.json"})
        QVERIFY2(written.contains(QLatin1String(name)), qPrintable(written.join(QLatin1Char(' '))));
    // From the first recording's key frame (its start) to the out mark in
    // the fourth recording: the frames of the three recordings before and
    // of the fourth up to the mark (30 a second).
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                                            QStringLiteral("-select_streams"), QStringLiteral("v"), QStringLiteral("-show_entries"),
                                            QStringLiteral("stream=nb_read_frames"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                                            folder + QStringLiteral("/front.mp4")});
    QVERIFY(probe.waitForFinished(kWait));
    const int frames = probe.readAllStandardOutput().trimmed().toInt();
    const int expected = int(std::lround(window->evidence()->out() * 30.0)) + 1;
    QVERIFY2(std::abs(frames - expected) <= 1, qPrintable(QStringLiteral("%1 frames, %2 expected").arg(frames).arg(expected)));

    // The evidence names the program that made it, as the command line's does.
    QFile manifest(folder + QStringLiteral("/manifest.json"));
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    const QJsonObject program = QJsonDocument::fromJson(manifest.readAll()).object().value(QStringLiteral("program")).toObject();
    QCOMPARE(program.value(QStringLiteral("version")).toString(), QStringLiteral(DRAVELO_VERSION));

    const auto verify = [&] {
        QProcess tool;
        tool.start(QStringLiteral(DRAVELO_BINARY_DIR "/dravelo-track"), {QStringLiteral("verify"), folder});
        tool.waitForFinished(kWait);
        return tool.exitCode();
    };
    QCOMPARE(verify(), 0);
    QFile rear(folder + QStringLiteral("/rear.mp4"));
    QVERIFY(rear.open(QIODevice::ReadWrite));
    rear.seek(rear.size() / 2);
    const char byte = rear.read(1).at(0);
    rear.seek(rear.size() / 2);
    rear.write(QByteArray(1, char(byte ^ 0x5a)));
    rear.close();
    QCOMPARE(verify(), 1);
}

// Opens the gate after a while should the window's thread wait for a track
// behind it: the test then fails rather than hangs.
class GateWatch
{
public:
    explicit GateWatch(std::shared_ptr<TrackGate> gate)
        : m_gate(std::move(gate))
        , m_thread([this] {
            for (int i = 0; i < 300 && !m_done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!m_done) {
                m_forced = true;
                m_gate->open();
            }
        })
    {
    }
    ~GateWatch()
    {
        m_done = true;
        m_gate->open();
        m_thread.join();
    }
    bool forced() const { return m_forced; }

private:
    std::shared_ptr<TrackGate> m_gate;
    std::atomic_bool m_done{false};
    std::atomic_bool m_forced{false};
    std::thread m_thread;
};

// The tracks of the trip cannot be read for now (a slow card): the
// evidence export of a marked range and a route export are asked for all
// the same. Each call comes back at once and the window's loop goes on
// turning; the export's dialog and the route's file follow once the tracks
// are in, made of them.
void tst_TripPlayback::exportsLoadTheirTracksOffTheWindowsThread()
{
    auto gate = std::make_shared<TrackGate>();
    gate->shut();
    GateWatch watch(gate);
    QVERIFY(openGated(gate));
    QTRY_COMPARE_WITH_TIMEOUT(window->form()->horizontalSlider_progress->maximum(), kRecordings * kSeconds, kWait);
    QTest::keyClick(window.get(), Qt::Key_Space);
    HWPlayWidget *lead = window->form()->widget_display_1;
    const auto markAt = [&](double fraction, void (LuEvidenceActions::*mark)(), int recording) {
        window->transport()->seekToFraction(fraction);
        QTRY_COMPARE_WITH_TIMEOUT(leadRecording(), recording, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(lead->settled() && lead->observedPosition() > 0.5, kWait);
        window->session()->leadPosition(float(lead->observedPosition()));
        (window->evidence()->*mark)();
    };
    markAt(0.1, &LuEvidenceActions::setIn, 0);
    markAt(0.7, &LuEvidenceActions::setOut, 3);
    QVERIFY(window->evidence()->in() >= 0.0 && window->evidence()->out() > window->evidence()->in());
    // Nothing has got past the gate: the reads wait on the pool's threads.
    QVERIFY(gate->waiting() > 0);
    QVERIFY(!window->leadFile()->trackLoaded());

    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(5);
    window->evidence()->openExportDialog();
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 20, kWait);
    QVERIFY(!window->evidence()->dialog());

    // The route of the whole trip, asked for from the list's menu.
    auto *routes = window->findChild<LuTripListActions *>();
    QVERIFY(routes);
    QSignalSpy written(routes, &LuTripListActions::routeWritten);
    const QString gpx = m_drive.filePath(QStringLiteral("route.gpx"));
    QFile::remove(gpx);
    routes->writeRoute(0, {}, QStringLiteral("GPX"), gpx);
    const int before = ticks;
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= before + 20, kWait);
    QVERIFY(written.isEmpty() && !QFile::exists(gpx));
    QVERIFY(!window->evidence()->dialog());
    QVERIFY(!watch.forced());

    gate->open();
    QTRY_VERIFY_WITH_TIMEOUT(window->evidence()->dialog() && window->evidence()->dialog()->isVisible(), kWait);
    QVERIFY(window->leadFile()->trackLoaded());
    window->evidence()->dialog()->close();
    QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, kWait);
    QCOMPARE(written.first().at(1).toString(), QString());
    QFile file(gpx);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A segment per recording, each with its points.
    const QByteArray route = file.readAll();
    QCOMPARE(route.count("<trkseg>"), kRecordings);
    QVERIFY2(route.count("<trkpt ") >= kRecordings * kSeconds, route.left(400).constData());
}

// The third recording's front file cut short by a power loss (no movie box
// written): the trip still plays from its first recording to its last.
void tst_TripPlayback::aDamagedFileInTheMiddleIsPassedOver()
{
    const QString folder = m_drive.filePath(QStringLiteral("damaged"));
    QVERIFY(QDir().mkpath(folder));
    QStringList copies;
    for (const QString &file : m_drive.files()) {
        const QString copy = folder + QLatin1Char('/') + QFileInfo(file).fileName();
        QVERIFY(QFile::copy(file, copy));
        copies << copy;
    }
    const QString damaged = copies.at(2 * 3); // the third recording's front file
    QVERIFY(damaged.endsWith(QStringLiteral("_A.MP4")));
    QFile cut(damaged);
    QVERIFY(cut.resize(cut.size() / 2));

    QVERIFY(DemoDrive::open(window, copies));
    QCOMPARE(window->trips().count(), 1);
    QCOMPARE(window->trips().trip(0).recordings.size(), kRecordings);
    QTRY_VERIFY_WITH_TIMEOUT(window->form()->widget_display_1->playing(), kWait);
    QList<int> seen{0};
    QElapsedTimer clock;
    clock.start();
    while (!window->session()->atListEnd() && clock.elapsed() < 4 * kWait) {
        const int now = leadRecording();
        if (now >= 0 && now != seen.last())
            seen << now;
        QTest::qWait(20);
    }
    // Every recording after the damaged one plays, in order.
    QVERIFY2(seen.endsWith(4) && seen.contains(3) && seen.startsWith(0) && seen.contains(1),
             qPrintable(QStringLiteral("%1").arg([&] {
                 QStringList t;
                 for (int r : seen)
                     t << QString::number(r);
                 return t.join(QLatin1Char(' '));
             }())));
    for (int i = 1; i < seen.size(); ++i)
        QVERIFY(seen.at(i) > seen.at(i - 1));
}

// The tracks read once are in the cache: after a restart the trip's row
// shows its zone and distance at once, without the trip being played.
void tst_TripPlayback::aRestartShowsZoneAndDistanceFromTheCache()
{
    QVERIFY(open());
    HWDeviceTreeView *list = window->form()->treeView_filelist;
    const auto tripRow = [&] { return list->itemModel()->index(0, 0); };
    // "… · 5 段录像 · 0.1 mi": the distance comes last once every track is known.
    const QRegularExpression distance(QStringLiteral(" \\d+\\.\\d (km|mi)$"));
    const auto detail = [&] { return tripRow().data(HWDeviceTreeView::TripDetailRole).toString(); };
    const auto title = [&] { return tripRow().data(HWDeviceTreeView::TripTitleRole).toString(); };
    QTRY_VERIFY2_WITH_TIMEOUT(detail().contains(distance), qPrintable(detail()), 4 * kWait);
    const QString known = detail();
    window.reset();
    window.reset(new LuPlayerApp);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    list = window->form()->treeView_filelist;
    QCOMPARE(window->playState(), int(RovixMainWidget::Stopped));
    QTRY_VERIFY2_WITH_TIMEOUT(detail() == known, qPrintable(detail()), kWait);
    QTRY_VERIFY2_WITH_TIMEOUT(title().endsWith(QLatin1String("(UTC+1)")), qPrintable(title()), kWait);
    QCOMPARE(window->playState(), int(RovixMainWidget::Stopped));
}

QTEST_MAIN(tst_TripPlayback)
#include "tst_TripPlayback.moc"

// The seek keys move within the whole trip, across its recordings, whether
// the window or a picture has the keys; paused stays paused, also when
// Left / Right change the recording.
void tst_TripPlayback::seekKeysMoveWithinTheTripAndKeepThePause()
{
    QVERIFY(open());
    QTRY_COMPARE_WITH_TIMEOUT(window->form()->horizontalSlider_progress->maximum(), kRecordings * kSeconds, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(window->playState(), int(RovixMainWidget::Playing), kWait);
    QTest::keyClick(window.get(), Qt::Key_Space);
    QCOMPARE(window->playState(), int(RovixMainWidget::Paused));

    QWidget *frame = window.get();
    QWidget *picture = window->form()->widget_display_1;
    const double last = kRecordings * kSeconds - 1; // End keeps the last picture
    struct Step {
        const char *what;
        QWidget *keys;
        int key;
        Qt::KeyboardModifiers modifiers;
        double tripSecond;
        int recording;
    };
    const Step steps[] = {
        {"End", frame, Qt::Key_End, Qt::NoModifier, last, 4},
        {"Home", picture, Qt::Key_Home, Qt::NoModifier, 0, 0},
        {"+5 s", frame, Qt::Key_Right, Qt::ShiftModifier, 5, 2},
        {"+5 s past the end stops at the last second", picture, Qt::Key_Right, Qt::ShiftModifier, last, 4},
        {"-5 s", picture, Qt::Key_Left, Qt::ShiftModifier, last - 5, 2},
        {"-60 s stops at the start", frame, Qt::Key_Down, Qt::ShiftModifier, 0, 0},
        {"+60 s stops at the last second", picture, Qt::Key_Up, Qt::ShiftModifier, last, 4},
        {"Home again", frame, Qt::Key_Home, Qt::NoModifier, 0, 0},
        {"next recording", frame, Qt::Key_Right, Qt::NoModifier, kSeconds, 1},
        {"previous recording", picture, Qt::Key_Left, Qt::NoModifier, 0, 0},
        {"next recording again", picture, Qt::Key_Right, Qt::NoModifier, kSeconds, 1},
    };
    // The front file plays large throughout: every step moves by moment.
    const auto frontLarge = [this] {
        return window->leadFile() && window->leadFile()->fileName().endsWith(QLatin1String("_A.MP4"));
    };
    for (const Step &step : steps) {
        QTest::keyClick(step.keys, Qt::Key(step.key), step.modifiers);
        QTRY_VERIFY2_WITH_TIMEOUT(leadRecording() == step.recording
                                      && std::abs(window->session()->tripSecond() - step.tripSecond) < 0.3 && frontLarge(),
                                  qPrintable(QStringLiteral("%1: recording %2 at %3 s, %4 large")
                                                 .arg(QLatin1String(step.what))
                                                 .arg(leadRecording())
                                                 .arg(window->session()->tripSecond())
                                                 .arg(window->leadFile() ? window->leadFile()->fileName() : QString())),
                                  kWait);
        QVERIFY2(window->playState() == int(RovixMainWidget::Paused), step.what);
    }
}

// Mute, volume, full screen and the list of keys, from the window and from
// a picture; full screen while paused too.
void tst_TripPlayback::soundFullScreenAndKeyListKeys()
{
    QVERIFY(open());
    QTRY_COMPARE_WITH_TIMEOUT(window->playState(), int(RovixMainWidget::Playing), kWait);
    QTest::keyClick(window.get(), Qt::Key_Space);
    QCOMPARE(window->playState(), int(RovixMainWidget::Paused));
    HWPlayWidget *picture = window->form()->widget_display_1;
    QSlider *volume = window->form()->horizontalSlider_volume;
    QCOMPARE(volume->value(), 100);

    QTest::keyClick(window.get(), Qt::Key_9);
    QTest::keyClick(picture, Qt::Key_9);
    QCOMPARE(volume->value(), 80);
    QCOMPARE(HWDefaultSettings::instance()->volume(), 80);
    QTest::keyClick(picture, Qt::Key_0);
    QCOMPARE(volume->value(), 90);
    QTest::keyClick(window.get(), Qt::Key_M);
    QCOMPARE(volume->value(), 0);
    QVERIFY(window->form()->pushBtn_mute->isChecked());
    QTest::keyClick(picture, Qt::Key_M);
    QCOMPARE(volume->value(), 90);
    QVERIFY(!window->form()->pushBtn_mute->isChecked());
    // Louder while muted: a step up from the level before, not from nothing.
    QTest::keyClick(picture, Qt::Key_M);
    QCOMPARE(volume->value(), 0);
    QTest::keyClick(picture, Qt::Key_0);
    QCOMPARE(volume->value(), 100);
    QVERIFY(!window->form()->pushBtn_mute->isChecked());
    QCOMPARE(HWDefaultSettings::instance()->volume(), 100);
    QTest::keyClick(window.get(), Qt::Key_9);
    QCOMPARE(volume->value(), 90);

    const QRect before = window->geometry();
    QTest::keyClick(window.get(), Qt::Key_F);
    QVERIFY(window->stage()->fullScreen());
    QTest::keyClick(picture, Qt::Key_F);
    QVERIFY(!window->stage()->fullScreen());
    QCOMPARE(window->geometry(), before);
    QTest::mouseDClick(picture, Qt::LeftButton);
    QVERIFY(window->stage()->fullScreen());
    QTest::keyClick(picture, Qt::Key_Escape);
    QVERIFY(!window->stage()->fullScreen());
    QCOMPARE(window->playState(), int(RovixMainWidget::Paused));

    // '?' comes with Shift on most keyboards.
    QTest::keyClick(picture, Qt::Key_Question, Qt::ShiftModifier);
    auto *list = window->findChild<LuShortcutOverlay *>();
    QVERIFY(list && list->isVisible());
    for (const char *keys : {"Shift+Left", "Home / End", "9 / 0", "? / F1", "M", "F"})
        QVERIFY2(list->text().contains(QLatin1String(keys)), keys);
    QCOMPARE(LuShortcutOverlay::rows().size(), 18);
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!list->isVisible());
    QVERIFY(!window->stage()->fullScreen());
    QTest::keyClick(window.get(), Qt::Key_F1);
    QVERIFY(list->isVisible());
    QTest::mouseClick(list, Qt::LeftButton);
    QVERIFY(!list->isVisible());

    // Every row in each of the translated languages.
    const QStringList sources = LuShortcutOverlay::rows();
    QCoreApplication::installTranslator(appTranslator());
    for (int language : {0, 1, 3, 4}) {
        ::loadTranslation(language);
        const QStringList rows = LuShortcutOverlay::rows();
        for (int i = 0; i < rows.size(); ++i)
            QVERIFY2(rows.at(i) != sources.at(i), qPrintable(QString::number(language) + QLatin1Char(' ') + rows.at(i)));
    }
    QCoreApplication::removeTranslator(appTranslator());
}
