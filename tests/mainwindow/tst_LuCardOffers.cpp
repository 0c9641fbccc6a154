// Cards coming in while the window runs, through a disk service that speaks
// as the desktop's does (on a private bus) and through a table of mounts
// laid out as the kernel's: a card with new recordings is offered once per
// insertion, Import starts the import dialog on it, Not now or pulling the
// card withdraws the offer, a card the archive holds whole is said to be
// so, and with the setting on, the import starts without asking.
#include "LuCardOffers.h"

#include "CardFixture.h"
#include "CardImport.h"
#include "FakeVolumes.h"
#include "HWDefaultSettings.h"
#include "LuCardOfferBar.h"
#include "LuImportActions.h"
#include "LuImportDialog.h"
#include "LuVolumeWatcher.h"
#include "QuietLog.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using FakeVolumes::FakeDiskService;
using FakeVolumes::FakeMounts;

namespace {
// A card as a camera lays it out: recordings by channel, a photo, an event
// clip, and what a desktop left on it.
void fillCard(const QString &card)
{
    QVERIFY(Card::write(card, QStringLiteral("DCIM/Movie/2026_0301_080000_001A.MP4"), Card::randomBytes(60000, 1)));
    QVERIFY(Card::write(card, QStringLiteral("DCIM/Movie/2026_0301_080000_001B.MP4"), Card::randomBytes(40000, 2)));
    QVERIFY(Card::write(card, QStringLiteral("DCIM/Event/2026_0301_080100_002A.MP4"), Card::randomBytes(60000, 3)));
    QVERIFY(Card::write(card, QStringLiteral("DCIM/Photo/2026_0301_080030_003A.JPG"), Card::randomBytes(8000, 4)));
    QVERIFY(Card::write(card, QStringLiteral(".Trashes/501/old.MP4"), Card::randomBytes(1000, 5)));
}

QString offerText(LuCardOfferBar *bar)
{
    return bar->findChild<QLabel *>(QStringLiteral("label_offer"))->text();
}

void press(LuCardOfferBar *bar, const char *button)
{
    bar->findChild<QPushButton *>(QLatin1String(button))->click();
}

struct Window {
    QWidget window;
    LuImportActions actions{&window};
    LuCardOffers offers{&window, &actions};
    QSignalSpy said{&offers, &LuCardOffers::said};
    QSignalSpy imported{&actions, &LuImportActions::imported};
    Window()
    {
        window.resize(900, 600);
        window.show();
        // The dialog lists no volume of the machine's: the card is taken
        // as the offer names it.
        actions.setDialogSetup([](LuImportDialog *dialog) {
            dialog->setVolumeLister([] { return QVector<LuRemovableVolumes::Volume>(); });
        });
    }
    // No bus: the table of mounts given.
    void watchTable(const FakeMounts &mounts)
    {
        offers.watcher()->setBus(QDBusConnection(QStringLiteral("no-such-bus")));
        offers.watcher()->setMountTable(mounts.table(), mounts.sysRoot());
        offers.start();
    }
    QString lastSaid() const { return said.isEmpty() ? QString() : said.last().at(0).toString(); }
};
}

