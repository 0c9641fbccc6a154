// The library through the real window: a card imported into an archive
// under two camera names, the drives listed in the picture area while
// nothing plays, a filter, a drive played with a double-click (the pictures
// then take their place back, and the library its tab), and "drives
// through here" asked on the map and played at its moment.
#include "PlayerWindow.h"
#include "RovixMainWidget.h"
#include "LuEvidenceActions.h"
#include "LuArchiveDesk.h"
#include "DraveloMaps.h"
#include "DraveloResources.h"
#include "HWDefaultSettings.h"
#include "LuArchiveCheckActions.h"
#include "LuArchiveCheckDialog.h"
#include "LuArchiveImport.h"
#include "LuCatalogDatabase.h"
#include "LuCatalogQuery.h"
#include "LuCatalogService.h"
#include "LuFileInfoModel.h"
#include "HWPlayWidget.h"
#include "LuCoverWidget.h"
#include "LuExportDialog.h"
#include "LuImportActions.h"
#include "LuLibraryActions.h"
#include "LuLibraryMode.h"
#include "LuLibraryView.h"
#include "LuMapBridge.h"
#include "LuNoticeBar.h"
#include "LuPrintSink.h"
#include "QuietLog.h"
#include "RovixMainWidgetForm.h"

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <clocale>
#include <memory>

class tst_LibraryWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drivesFilteredAndPlayed();
    void libraryTakesThePictureAreaWhileNothingPlays();
    void drivesThroughHerePlayAtTheMoment();
    void importedCardIsListed();
    void damagedRecordingIsMarkedAndAskedAbout();
    void oldDrivesGoByTheRuleAfterAnImport();
    void cameraRenamedFromItsDrive();
    void cleanup() { window.reset(); }

private:
    void open(const QString &archive = QString());
    QTreeWidget *drives() const { return window->form()->libraryView->findChild<QTreeWidget *>(); }
    int listedDrives() const;

    QTemporaryDir m_dir;
    QString m_archive;
    PlayerWindow window;
};

namespace {
constexpr int kWait = 30000;
constexpr int kRecordings = 3;
constexpr int kSeconds = 4;
}

void tst_LibraryWindow::initTestCase()
{
    std::setlocale(LC_NUMERIC, "C");
    QuietLog::install();
    LuPrintSink::setTarget(LuPrintSink::Drop);
    initDraveloResources();
    initDraveloMaps();
    QVERIFY(m_dir.isValid());
    const QString card = m_dir.filePath(QStringLiteral("card"));
    QProcess maker;
    maker.start(QStringLiteral(DRAVELO_BINARY_DIR "/dravelo-demo-trip"),
                {card, QString::number(kRecordings), QString::number(kSeconds)});
    QVERIFY(maker.waitForFinished(180000));
    QCOMPARE(maker.exitCode(), 0);
    // The card again, each recording ending in an empty "free" box: other
    // bytes, the same pictures and track. Under two camera names: two drives
    // of one moment (the library keeps one file of one content).
    const QString twin = m_dir.filePath(QStringLiteral("twin card"));
    QVERIFY(QDir().mkpath(twin));
    for (const QFileInfo &file : QDir(card).entryInfoList(QDir::Files)) {
        QVERIFY(QFile::copy(file.filePath(), twin + QLatin1Char('/') + file.fileName()));
        QFile copy(twin + QLatin1Char('/') + file.fileName());
        if (file.suffix().compare(QLatin1String("MP4"), Qt::CaseInsensitive) != 0)
            continue;
        QVERIFY(copy.open(QIODevice::Append));
        copy.write(QByteArray::fromHex("0000000866726565"));
    }
    m_archive = m_dir.filePath(QStringLiteral("archive"));
    for (const QString camera : {QStringLiteral("Van"), QStringLiteral("Taxi")}) {
        LuArchiveImport::Request request;
        request.sources = QStringList{camera == QLatin1String("Van") ? card : twin};
        request.archive = m_archive;
        request.camera = camera;
        LuArchiveImport import(request);
        import.run();
        QCOMPARE(import.status(), LuArchiveImport::Ok);
    }
}

