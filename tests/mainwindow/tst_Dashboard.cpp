// The dashboard of the real window following the lead file's track: the
// sample chosen for a position, the texts, the maximum and the unit.
#include "PlayerWindow.h"
#include "RovixMainWidget.h"
#include "LuTransportControls.h"
#include "LuPaneStage.h"

#include "DraveloMapKeys.h"
#include "DraveloMaps.h"
#include "DraveloResources.h"
#include "HWDefaultSettings.h"
#include "HWFileManager.h"
#include "HWPlayWidget.h"
#include "LuAppSettingDialog.h"
#include "LuCustomComboBox.h"
#include "LuFileInfoModel.h"
#include "LuTitleBar.h"
#include "LuGPSSpeedLabel.h"
#include "LuCampassLabel.h"
#include "LuGsensorWidget.h"
#include "LuProgressSlider.h"
#include "LuPrintSink.h"
#include "PlayLabel.h"
#include "PlayerTestKit.h"
#include "QuietLog.h"
#include "RovixMainWidgetForm.h"
#include "TestClips.h"
#include "Translation.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>

#include <clocale>
#include <memory>

namespace {
constexpr int kWait = 20000;

// One line a second: 30, 10, 20 knots with a fix, then a second without a
// fix at 50 knots, then 5 knots. Beijing, so that the datums differ.
const QByteArray kTrack = "A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,512,-256,1024\n"
                          "A20210611123457,3958.223456,N,11623.556789,E,10.00,91.00,0,0,256\n"
                          "A20210611123458,3958.323456,N,11623.656789,E,20.00,180.00,0,0,256\n"
                          "V20210611123459,0.000000,N,0.000000,E,50.00,45.00,0,0,256\n"
                          "A20210611123500,3958.423456,N,11623.756789,E,5.00,0.00,0,0,256\n";
}

class tst_Dashboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void positionsChooseSamplesAndFillTheLabels();
    void unitSwitchConvertsTheMaximum();
    void gsensorValuesAtBothResolutions();
    void nothingAfterStop();
    void mapFollowsTheLeadFile();
    void settingsDialogTakesEffectAtOnce();

private:
    void playPaused(const QString &name);
    // What the map page reports about its route and markers.
    QVariantMap mapState();
    QString text(QLabel *label) const { return label->text(); }
    RovixMainWidgetForm *ui() const { return window->form(); }

    QTemporaryDir dir;
    PlayerWindow window;
};

void tst_Dashboard::initTestCase()
{
    std::setlocale(LC_NUMERIC, "C");
    QuietLog::install();
    LuPrintSink::setTarget(LuPrintSink::Drop);
    initDraveloResources();
    initDraveloMaps();
    // The units read as the English file words them.
    int english = 1;
    loadTranslation(english);
    QCoreApplication::installTranslator(appTranslator());
    QVERIFY(dir.isValid());
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    QVERIFY(TestClips::makeVideo(clip, 6, 320, 180, false));
    // Both take their tracks from the cache: one under the plain name, one
    // under the name of the layout whose G values use the finer scale.
    for (const char *name : {"D1.MP4", "H1.MP4"}) {
        const QString path = dir.filePath(QLatin1String(name));
        QVERIFY(QFile::copy(clip, path));
        LuFileInfoModel model(QLatin1String(name), path);
        QString track = model.trackPath();
        if (qstrcmp(name, "H1.MP4") == 0)
            track.replace(QStringLiteral(".txt"), QStringLiteral("_haisi.txt"));
        QVERIFY(TestClips::writeText(track, kTrack));
    }
}

void tst_Dashboard::cleanup()
{
    window.reset();
}