class tst_LuCardOffers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QuietLog::install(); }
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        m_archive = m_dir->filePath(QStringLiteral("archive"));
        HWDefaultSettings::instance()->setArchiveDir(m_archive);
        HWDefaultSettings::instance()->setImportCardsUnasked(false);
    }

    void offeredThroughTheDiskServiceAndImported()
    {
        FakeVolumes::PrivateBus bus(QStringLiteral("offers"));
        if (!bus.ok())
            QSKIP(qPrintable(bus.error()));
        FakeDiskService service(bus.connect(QStringLiteral("service")));
        QVERIFY(service.serve());
        const QString card = m_dir->filePath(QStringLiteral("media/user/VANCAM"));
        fillCard(card);

        Window w;
        w.offers.watcher()->setBus(bus.connect(QStringLiteral("window")));
        w.offers.start();
        QCOMPARE(w.offers.watcher()->source(), LuVolumeWatcher::DiskService);
        QTRY_VERIFY(w.offers.watcher()->listed());
        const QString device = QStringLiteral("/org/freedesktop/UDisks2/block_devices/sdb1");
        service.add(device, FakeDiskService::partition(QStringLiteral("/dev/sdb1"), QStringLiteral("VANCAM"), {card}));
        QTRY_COMPARE(w.offers.offers().size(), 1);
        LuCardOfferBar *bar = w.offers.offers().first();
        QCOMPARE(offerText(bar), QStringLiteral("从 VANCAM 导入 3 个新录像？"));
        QVERIFY(bar->isVisible());
        QCOMPARE(w.actions.dialog(), nullptr);

        // Import: the dialog over the window, importing this card.
        press(bar, "pushButton_import");
        QVERIFY(w.actions.dialog());
        QCOMPARE(w.actions.dialog()->source(), card);
        QVERIFY(w.offers.offers().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(w.imported.count(), 1, 20000);
        QCOMPARE(Card::filesUnder(m_archive).filter(QStringLiteral(".MP4")).size(), 3);
        QCOMPARE(Card::filesUnder(m_archive).filter(QStringLiteral(".JPG")).size(), 1);

        // Pulled out and in again: home whole, only said.
        service.setMountPoints(device, {});
        service.setMountPoints(device, {card});
        QTRY_COMPARE(w.lastSaid(), QStringLiteral("VANCAM 已全部在存档中。"));
        QVERIFY(w.offers.offers().isEmpty());
    }

    // Once per insertion: the table read again brings no second offer;
    // Not now withdraws it, the next insertion offers again, pulling the
    // card withdraws it; a stick without recordings is never offered.
    void oncePerInsertion()
    {
        FakeMounts mounts;
        const QString card = mounts.path(QStringLiteral("media/user/CAM"));
        const QString stick = mounts.path(QStringLiteral("media/user/DOCS"));
        fillCard(card);
        QVERIFY(Card::write(stick, QStringLiteral("notes/plan.odt"), Card::randomBytes(2000, 9)));

        Window w;
        w.watchTable(mounts);
        mounts.mount(QStringLiteral("sdb"), stick);
        mounts.mount(QStringLiteral("sdc"), card);
        QTRY_COMPARE(w.offers.offers().size(), 1);
        mounts.touch();
        QTest::qWait(300);
        QCOMPARE(w.offers.offers().size(), 1);
        QCOMPARE(offerText(w.offers.offers().first()), QStringLiteral("从 CAM 导入 3 个新录像？"));
        // Hidden with the window, back with it.
        QVERIFY(w.offers.offers().first()->isVisible());
        w.window.hide();
        QTRY_VERIFY(!w.offers.offers().first()->isVisible());
        w.window.show();
        QTRY_VERIFY(w.offers.offers().first()->isVisible());
        press(w.offers.offers().first(), "pushButton_notNow");
        QTRY_VERIFY(w.offers.offers().isEmpty());

        mounts.unmount(card);
        QTRY_COMPARE(w.offers.watcher()->volumes().size(), 1);
        mounts.mount(QStringLiteral("sdc"), card);
        QTRY_COMPARE(w.offers.offers().size(), 1);
        mounts.unmount(card);
        QTRY_VERIFY(w.offers.offers().isEmpty());
        QCOMPARE(w.actions.dialog(), nullptr);
        QVERIFY(w.said.isEmpty());
    }

    // Recordings home, photos not: the offer counts files.
    void onlyPhotosNew()
    {
        FakeMounts mounts;
        const QString card = mounts.path(QStringLiteral("media/user/CAM"));
        fillCard(card);
        QCOMPARE(Card::importInto(card, m_archive).copied, 4);
        QVERIFY(Card::write(card, QStringLiteral("DCIM/Photo/2026_0301_080200_004A.JPG"), Card::randomBytes(8000, 6)));
        QVERIFY(Card::write(card, QStringLiteral("DCIM/Photo/2026_0301_080300_005A.JPG"), Card::randomBytes(8000, 7)));

        Window w;
        w.watchTable(mounts);
        mounts.mount(QStringLiteral("sdc"), card);
        QTRY_COMPARE(w.offers.offers().size(), 1);
        QCOMPARE(offerText(w.offers.offers().first()), QStringLiteral("从 CAM 导入 2 个新文件？"));
    }

    // With the setting on: no question, the import starts; an import
    // running already turns it back into an offer.
    void importedWithoutAsking()
    {
        HWDefaultSettings::instance()->setImportCardsUnasked(true);
        FakeMounts mounts;
        const QString card = mounts.path(QStringLiteral("media/user/CAM"));
        const QString second = mounts.path(QStringLiteral("media/user/REAR"));
        fillCard(card);
        QVERIFY(Card::write(second, QStringLiteral("DCIM/2026_0302_080000_001A.MP4"), Card::randomBytes(50000, 8)));

        Window w;
        // The first import waits in the middle until the second card came.
        QAtomicInt hold(1);
        w.actions.setDialogSetup([&hold](LuImportDialog *dialog) {
            dialog->setVolumeLister([] { return QVector<LuRemovableVolumes::Volume>(); });
            dialog->setJobSetup([&hold](LuArchiveImport &job) {
                job.setAfterWrite([&hold](const QString &) {
                    while (hold.loadAcquire())
                        QThread::msleep(10);
                });
            });
        });
        w.watchTable(mounts);
        mounts.mount(QStringLiteral("sdc"), card);
        QTRY_VERIFY(w.actions.dialog() && w.actions.dialog()->isRunning());
        QCOMPARE(w.actions.dialog()->source(), card);
        QCOMPARE(w.lastSaid(), QStringLiteral("正在导入 CAM 中的新文件。"));
        QVERIFY(w.offers.offers().isEmpty());

        mounts.mount(QStringLiteral("sdd"), second);
        QTRY_COMPARE(w.offers.offers().size(), 1);
        QCOMPARE(offerText(w.offers.offers().first()), QStringLiteral("从 REAR 导入 1 个新录像？"));
        hold.storeRelease(0);
        QTRY_COMPARE_WITH_TIMEOUT(w.imported.count(), 1, 20000);
        press(w.offers.offers().first(), "pushButton_import");
        QTRY_COMPARE_WITH_TIMEOUT(w.imported.count(), 2, 20000);
        QCOMPARE(Card::filesUnder(m_archive).filter(QStringLiteral(".MP4")).size(), 4);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_archive;
};

QTEST_MAIN(tst_LuCardOffers)
#include "tst_LuCardOffers.moc"
