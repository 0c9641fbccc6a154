// The window on an office's library on a server, with a reviewer's
// account: the drives listed, what would write (the import, an index) not
// offered and one line saying why; the server lost and found again while
// the lists stay; another machine's drives shown without a restart; and
// the library switched back to this computer without one.
#include "PlayerWindow.h"
#include "RovixMainWidget.h"
#include "LuArchiveDesk.h"
#include "CatalogArchive.h"
#include "DraveloMaps.h"
#include "DraveloResources.h"
#include "HWDefaultSettings.h"
#include "LuCatalogDatabase.h"
#include "LuCatalogIndexer.h"
#include "LuCatalogQuery.h"
#include "LuCatalogService.h"
#include "LuLibraryActions.h"
#include "LuLibraryView.h"
#include "LuOpenMenu.h"
#include "LuPrintSink.h"
#include "PgTestRole.h"
#include "PgTestServer.h"
#include "QuietLog.h"
#include "RovixMainWidgetForm.h"

#include <QCheckBox>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <memory>

class tst_OfficeLibraryWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reviewerSeesTheOfficeLibrary();
    void offlineAndBack();
    void switchedWithoutRestart();
    void cleanup() { window.reset(); }
    void cleanupTestCase();

private:
    void open(const QString &location);
    int listedDrives() const { return window->form()->libraryView->listedTrips().size(); }
    QString notice() const { return window->form()->libraryView->notice(); }
    bool importOffered() const;
    // Another machine, an importer, adds a drive to the office's library.
    void anotherMachineAddsADrive();
    int drivesOnTheServer();

    QTemporaryDir m_dir;
    std::unique_ptr<CatalogArchive::Builder> m_archive;
    std::unique_ptr<PgTestServer> m_server;
    QString m_library;
    std::unique_ptr<PgTestRole> m_reviewer;
    int m_day = 1;
    PlayerWindow window;
};

namespace {
constexpr int kWait = 30000;

QString viewText(const char *source)
{
    return QCoreApplication::translate("LuLibraryView", source);
}
// The recorder's clock of the n-th drive: a day apart, one trip each.
qint64 driveDay(int n)
{
    return QDateTime(QDate(2026, 3, 1).addDays(n), QTime(9, 0), Qt::UTC).toSecsSinceEpoch();
}
const char kReadOnly[] = "此账户只能查看办公室的资料库；导入需要导入员的账户。";
const char kOffline[] = "办公室的资料库已离线：%1 正在重试…";
}

void tst_OfficeLibraryWindow::initTestCase()
{
    if (!PgTestServer::available())
        QSKIP("no PostgreSQL test server (run through ctest)");
    std::setlocale(LC_NUMERIC, "C");
    QuietLog::install();
    LuPrintSink::setTarget(LuPrintSink::Drop);
    initDraveloResources();
    initDraveloMaps();
    QVERIFY(m_dir.isValid());
    m_archive.reset(new CatalogArchive::Builder(m_dir.filePath(QStringLiteral("archive")), 83));
    for (; m_day <= 2; ++m_day)
        m_archive->addDrive(QStringLiteral("Van"), driveDay(m_day), 2, 48.1, 11.5, 0, 3600);
    m_server.reset(new PgTestServer);
    m_library = m_server->newDatabase();
    QVERIFY(!m_library.isEmpty());
    QVERIFY(PgTestRole::readyForLibrary(*m_server, m_library));
    QVERIFY(LuCatalogIndexer(m_library, m_archive->root()).run().ok);
    m_reviewer.reset(new PgTestRole(*m_server, m_library, PgTestRole::Reads));
    QVERIFY(m_reviewer->ok());
    QVERIFY(m_reviewer->usePassword());
}

void tst_OfficeLibraryWindow::cleanupTestCase()
{
    window.reset();
    m_reviewer.reset();
    m_server.reset();
}

void tst_OfficeLibraryWindow::open(const QString &location)
{
    HWDefaultSettings::instance()->resetPreferences();
    HWDefaultSettings::instance()->setLastFileList({});
    HWDefaultSettings::instance()->setArchiveDir(m_archive->root());
    HWDefaultSettings::instance()->setLibraryLocation(location);
    window.reset(new LuPlayerApp);
    window->move(0, 0);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->form()->tabs_list->setCurrentWidget(window->form()->libraryPage);
}

bool tst_OfficeLibraryWindow::importOffered() const
{
    QMenu menu;
    window->openMenu()->fill(&menu);
    const QString import = QCoreApplication::translate("RovixMainWidget", "导入存储卡…");
    for (QAction *action : menu.actions())
        if (action->text() == import)
            return true;
    return false;
}