void tst_Dashboard::playPaused(const QString &name)
{
    HWDefaultSettings::instance()->setSpeedUnit(0);
    window.reset(new LuPlayerApp);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->playSelectFile(dir.filePath(name));
    QTRY_COMPARE_WITH_TIMEOUT(ui()->label_duration->text(), QStringLiteral("00:06"), kWait);
    window->transport()->togglePlay();
    // The last position reports of the paused players have arrived: each
    // player that holds a file is paused where its pane last said it was.
    const auto settled = [this] {
        for (HWPlayWidget *pane : {ui()->widget_display_1, ui()->widget_display_2, ui()->widget_display_3}) {
            mpv_handle *mpv = pane->surface()->mpvHandle();
            if (!mpv || PlayerTestKit::mpvText(mpv, "idle-active") == QLatin1String("yes"))
                continue;
            if (PlayerTestKit::mpvText(mpv, "pause") != QLatin1String("yes")
                || qAbs(pane->surface()->position() - PlayerTestKit::mpvDouble(mpv, "time-pos")) > 1e-6)
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(settled(), kWait);
}

void tst_Dashboard::positionsChooseSamplesAndFillTheLabels()
{
    playPaused(QStringLiteral("D1.MP4"));
    window->session()->leadPosition(0.2f);
    QCOMPARE(text(ui()->label_play_time), QStringLiteral("00:00/00:06"));
    QCOMPARE(text(ui()->label_max_speed), QStringLiteral("55 KM/H"));
    QCOMPARE(text(ui()->label_speed_value), QStringLiteral("55"));
    QCOMPARE(text(ui()->label_speed_unit), QStringLiteral("KM/H"));
    // The stored map is not the one in BD-09: WGS-84 positions.
    QCOMPARE(text(ui()->label_lat), QStringLiteral("39.968724"));
    QCOMPARE(text(ui()->label_lng), QStringLiteral("116.390946"));
    QCOMPARE(ui()->label_draw_speed->speed(), 55.0f);
    QCOMPARE(ui()->label_campass->heading(), 90.5);
    QCOMPARE(ui()->widget_draw_gsensor->currentIndex(), 0);
    // The curve draws the lead recording's own series.
    const LuGsensorSeries &curve = ui()->widget_draw_gsensor->series();
    QVERIFY(ui()->widget_draw_gsensor->hasSeries());
    QVERIFY(!curve.x.isEmpty());
    QCOMPARE(curve.x, window->leadFile()->gsensorXValues());
    QCOMPARE(curve.y, window->leadFile()->gsensorYValues());
    QCOMPARE(curve.z, window->leadFile()->gsensorZValues());
    QCOMPARE(curve.fineResolution, window->leadFile()->gsensorResolution());

    // 2.49 s is sample 2 (20 knots): the maximum stays at 30 knots.
    window->session()->leadPosition(2.49f);
    QCOMPARE(text(ui()->label_play_time), QStringLiteral("00:02/00:06"));
    QCOMPARE(ui()->horizontalSlider_progress->value(), 2);
    QCOMPARE(text(ui()->label_speed_value), QStringLiteral("37"));
    QCOMPARE(text(ui()->label_max_speed), QStringLiteral("55 KM/H"));

    // 2.5 s is sample 3, without a fix: no position, no speed, and its 50
    // knots do not count for the maximum. The time shows the whole seconds
    // gone, as the recorder's clock does.
    window->session()->leadPosition(2.5f);
    QCOMPARE(text(ui()->label_play_time), QStringLiteral("00:02/00:06"));
    QCOMPARE(text(ui()->label_lat), QStringLiteral("–"));
    QCOMPARE(text(ui()->label_lng), QStringLiteral("–"));
    QCOMPARE(text(ui()->label_speed_value), QString());
    QCOMPARE(text(ui()->label_speed_unit), QStringLiteral("KM/H"));
    QCOMPARE(text(ui()->label_max_speed), QStringLiteral("55 KM/H"));
    QCOMPARE(ui()->label_draw_speed->speed(), 0.0f);
    QCOMPARE(ui()->label_campass->heading(), 45.0);
    QCOMPARE(ui()->widget_draw_gsensor->currentIndex(), 3);

    // Past the end of the track the texts stay as they were (but the time).
    window->session()->leadPosition(5.6f);
    QCOMPARE(text(ui()->label_play_time), QStringLiteral("00:05/00:06"));
    QCOMPARE(text(ui()->label_lat), QStringLiteral("–"));
    QCOMPARE(text(ui()->label_max_speed), QStringLiteral("55 KM/H"));

    // Dragging the slider shows the second it is dragged to.
    emit ui()->horizontalSlider_progress->sliderPressed();
    ui()->horizontalSlider_progress->setValue(4);
    QCOMPARE(text(ui()->label_speed_value), QStringLiteral("9"));
    emit ui()->horizontalSlider_progress->sliderReleased();
    window->transport()->seekToFraction(0.4);
    QCOMPARE(text(ui()->label_speed_value), QStringLiteral("37"));
}

void tst_Dashboard::unitSwitchConvertsTheMaximum()
{
    playPaused(QStringLiteral("D1.MP4"));
    window->session()->leadPosition(0.0f);
    QCOMPARE(text(ui()->label_max_speed), QStringLiteral("55 KM/H"));
    HWDefaultSettings::instance()->setSpeedUnit(1);
    window->session()->leadPosition(1.0f);
    // 30 knots kept, shown in miles per hour: 34.5 -> 34; now 10 knots.
    QCOMPARE(text(ui()->label_max_speed), QStringLiteral("34 MPH"));
    QCOMPARE(text(ui()->label_speed_value), QStringLiteral("11"));
    QCOMPARE(text(ui()->label_speed_unit), QStringLiteral("MPH"));
}

void tst_Dashboard::gsensorValuesAtBothResolutions()
{
    playPaused(QStringLiteral("D1.MP4"));
    window->session()->leadPosition(0.0f);
    QCOMPARE(ui()->pushBtn_gsensor_x->text(), QStringLiteral("X: 2.0000"));
    QCOMPARE(ui()->pushBtn_gsensor_y->text(), QStringLiteral("Y: -1.0000"));
    QCOMPARE(ui()->pushBtn_gsensor_z->text(), QStringLiteral("Z: 4.0000"));
    // A track with G-sensor values shows the G area.
    QVERIFY(ui()->widget_gsensor->isVisible());

    playPaused(QStringLiteral("H1.MP4"));
    window->session()->leadPosition(0.0f);
    QCOMPARE(ui()->pushBtn_gsensor_x->text(), QStringLiteral("X: 0.1250"));
    QCOMPARE(ui()->pushBtn_gsensor_y->text(), QStringLiteral("Y: -0.0625"));
    QCOMPARE(ui()->pushBtn_gsensor_z->text(), QStringLiteral("Z: 0.2500"));
}

void tst_Dashboard::nothingAfterStop()
{
    playPaused(QStringLiteral("D1.MP4"));
    window->session()->leadPosition(0.0f);
    window->transport()->stop();
    QVERIFY(!ui()->widget_gsensor->isVisible());
    QCOMPARE(text(ui()->label_lat), QStringLiteral("–"));
    QCOMPARE(text(ui()->label_max_speed), QStringLiteral("–"));
    QCOMPARE(text(ui()->label_resolution), QStringLiteral("–"));
    QCOMPARE(text(ui()->label_file_size), QStringLiteral("–"));
    QCOMPARE(text(ui()->label_speed_value), QStringLiteral("–"));
    QVERIFY(!ui()->widget_draw_gsensor->hasSeries());
    QVERIFY(ui()->widget_draw_gsensor->series().x.isEmpty());
    QCOMPARE(ui()->label_draw_speed->speed(), 0.0f);
    // A report that comes in after the stop finds no lead file.
    window->session()->leadPosition(1.0f);
    QCOMPARE(text(ui()->label_play_time), QStringLiteral("00:00/00:00"));
    QCOMPARE(text(ui()->label_lat), QStringLiteral("–"));

    // Stopped while in full screen: the G area stays away when the
    // dashboard comes back.
    playPaused(QStringLiteral("D1.MP4"));
    window->transport()->togglePlay();
    window->stage()->toggleFullScreen();
    QVERIFY(window->stage()->fullScreen());
    window->transport()->stop();
    if (window->stage()->fullScreen())
        QTest::keyClick(window.get(), Qt::Key_Escape);
    QVERIFY(!window->stage()->fullScreen());
    QVERIFY(ui()->widget_left->isVisible());
    QVERIFY(!ui()->widget_gsensor->isVisible());
}

QVariantMap tst_Dashboard::mapState()
{
    static const char script[] = R"JS(
(function () {
    if (typeof quilanMap !== 'object') return { ready: false };
    var lines = [], moving = null, markers = 0;
    quilanMap.eachLayer(function (l) {
        if (l.options.pane === 'quilanWorld' || l.options.pane === 'quilanWorldLabels') return; // the world beneath
        if (l instanceof L.Polyline) lines.push(l);
        else if (l instanceof L.Marker) {
            ++markers;
            if (l.options.icon.options.iconUrl === 'map_tab_current.png') {
                var p = l.getLatLng();
                moving = { lng: p.lng, lat: p.lat };
            }
        }
    });
    return { ready: true, lines: lines.length, points: lines.length ? lines[0].getLatLngs().length : 0,
             markers: markers, moving: moving };
})()
)JS";
    QVariantMap state;
    bool done = false;
    ui()->webview->page()->runJavaScript(QString::fromLatin1(script), [&](const QVariant &value) {
        state = value.toMap();
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < kWait)
        QTest::qWait(20);
    return state;
}

// This build has no provider keys: the OpenStreetMap page shows the route
// of the lead file's fixes and moves its marker with the position.
void tst_Dashboard::mapFollowsTheLeadFile()
{
    playPaused(QStringLiteral("D1.MP4"));
    QTRY_VERIFY_WITH_TIMEOUT(ui()->webview->url().toString().endsWith(QStringLiteral("quilanos.html")), kWait);
    // Tiles are kept on disk under the player's cache, from one run to the next.
    QWebEngineProfile *profile = ui()->webview->page()->profile();
    QVERIFY(!profile->isOffTheRecord());
    QCOMPARE(profile->httpCacheType(), QWebEngineProfile::DiskHttpCache);
    QVERIFY(profile->cachePath().startsWith(HWFileManager::instance()->cacheRoot() + QStringLiteral("/MapCache")));
    QTRY_VERIFY_WITH_TIMEOUT(mapState().value(QStringLiteral("points")).toInt() == 4, kWait);
    QCOMPARE(mapState().value(QStringLiteral("markers")).toInt(), 3);

    window->session()->leadPosition(2.0f);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(mapState().value(QStringLiteral("moving")).toMap().value(QStringLiteral("lat")).toDouble()
                                  - 39.972058) < 1e-5,
                             kWait);
    const QVariantMap moving = mapState().value(QStringLiteral("moving")).toMap();
    QVERIFY(qAbs(moving.value(QStringLiteral("lng")).toDouble() - 116.394280) < 1e-5);

    // A second without a fix leaves the marker where it was. The page runs
    // scripts in the order they come: the state asked for now shows any
    // move the position made.
    window->session()->leadPosition(3.0f);
    QVERIFY(qAbs(mapState().value(QStringLiteral("moving")).toMap().value(QStringLiteral("lat")).toDouble()
                 - 39.972058) < 1e-5);

    window->transport()->stop();
    QTRY_VERIFY_WITH_TIMEOUT(mapState().value(QStringLiteral("lines")).toInt() == 0, kWait);
    QCOMPARE(mapState().value(QStringLiteral("markers")).toInt(), 0);
}

// Opened with ctrl+, while nothing plays: the unit shows at once; the map
// choice shows the map the window shows, and a map change reloads the page.
void tst_Dashboard::settingsDialogTakesEffectAtOnce()
{
    HWDefaultSettings::instance()->setSpeedUnit(0);
    window.reset(new LuPlayerApp);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_VERIFY_WITH_TIMEOUT(!ui()->webview->url().isEmpty(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(mapState().value(QStringLiteral("ready")).toBool(), kWait);
    QSignalSpy loads(ui()->webview, &QWebEngineView::loadFinished);
    QCOMPARE(text(ui()->label_speed_unit), QStringLiteral("KM/H"));

    bool seen = false;
    QTimer::singleShot(300, [&] {
        auto *dialog = qobject_cast<LuAppSettingDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        seen = true;
        dialog->findChild<LuCustomComboBox *>(QStringLiteral("comboBox_unit"))->setCurrentIndex(1);
        QCOMPARE(text(ui()->label_speed_unit), QStringLiteral("MPH"));
        QCOMPARE(loads.count(), 0);
        auto *map = dialog->findChild<LuCustomComboBox *>(QStringLiteral("comboBox_map"));
        // Without a key the Google page cannot draw: the window shows
        // OpenStreetMap, and so does the choice.
        QCOMPARE(map->currentIndex(), DraveloMapKeys::kHasGoogleKey ? 0 : 2);
        map->setCurrentIndex(2);
        dialog->titleBar()->onButtonCloseClicked();
    });
    // The shortcut belongs to the window: it must be the active one.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_Comma, Qt::ControlModifier);
    QVERIFY(seen);
    QVERIFY(ui()->webview->url().toString().endsWith(QStringLiteral("quilanos.html")));
    if (!DraveloMapKeys::kHasGoogleKey) {
        // Showing what is shown changes nothing: the stored choice stays for
        // a build with the key.
        QCOMPARE(HWDefaultSettings::instance()->mapType(), 0);
        return;
    }
    QCOMPARE(HWDefaultSettings::instance()->mapType(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(loads.count() >= 1, kWait);
}

QTEST_MAIN(tst_Dashboard)
#include "tst_Dashboard.moc"