void tst_LibraryWindow::open(const QString &archive)
{
    HWDefaultSettings::instance()->resetPreferences();
    HWDefaultSettings::instance()->setLastFileList({});
    HWDefaultSettings::instance()->setArchiveDir(archive.isEmpty() ? m_archive : archive);
    window.reset(new LuPlayerApp);
    window->move(0, 0);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->form()->tabs_list->setCurrentWidget(window->form()->libraryPage);
}

int tst_LibraryWindow::listedDrives() const
{
    int n = 0;
    for (int i = 0; i < drives()->topLevelItemCount(); ++i)
        n += drives()->topLevelItem(i)->childCount();
    return n;
}

void tst_LibraryWindow::drivesFilteredAndPlayed()
{
    open();
    // Indexed in the background at start: the window never waited for it.
    QTRY_COMPARE_WITH_TIMEOUT(listedDrives(), 2, kWait);
    auto *camera = window->form()->libraryView->findChildren<QComboBox *>().at(0);
    QTRY_VERIFY(camera->findText(QStringLiteral("Taxi")) > 0);
    camera->setCurrentIndex(camera->findText(QStringLiteral("Taxi")));
    emit camera->activated(camera->currentIndex());
    QTRY_COMPARE_WITH_TIMEOUT(listedDrives(), 1, kWait);
    QTreeWidgetItem *drive = drives()->topLevelItem(0)->child(0);
    QVERIFY(drive->text(LuLibraryView::CameraColumn).contains(QStringLiteral("Taxi")));

    emit drives()->itemActivated(drive, 0);
    QTRY_VERIFY_WITH_TIMEOUT(window->leadFile() != nullptr, kWait);
    QVERIFY2(window->leadFile()->filePath().startsWith(m_archive + QStringLiteral("/Taxi/")),
             qPrintable(window->leadFile()->filePath()));
    QTRY_COMPARE_WITH_TIMEOUT(window->playState(), int(RovixMainWidget::Playing), kWait);
    // Every channel of the drive, from the library's files alone.
    QVERIFY(window->secondFile() && window->thirdFile());
    QVERIFY(window->thirdFile()->filePath().startsWith(m_archive + QStringLiteral("/Taxi/")));
}