void tst_OfficeLibraryWindow::anotherMachineAddsADrive()
{
    m_archive->addDrive(QStringLiteral("Van"), driveDay(m_day++), 2, 48.1, 11.5, 0, 3600);
    QVERIFY(LuCatalogIndexer(m_library, m_archive->root()).run().ok);
}

int tst_OfficeLibraryWindow::drivesOnTheServer()
{
    LuCatalogDatabase db(m_library);
    if (!db.open(false))
        return -1;
    int n = 0;
    for (const LuCatalogQuery::Day &day : LuCatalogQuery(db).drivesByDay())
        n += day.drives.size();
    return n;
}

// Listed, not indexed (a drive of this machine's archive that the library
// lacks stays out), nothing that writes offered, and why in one line; a
// drive another machine indexes comes without a restart.
void tst_OfficeLibraryWindow::reviewerSeesTheOfficeLibrary()
{
    m_archive->addDrive(QStringLiteral("Van"), driveDay(m_day++), 2, 48.1, 11.5, 0, 3600);
    const int onServer = drivesOnTheServer();
    QVERIFY(onServer > 0);
    open(m_reviewer->connection());
    QTRY_COMPARE_WITH_TIMEOUT(listedDrives(), onServer, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(notice(), viewText(kReadOnly), kWait);
    QVERIFY(!window.app()->archive()->library()->writable());
    QVERIFY(!importOffered());
    QVERIFY(!window.app()->archive()->library()->service()->indexing());
    // Nor later: a while goes by and the server holds what it held.
    QTest::qWait(1000);
    QCOMPARE(drivesOnTheServer(), onServer);
    QCOMPARE(listedDrives(), onServer);

    anotherMachineAddsADrive();
    QTRY_COMPARE_WITH_TIMEOUT(listedDrives(), drivesOnTheServer(), kWait);
    QCOMPARE(notice(), viewText(kReadOnly));
}

// The server ends the window's connection: the list stays, one line says
// the library is offline and tried again, the window goes on; then it is
// back by itself, the line goes, and what came meanwhile is listed.
void tst_OfficeLibraryWindow::offlineAndBack()
{
    open(m_reviewer->connection());
    const int onServer = drivesOnTheServer();
    QTRY_COMPARE_WITH_TIMEOUT(listedDrives(), onServer, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(notice(), viewText(kReadOnly), kWait);

    QVERIFY(m_server->exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                          "WHERE application_name = 'dravelo' AND datname = '%1'")
                               .arg(PgTestRole::databaseOf(m_library))));
    const QString offline = viewText(kOffline).section(QStringLiteral("%1"), 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(notice().startsWith(offline), kWait);
    QCOMPARE(listedDrives(), onServer);
    // The window's thread is not held by the reconnection: a filter asked
    // meanwhile is taken at once, and the list it cannot answer stays.
    bool ran = false;
    QTimer::singleShot(0, this, [&ran] { ran = true; });
    QTRY_VERIFY(ran);
    auto *protectedOnly = window->form()->libraryView->findChild<QCheckBox *>();
    QVERIFY(protectedOnly);
    QSignalSpy failed(window.app()->archive()->library()->service(), &LuCatalogService::questionFailed);
    protectedOnly->setChecked(true);
    protectedOnly->setChecked(false);
    // The filter's question fails while offline, and the list shown stays.
    QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), kWait);
    QCOMPARE(listedDrives(), onServer);
    anotherMachineAddsADrive();

    QTRY_COMPARE_WITH_TIMEOUT(notice(), viewText(kReadOnly), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(listedDrives(), drivesOnTheServer(), kWait);
}

// The settings name another library: the window shows it at once, and
// offers the import again on a library it may write.
void tst_OfficeLibraryWindow::switchedWithoutRestart()
{
    open(m_reviewer->connection());
    QTRY_COMPARE_WITH_TIMEOUT(notice(), viewText(kReadOnly), kWait);
    QVERIFY(!importOffered());

    QFile::remove(LuCatalogDatabase::defaultPath());
    HWDefaultSettings::instance()->setLibraryLocation(QString());
    window.app()->archive()->switchLibrary();
    QCOMPARE(notice(), QString());
    // This computer's library indexes this computer's archive folder.
    QTRY_VERIFY_WITH_TIMEOUT(window.app()->archive()->library()->writable(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(importOffered(), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(listedDrives(), m_archive->drives().size(), kWait);
    QCOMPARE(notice(), QString());

    HWDefaultSettings::instance()->setLibraryLocation(m_reviewer->connection());
    window.app()->archive()->switchLibrary();
    QTRY_COMPARE_WITH_TIMEOUT(notice(), viewText(kReadOnly), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!importOffered(), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(listedDrives(), drivesOnTheServer(), kWait);
}

QTEST_MAIN(tst_OfficeLibraryWindow)
#include "tst_OfficeLibraryWindow.moc"