// On a small laptop's screen: the library chosen while nothing plays is
// browsed in the picture area, every column in sight; a drive played gives
// the picture area back to the pictures and the library goes to its tab
// beside them; a stop brings it back; the recordings' tab leaves the
// picture area to its cover.
void tst_LibraryWindow::libraryTakesThePictureAreaWhileNothingPlays()
{
    open();
    window->resize(1366, 768);
    RovixMainWidgetForm *form = window->form();
    LuLibraryView *view = form->libraryView;
    QWidget *pictureArea = form->widget_display_cover;
    const auto inPictureArea = [&] {
        return window.app()->archive()->libraryMode()->inPictureArea() && view->isVisible() &&
               QRect(view->mapTo(window.get(), QPoint(0, 0)), view->size()) ==
                   QRect(pictureArea->mapTo(window.get(), QPoint(0, 0)), pictureArea->size());
    };
    QTRY_VERIFY_WITH_TIMEOUT(window->width() == 1366 && inPictureArea(), kWait);
    QVERIFY(view->width() > form->libraryPage->width() * 2);
    // Its tab says where it went, whole, and the map above takes the room.
    auto *elsewhere = form->libraryPage->findChild<QLabel *>(QStringLiteral("libraryElsewhere"));
    QVERIFY(elsewhere);
    QTRY_VERIFY(elsewhere->isVisible() && elsewhere->height() >= elsewhere->heightForWidth(elsewhere->width()));
    QTRY_VERIFY(form->widget_mapinfo->height() > 4 * form->widget_18->height());
    QTRY_COMPARE_WITH_TIMEOUT(listedDrives(), 2, kWait);
    // Every column in sight, the times to the second.
    QTRY_COMPARE(drives()->horizontalScrollBar()->maximum(), 0);
    QVERIFY(drives()->header()->length() <= drives()->viewport()->width());
    const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d–\\d\\d:\\d\\d:\\d\\d( UTC.*)?$"));
    QTreeWidgetItem *drive = drives()->topLevelItem(0)->child(0);
    QVERIFY2(time.match(drive->text(LuLibraryView::TimeColumn)).hasMatch(), qPrintable(drive->text(LuLibraryView::TimeColumn)));

    emit drives()->itemActivated(drive, 0);
    QTRY_COMPARE_WITH_TIMEOUT(window->playState(), int(RovixMainWidget::Playing), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(form->widget_display_1->isVisible() && !pictureArea->isVisible(), kWait);
    QVERIFY(!window.app()->archive()->libraryMode()->inPictureArea());
    // Beside the pictures, for the next drive.
    QVERIFY(form->libraryPage->isAncestorOf(view));
    QVERIFY(view->isVisible());
    QCOMPARE(listedDrives(), 2);

    form->pushBtn_stop->click();
    QTRY_COMPARE_WITH_TIMEOUT(window->playState(), int(RovixMainWidget::Stopped), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(inPictureArea(), kWait);
    QCOMPARE(listedDrives(), 2);

    form->tabs_list->setCurrentIndex(0);
    QVERIFY(!window.app()->archive()->libraryMode()->inPictureArea());
    QVERIFY(!view->isVisible());
    QVERIFY(pictureArea->isVisible());
    // The recordings' list has its room back.
    QTRY_VERIFY(form->widget_18->height() > form->widget_mapinfo->height() / 2);
    form->tabs_list->setCurrentWidget(form->libraryPage);
    QTRY_VERIFY(inPictureArea());
}

void tst_LibraryWindow::drivesThroughHerePlayAtTheMoment()
{
    open();
    QTRY_COMPARE_WITH_TIMEOUT(listedDrives(), 2, kWait);
    // A point of the second recording's route, as the library keeps it.
    LuCatalogDatabase db(LuCatalogDatabase::defaultPath());
    QVERIFY(db.open(false));
    LuCatalogTrip::Box world;
    world.add(-90, -180);
    world.add(90, 180);
    LuCatalogQuery::Filter van;
    van.camera = QStringLiteral("Van");
    const QVector<LuCatalogQuery::Route> routes = LuCatalogQuery(db).routesIn(world, van);
    QCOMPARE(routes.size(), 1);
    QVERIFY(routes.first().parts.size() >= 2);
    const LuCatalogTrip::Point point = routes.first().parts.at(1).at(routes.first().parts.at(1).size() / 2);

    // A right-click there on the map, as the page tells it.
    window->form()->tabs_list->setCurrentIndex(0);
    auto *bridge = window->findChild<LuMapBridge *>();
    QVERIFY(bridge);
    bridge->notify(QStringLiteral("near"),
                   QStringLiteral("{\"lat\":%1,\"lng\":%2}").arg(point.latitude, 0, 'f', 7).arg(point.longitude, 0, 'f', 7));
    QTRY_COMPARE_WITH_TIMEOUT(window->form()->tabs_list->currentWidget(), window->form()->libraryPage, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(window->form()->libraryView->showingNear(), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(drives()->topLevelItemCount(), 2, kWait);
    QTreeWidgetItem *moment = nullptr;
    for (int i = 0; i < drives()->topLevelItemCount(); ++i)
        if (drives()->topLevelItem(i)->text(LuLibraryView::CameraColumn) == QLatin1String("Van"))
            moment = drives()->topLevelItem(i);
    QVERIFY(moment);

    emit drives()->itemActivated(moment, 0);
    QTRY_VERIFY_WITH_TIMEOUT(window->leadFile() != nullptr, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(window->playState(), int(RovixMainWidget::Playing), kWait);
    // The second recording, near the second of the point.
    const QString lead = window->leadFile()->filePath();
    QVERIFY2(lead.startsWith(m_archive + QStringLiteral("/Van/")), qPrintable(lead));
    QVERIFY2(QFileInfo(lead).fileName().contains(QStringLiteral("_A.")), qPrintable(lead));
    QTRY_VERIFY_WITH_TIMEOUT(window->session()->tripSecond() >= 0.0, kWait);
    const double tripSecond = window->session()->tripSecond();
    QVERIFY2(tripSecond >= kSeconds + point.second - 1.0 && tripSecond <= kSeconds + point.second + 2.5,
             qPrintable(QString::number(tripSecond)));
}

// An archive folder that is not there yet: the library says how to get one,
// and a card imported from the window is listed without a restart.
void tst_LibraryWindow::importedCardIsListed()
{
    const QString archive = m_dir.filePath(QStringLiteral("new archive"));
    HWDefaultSettings::instance()->resetPreferences();
    HWDefaultSettings::instance()->setLastFileList({});
    HWDefaultSettings::instance()->setArchiveDir(archive);
    QFile::remove(LuCatalogDatabase::defaultPath());
    window.reset(new LuPlayerApp);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->form()->tabs_list->setCurrentWidget(window->form()->libraryPage);
    // The library's questions are answered in the order asked: once one
    // asked after the view's is answered, the view has its answer.
    LuCatalogService *service = window.app()->archive()->library()->service();
    QVERIFY(service);
    QTRY_VERIFY_WITH_TIMEOUT(!service->indexing(), kWait);
    QSignalSpy answered(service, &LuCatalogService::drivesAnswered);
    QSignalSpy failed(service, &LuCatalogService::questionFailed);
    const int asked = service->askDrives({});
    const auto answeredAsked = [&] {
        for (const QSignalSpy *spy : {&answered, &failed})
            for (const QList<QVariant> &call : *spy)
                if (call.at(0).toInt() == asked)
                    return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(answeredAsked(), kWait);
    QCOMPARE(listedDrives(), 0);

    LuArchiveImport::Request request;
    request.sources = QStringList{m_dir.filePath(QStringLiteral("card"))};
    request.archive = archive;
    LuArchiveImport import(request);
    import.run();
    QCOMPARE(import.status(), LuArchiveImport::Ok);
    auto *imports = window->findChild<LuImportActions *>();
    QVERIFY(imports);
    emit imports->imported(archive);
    QTRY_COMPARE_WITH_TIMEOUT(listedDrives(), 1, kWait);
}

// A byte of the Van's first front recording changed since its import: the
// archive's check from the window finds it, the Van's drive says so in the
// library (the Taxi's not), and playing or exporting it asks first, once
// for each; a "no" plays or exports nothing.
void tst_LibraryWindow::damagedRecordingIsMarkedAndAskedAbout()
{
    const QString archive = m_dir.filePath(QStringLiteral("checked archive"));
    QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), m_archive, archive}), 0);
    QStringList fronts;
    QDirIterator it(archive + QStringLiteral("/Van"), {QStringLiteral("*_A.MP4")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        fronts << it.next();
    fronts.sort();
    QVERIFY(!fronts.isEmpty());
    const QString damaged = fronts.first();
    {
        QFile f(damaged);
        QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(f.size() / 2));
        char byte = 0;
        QVERIFY(f.getChar(&byte));
        f.seek(f.size() / 2);
        QVERIFY(f.putChar(char(byte ^ 0x01)));
    }
    // A library of this archive alone.
    QFile::remove(LuCatalogDatabase::defaultPath());
    open(archive);
    QTRY_COMPARE_WITH_TIMEOUT(listedDrives(), 2, kWait);
    LuArchiveCheckActions *check = window.app()->archive()->archiveCheck();
    QStringList asked;
    bool answer = false;
    check->setAsker([&](QWidget *, const QString &text, const QString &proceed) {
        asked << text + QLatin1Char('|') + proceed;
        return answer;
    });

    check->openDialog();
    QPointer<LuArchiveCheckDialog> dialog = check->dialog();
    QVERIFY(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->outcome().isEmpty(), kWait);
    QCOMPARE(dialog->summary().damaged, 1);
    QCOMPARE(dialog->summary().missing, 0);
    dialog->cancelOrClose();
    const auto row = [&](const QString &camera) -> QTreeWidgetItem * {
        for (int i = 0; i < drives()->topLevelItemCount(); ++i)
            for (int j = 0; j < drives()->topLevelItem(i)->childCount(); ++j)
                if (drives()->topLevelItem(i)->child(j)->toolTip(LuLibraryView::CameraColumn).startsWith(camera))
                    return drives()->topLevelItem(i)->child(j);
        return nullptr;
    };
    const QString marked = LuLibraryView::tr("%1 · 有文件损坏或丢失");
    QTRY_COMPARE_WITH_TIMEOUT(row(QStringLiteral("Van"))->text(LuLibraryView::CameraColumn),
                              marked.arg(QStringLiteral("Van")), kWait);
    QCOMPARE(row(QStringLiteral("Taxi"))->text(LuLibraryView::CameraColumn), QStringLiteral("Taxi"));

    emit drives()->itemActivated(row(QStringLiteral("Van")), 0);
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, kWait);
    QVERIFY2(asked.last().contains(QFileInfo(damaged).fileName()), qPrintable(asked.last()));
    QTRY_COMPARE_WITH_TIMEOUT(window->playState(), int(RovixMainWidget::Stopped), kWait);

    answer = true;
    emit drives()->itemActivated(row(QStringLiteral("Van")), 0);
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(window->playState(), int(RovixMainWidget::Playing), kWait);
    QCOMPARE(window->leadFile()->filePath(), damaged);

    QTRY_VERIFY_WITH_TIMEOUT(window->session()->tripSecond() > 0.5, kWait);
    window->evidence()->setIn();
    QTRY_VERIFY_WITH_TIMEOUT(window->session()->tripSecond() > 2.0, kWait);
    window->evidence()->setOut();
    answer = false;
    window->evidence()->openExportDialog();
    QCOMPARE(asked.size(), 3);
    QVERIFY(asked.last().endsWith(LuArchiveCheckActions::tr("仍要导出")));
    QVERIFY(!window->evidence()->dialog());
    answer = true;
    window->evidence()->openExportDialog();
    QCOMPARE(asked.size(), 4);
    QTRY_VERIFY_WITH_TIMEOUT(window->evidence()->dialog(), kWait);
    window->evidence()->dialog()->close();
}

// A drive's camera folder renamed from the list's context menu: the work
// off the window's thread, then the list, the archive and the library all
// tell the new name, and the drive plays from the folder it is in now.
void tst_LibraryWindow::cameraRenamedFromItsDrive()
{
    // A copy of the archive of its own: the other tests keep theirs.
    const QString archive = m_dir.filePath(QStringLiteral("archive to rename"));
    QDirIterator it(m_archive, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = archive + QLatin1Char('/') + QDir(m_archive).relativeFilePath(from);
        QVERIFY(QDir().mkpath(QFileInfo(to).path()));
        QVERIFY(QFile::copy(from, to));
    }
    open(archive);
    QTRY_COMPARE_WITH_TIMEOUT(listedDrives(), 2, kWait);
    auto *rename = drives()->findChild<QAction *>(QStringLiteral("action_renameCamera"));
    QVERIFY(rename);
    QVERIFY(drives()->actions().contains(rename));
    drives()->setCurrentItem(drives()->topLevelItem(0));
    QVERIFY(!rename->isEnabled()); // a day is no camera
    QTreeWidgetItem *van = nullptr;
    for (int i = 0; i < drives()->topLevelItem(0)->childCount(); ++i)
        if (drives()->topLevelItem(0)->child(i)->text(LuLibraryView::CameraColumn).contains(QStringLiteral("Van")))
            van = drives()->topLevelItem(0)->child(i);
    QVERIFY(van);
    drives()->setCurrentItem(van);
    QVERIFY(rename->isEnabled());
    QString asked;
    window.app()->archive()->library()->setNameAsker([&asked](const QString &folder, const QString &) {
        asked = folder;
        return QStringLiteral("Family van");
    });
    rename->trigger();
    QCOMPARE(asked, QStringLiteral("Van"));
    const auto cameras = [this] {
        QStringList names;
        for (int i = 0; i < drives()->topLevelItem(0)->childCount(); ++i)
            names << drives()->topLevelItem(0)->child(i)->text(LuLibraryView::CameraColumn);
        names.sort();
        return names;
    };
    QTRY_COMPARE_WITH_TIMEOUT(cameras(), (QStringList{QStringLiteral("Family van"), QStringLiteral("Taxi")}), kWait);
    QVERIFY(QFileInfo(archive + QStringLiteral("/Family van")).isDir());
    QVERIFY(!QFileInfo::exists(archive + QStringLiteral("/Van")));

    for (int i = 0; i < drives()->topLevelItem(0)->childCount(); ++i)
        if (drives()->topLevelItem(0)->child(i)->text(LuLibraryView::CameraColumn) == QLatin1String("Family van"))
            emit drives()->itemActivated(drives()->topLevelItem(0)->child(i), 0);
    QTRY_VERIFY_WITH_TIMEOUT(window->leadFile() != nullptr, kWait);
    QVERIFY2(window->leadFile()->filePath().startsWith(archive + QStringLiteral("/Family van/")),
             qPrintable(window->leadFile()->filePath()));
}


// The rule of the settings, after an import: the drives it lets go leave the
// archive for the desktop's trash and the library shown, and the window
// says so.
void tst_LibraryWindow::oldDrivesGoByTheRuleAfterAnImport()
{
    const auto recordingsUnder = [](const QString &folder) {
        int n = 0;
        for (QDirIterator it(folder, {QStringLiteral("*.MP4")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
            ++n;
        return n;
    };
    const QString archive = m_dir.filePath(QStringLiteral("pruned archive"));
    QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), m_archive, archive}), 0);
    QFile::remove(LuCatalogDatabase::defaultPath());
    open(archive);
    QTRY_COMPARE_WITH_TIMEOUT(listedDrives(), 2, kWait);
    // Two cameras' drives, each of every channel's recordings.
    const int before = recordingsUnder(archive);
    QCOMPARE(before, 2 * kRecordings * 3);

    // The demo drives were recorded on 2026-12-12: more than a day ago.
    HWDefaultSettings::instance()->setPruneRule(1, 0);
    emit window.app()->archive()->importActions()->imported(archive);
    QTRY_COMPARE_WITH_TIMEOUT(listedDrives(), 0, kWait);
    QCOMPARE(recordingsUnder(archive), 0);
    const QString trash = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Trash/files");
    QCOMPARE(recordingsUnder(trash), before);
    qint64 bytes = 0;
    for (const QFileInfo &f : QDir(trash).entryInfoList(QDir::Files))
        bytes += f.size();
    const QString said = QCoreApplication::translate("LuPruneActions", "已按规则将 %n 个旧行程移到废纸篓（%1）。", nullptr, 2)
                             .arg(QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat));
    QTRY_VERIFY2(window->notice()->history().contains(said), qPrintable(window->notice()->history().join('|')));
    HWDefaultSettings::instance()->setPruneRule(0, 0);
}

QTEST_MAIN(tst_LibraryWindow)
#include "tst_LibraryWindow.moc"
