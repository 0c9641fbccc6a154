// The import dialog as a user meets it, in English, with real imports of a
// card made of files with recording names: the folder chosen and the
// archive changed through the dialog's choosers, the files verified in the
// archive and the summary, a second import that finds them there, deletion
// from the card only when ticked, Cancel and closing during a slowed
// import, and the ends that are not success said in the user's words.
#include "LuImportDialog.h"

#include "CardFixture.h"
#include "CardImport.h"
#include "DraveloResources.h"
#include "HWDefaultSettings.h"
#include "QuietLog.h"
#include "Translation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {
constexpr int kWait = 20000;

// A card as a camera leaves it: recordings by date, one kept by an event.
const char *const kCard[] = {"DCIM/Normal/2026_0301_080000_001A.MP4", "DCIM/Normal/2026_0301_080100_002A.MP4",
                             "DCIM/Normal/2026_0301_080100_002B.MP4", "DCIM/Event/2026_0301_080200_003A.MP4"};

using Volume = LuRemovableVolumes::Volume;

Volume volume(const QString &root, const QString &name, qint64 bytes)
{
    Volume v;
    v.rootPath = root;
    v.name = name;
    v.bytesTotal = bytes;
    return v;
}

QString english(const char *source)
{
    return QCoreApplication::translate("LuImportDialog", source);
}

// The texts of the job's life cycle, shared with the export.
QString lifeCycle(const char *source)
{
    return QCoreApplication::translate("LuDialogJob", source);
}
}

class tst_LuImportDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuietLog::install();
        initDraveloResources();
        QApplication::installTranslator(appTranslator());
        int language = 1;
        loadTranslation(language);
        QCOMPARE(english("开始导入"), QStringLiteral("Start import"));
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_card = m_dir->filePath(QStringLiteral("card"));
        m_archive = m_dir->filePath(QStringLiteral("archive"));
        for (int i = 0; i < int(std::size(kCard)); ++i)
            QVERIFY(Card::write(m_card, QLatin1String(kCard[i]), Card::randomBytes(200000 + i, quint32(i + 1))));
        HWDefaultSettings::instance()->resetPreferences();
        HWDefaultSettings::instance()->setArchiveDir(m_dir->filePath(QStringLiteral("elsewhere")));
        m_dialog = std::make_unique<LuImportDialog>();
        // No card in the machine: the folder is chosen, the archive changed.
        m_dialog->setVolumeLister([] { return QVector<Volume>(); });
        m_dialog->setChoosers([this](QWidget *, const QString &, const QString &) { return m_card; },
                              [this](QWidget *, const QString &, const QString &) { return m_archive; });
        m_dialog->show();
    }

    void cleanup()
    {
        m_dialog.reset();
        m_dir.reset();
    }

    // The card chosen as a folder, the archive changed through the dialog:
    // every file lands verified, the card is left as it was, and the window
    // is told; again, the files are found there and nothing is copied.
    void importsAFolderIntoTheArchive()
    {
        QVERIFY(label("label_noVolume")->isVisible());
        QVERIFY(!button("pushButton_start")->isEnabled());
        QVERIFY(!box()->isChecked());
        chooseCardAndArchive();
        // A folder to import from: no card is missing any more.
        QVERIFY(!label("label_noVolume")->isVisible());
        QVERIFY(button("pushButton_start")->isEnabled());
        QCOMPARE(HWDefaultSettings::instance()->archiveDir(), m_archive);
        QVERIFY2(label("label_space")->text().startsWith(english("存档磁盘可用空间：%1").arg(QString()))
                     && label("label_space")->text() != english("存档磁盘可用空间：未知"),
                 qPrintable(label("label_space")->text()));

        const auto before = Card::digestsUnder(m_card);
        QSignalSpy imported(m_dialog.get(), &LuImportDialog::imported);
        runToTheEnd();
        QCOMPARE(m_dialog->outcome(), english("导入完成：每个文件都已在存档中校验。"));
        QCOMPARE(imported.count(), 1);
        QCOMPARE(imported.at(0).at(0).toString(), m_archive);
        QCOMPARE(Card::digestsUnder(m_card), before);
        const QStringList archived = Card::filesUnder(m_archive);
        for (const char *path : kCard) {
            const QString name = QFileInfo(QLatin1String(path)).fileName();
            QStringList found;
            for (const QString &f : archived)
                if (QFileInfo(f).fileName() == name)
                    found << f;
            QCOMPARE(found.size(), 1);
            QCOMPARE(Card::sha256(m_archive + QLatin1Char('/') + found.first()),
                     before.value(QLatin1String(path)));
        }
        QVERIFY(Card::temporariesUnder(m_archive).isEmpty());
        const QStringList summary = m_dialog->summaryText().split(QLatin1Char('\n'));
        QCOMPARE(summary.size(), 3);
        QVERIFY2(summary.at(0).startsWith(english("已复制：%1（%2）").arg(4).arg(QString()).chopped(1)),
                 qPrintable(summary.at(0)));
        QCOMPARE(summary.at(1), english("已在存档中：%1").arg(0));
        QCOMPARE(summary.at(2), english("受保护（事件、锁定）：%1").arg(1));
        QVERIFY(!label("label_detail")->isVisible());
        QCOMPARE(button("pushButton_cancel")->text(), lifeCycle("关闭"));

        runToTheEnd();
        QCOMPARE(m_dialog->outcome(), english("导入完成：每个文件都已在存档中校验。"));
        QCOMPARE(m_dialog->summaryText().split(QLatin1Char('\n')).mid(1, 1),
                 QStringList{english("已在存档中：%1").arg(4)});
        QCOMPARE(imported.count(), 2);
        QCOMPARE(Card::filesUnder(m_archive), archived);
    }

    // A card a computer was plugged into, with the camera's photos and its
    // own files: the photos and files come home and are counted; what the
    // computer left stays, counted in the user's words and named with why.
    void countsPhotosAndSaysWhatStayed()
    {
        QVERIFY(Card::write(m_card, QStringLiteral("DCIM/Photo/2026_0301_080030_004A.JPG"), Card::randomBytes(3000, 7)));
        QVERIFY(Card::write(m_card, QStringLiteral("SYSTEM/gps_log.txt"), "$GPRMC,..."));
        QVERIFY(Card::write(m_card, QStringLiteral(".Trashes/501/old.MP4"), Card::randomBytes(100, 8)));
        QVERIFY(Card::write(m_card, QStringLiteral("DCIM/Normal/._2026_0301_080000_001A.MP4"), "metadata"));
        chooseCardAndArchive();
        runToTheEnd();
        QCOMPARE(m_dialog->outcome(), english("导入完成：每个文件都已在存档中校验。"));
        const QStringList summary = m_dialog->summaryText().split(QLatin1Char('\n'));
        QVERIFY2(summary.contains(english("其中照片：%1").arg(1)), qPrintable(summary.join(QLatin1Char('|'))));
        QVERIFY(summary.contains(english("其中相机的其他文件：%1").arg(1)));
        QVERIFY(summary.contains(english("电脑留在存储卡上的文件，未导入：%1").arg(2)));
        QVERIFY(label("label_detail")->isVisible());
        const QString detail = label("label_detail")->text().remove(QChar(0x200b));
        QVERIFY2(detail.contains(QStringLiteral(".Trashes: a desktop's trash")) &&
                     detail.contains(QStringLiteral("._2026_0301_080000_001A.MP4: a desktop's file metadata")),
                 qPrintable(detail));
        const QStringList archived = Card::filesUnder(m_archive);
        QCOMPARE(archived.filter(QStringLiteral("2026_0301_080030_004A.JPG")).size(), 1);
        QCOMPARE(archived.filter(QStringLiteral("gps_log.txt")).size(), 1);
        QCOMPARE(archived.filter(QStringLiteral("old.MP4")).size(), 0);
    }

    // Off in every new dialog; ticked, what was verified leaves the card.
    void deletesFromTheCardOnlyWhenTicked()
    {
        chooseCardAndArchive();
        QVERIFY(!box()->isChecked());
        box()->setChecked(true);
        runToTheEnd();
        QCOMPARE(m_dialog->outcome(), english("导入完成：每个文件都已在存档中校验。"));
        QVERIFY(m_dialog->summaryText().contains(english("已从存储卡删除：%1").arg(4)));
        QCOMPARE(Card::filesUnder(m_card), QStringList());
        QCOMPARE(Card::filesUnder(m_archive).filter(QStringLiteral(".MP4")).size(), int(std::size(kCard)));

        LuImportDialog again;
        QVERIFY(!again.findChild<QCheckBox *>(QStringLiteral("checkBox_deleteVerified"))->isChecked());
    }

    // A recording a prune let go, the card imported again with deletion
    // ticked: it stays on the card, counted in the user's words; the rest
    // leaves the card.
    void letGoStaysOnTheCard()
    {
        chooseCardAndArchive();
        runToTheEnd();
        const QStringList archived = Card::filesUnder(m_archive).filter(QFileInfo(QLatin1String(kCard[0])).fileName());
        QCOMPARE(archived.size(), 1);
        QVERIFY(Card::letGo(m_archive, archived.first()));
        box()->setChecked(true);
        runToTheEnd();
        QCOMPARE(m_dialog->outcome(), english("导入完成：其余文件都已在存档中校验；曾被清理移出存档的文件仍留在存储卡上。"));
        const QStringList summary = m_dialog->summaryText().split(QLatin1Char('\n'));
        QVERIFY2(summary.contains(english("曾被清理移出存档，留在存储卡上，未再复制：%1").arg(1)),
                 qPrintable(summary.join(QLatin1Char('|'))));
        QCOMPARE(Card::filesUnder(m_card), QStringList{QLatin1String(kCard[0])});
        QVERIFY(!QFileInfo::exists(m_archive + QLatin1Char('/') + archived.first()));
    }

    // Mounted volumes by name, size and place; a refresh finds a card put
    // in since, and keeps the folder chosen by hand.
    void listsTheMountedVolumes()
    {
        QVector<Volume> mounted{volume(QStringLiteral("/media/u/CAM"), QStringLiteral("CAM"), 32000000000LL)};
        m_dialog->setVolumeLister([&mounted] { return mounted; });
        QComboBox *source = box<QComboBox>("comboBox_source");
        QCOMPARE(source->count(), 2);
        QVERIFY(source->itemText(0).startsWith(QStringLiteral("CAM (")));
        QVERIFY(source->itemText(0).endsWith(QStringLiteral(") — /media/u/CAM")));
        QCOMPARE(source->itemText(1), english("选择文件夹…"));
        QCOMPARE(m_dialog->source(), QStringLiteral("/media/u/CAM"));
        QVERIFY(!label("label_noVolume")->isVisible());

        emit source->activated(source->count() - 1);
        QCOMPARE(m_dialog->source(), m_card);
        mounted << volume(QStringLiteral("/media/u/SD2"), QStringLiteral("SD2"), 64000000000LL);
        button("pushButton_refresh")->click();
        QCOMPARE(source->count(), 4);
        QCOMPARE(source->itemData(1).toString(), QStringLiteral("/media/u/SD2"));
        QCOMPARE(m_dialog->source(), m_card);

        // A folder dialog closed without a choice leaves the source as it was.
        m_dialog->setChoosers([](QWidget *, const QString &, const QString &) { return QString(); },
                              [](QWidget *, const QString &, const QString &) { return QString(); });
        source->setCurrentIndex(1);
        emit source->activated(1);
        source->setCurrentIndex(source->count() - 1);
        emit source->activated(source->count() - 1);
        QCOMPARE(m_dialog->source(), QStringLiteral("/media/u/SD2"));
        mounted.clear();
        button("pushButton_refresh")->click();
        QCOMPARE(m_dialog->source(), m_card);
        QVERIFY(!label("label_noVolume")->isVisible());
    }

    // The camera's folder named for a person: by the card's label, or by
    // the name typed in, which is remembered for the card; a name that can
    // name no folder is refused before anything is copied.
    void namesTheCameraFolder()
    {
        Volume card = volume(m_card, QStringLiteral("DASHCAM"), 32000000000LL);
        card.label = QStringLiteral("DASHCAM");
        card.uuid = QStringLiteral("1234-ABCD");
        m_dialog->setVolumeLister([card] { return QVector<Volume>{card}; });
        QCOMPARE(m_dialog->source(), m_card);
        button("pushButton_changeArchive")->click();
        runToTheEnd();
        QCOMPARE(QDir(m_archive).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("DASHCAM")});
        QVERIFY2(m_dialog->summaryText().split(QLatin1Char('\n')).contains(english("相机文件夹：%1").arg(QStringLiteral("DASHCAM"))),
                 qPrintable(m_dialog->summaryText()));

        // Another card, no label: named by hand, once.
        const QString other = m_dir->filePath(QStringLiteral("other"));
        QVERIFY(Card::write(other, QStringLiteral("DCIM/2026_0302_090000_001A.MP4"), Card::randomBytes(5000, 9)));
        Volume unnamed = volume(other, QStringLiteral("5F3A-09BC"), 8000000000LL);
        unnamed.uuid = QStringLiteral("5F3A-09BC");
        m_dialog->setVolumeLister([card, unnamed] { return QVector<Volume>{unnamed, card}; });
        QCOMPARE(m_dialog->source(), m_card);
        QComboBox *source = box<QComboBox>("comboBox_source");
        source->setCurrentIndex(source->findData(other));
        emit source->activated(source->currentIndex());
        QLineEdit *name = m_dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_camera"));
        QVERIFY(name && name->isEnabled());
        name->setText(QStringLiteral(" ... "));
        button("pushButton_start")->click();
        QVERIFY(!m_dialog->isRunning());
        QCOMPARE(label("label_status")->text(),
                 english("“%1”不能用作文件夹的名称，请换一个相机名称。").arg(QStringLiteral("...")));
        name->setText(QStringLiteral("Family car"));
        runToTheEnd();
        QVERIFY(QFileInfo::exists(m_archive + QStringLiteral("/Family car/2026/03/02/2026_0302_090000_001A.MP4")));
        // Remembered: the next import of that card, named by nobody, goes there.
        QVERIFY(Card::write(other, QStringLiteral("DCIM/2026_0302_090100_002A.MP4"), Card::randomBytes(5000, 10)));
        name->clear();
        runToTheEnd();
        QVERIFY(QFileInfo::exists(m_archive + QStringLiteral("/Family car/2026/03/02/2026_0302_090100_002A.MP4")));
        QCOMPARE(QDir(m_archive).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("DASHCAM"), QStringLiteral("Family car")}));
    }

    // Sizes in decimal megabytes and gigabytes, as the command line and the
    // rates count them.
    void sizesInDecimalUnits_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a card the command line calls 923 MB") << qint64(922640000) << "922.6 MB";
        QTest::newRow("a 32 GB card") << qint64(32000000000) << "32.0 GB";
    }
    void sizesInDecimalUnits()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, shown);
        m_dialog->setVolumeLister([bytes] { return QVector<Volume>{volume(QStringLiteral("/media/u/CAM"), QStringLiteral("CAM"), bytes)}; });
        const QString text = box<QComboBox>("comboBox_source")->itemText(0);
        QVERIFY2(text.contains(QStringLiteral("(%1)").arg(shown)), qPrintable(text));
    }

    // Stopped by Cancel, the dialog stays and says so; closed, it waits for
    // the worker and goes. Either way nothing half-written stays and what
    // was verified is kept.
    void stopsDuringAnImport_data()
    {
        QTest::addColumn<bool>("byClosing");
        QTest::newRow("Cancel") << false;
        QTest::newRow("closing the dialog") << true;
    }

    void stopsDuringAnImport()
    {
        QFETCH(bool, byClosing);
        constexpr int kFiles = 60;
        for (int i = 0; i < kFiles; ++i)
            QVERIFY(Card::write(m_card, QStringLiteral("DCIM/Normal/2026_0302_09%1_010A.MP4").arg(i, 4, 10, QLatin1Char('0')),
                                Card::randomBytes(50000, quint32(100 + i))));
        auto written = std::make_shared<std::atomic_int>(0);
        m_dialog->setJobSetup([written](LuArchiveImport &job) {
            job.setAfterWrite([written](const QString &) {
                ++*written;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            });
        });
        chooseCardAndArchive();
        QSignalSpy imported(m_dialog.get(), &LuImportDialog::imported);
        button("pushButton_start")->click();
        QVERIFY(m_dialog->isRunning());
        QCOMPARE(button("pushButton_cancel")->text(), lifeCycle("取消"));
        QVERIFY(!button("pushButton_start")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(*written >= 3, kWait);
        if (byClosing) {
            m_dialog->close();
            QVERIFY(!m_dialog->isRunning());
            QVERIFY(!m_dialog->isVisible());
        } else {
            button("pushButton_cancel")->click();
            QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->isRunning(), kWait);
            QVERIFY(m_dialog->isVisible());
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_dialog->outcome(), english("导入已取消。已校验的文件留在存档中，下次导入会复制其余文件。"),
                                  kWait);
        QVERIFY(*written < kFiles + int(std::size(kCard)));
        QVERIFY(Card::temporariesUnder(m_archive).isEmpty());
        int recordings = 0;
        for (const QString &f : Card::filesUnder(m_archive))
            recordings += f.endsWith(QLatin1String(".MP4"));
        QVERIFY(recordings < kFiles + int(std::size(kCard)));
        const bool someKept = recordings > 0;
        QCOMPARE(imported.count(), someKept ? 1 : 0);
        if (!byClosing)
            QCOMPARE(button("pushButton_cancel")->text(), lifeCycle("关闭"));
    }

    // The ends that are not success in the dialog's own words; the
    // import's own sentence as detail; nothing to reindex.
    void failuresAreSaid_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("said");
        QTest::newRow("archive disk short") << "space" << english("存档磁盘空间不足，未复制任何文件。请释放空间或选择其他存档文件夹。");
        QTest::newRow("card gone before Start") << "gone" << english("找不到来源。请插入存储卡后点“刷新”，或选择其他文件夹。");
    }

    void failuresAreSaid()
    {
        QFETCH(QString, problem);
        QFETCH(QString, said);
        if (problem == QLatin1String("space"))
            m_dialog->setJobSetup([](LuArchiveImport &job) { job.setFreeSpace([](const QString &) { return 1000; }); });
        chooseCardAndArchive();
        if (problem == QLatin1String("gone"))
            QVERIFY(QDir(m_card).removeRecursively());
        QSignalSpy imported(m_dialog.get(), &LuImportDialog::imported);
        runToTheEnd();
        QCOMPARE(m_dialog->outcome(), said);
        QVERIFY(label("label_detail")->isVisible());
        QVERIFY(!label("label_detail")->text().isEmpty());
        QCOMPARE(imported.count(), 0);
        QVERIFY(Card::filesUnder(m_archive).filter(QStringLiteral(".MP4")).isEmpty());
        QVERIFY(button("pushButton_start")->isEnabled());
    }

private:
    void chooseCardAndArchive()
    {
        QComboBox *source = box<QComboBox>("comboBox_source");
        source->setCurrentIndex(source->count() - 1);
        emit source->activated(source->count() - 1);
        QCOMPARE(m_dialog->source(), m_card);
        button("pushButton_changeArchive")->click();
        QCOMPARE(m_dialog->archive(), m_archive);
    }

    void runToTheEnd()
    {
        button("pushButton_start")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->isRunning() && !m_dialog->outcome().isEmpty(), kWait);
    }

    template <typename T = QCheckBox>
    T *box(const char *name = "checkBox_deleteVerified") const
    {
        return m_dialog->findChild<T *>(QLatin1String(name));
    }
    QLabel *label(const char *name) const { return m_dialog->findChild<QLabel *>(QLatin1String(name)); }
    QPushButton *button(const char *name) const { return m_dialog->findChild<QPushButton *>(QLatin1String(name)); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LuImportDialog> m_dialog;
    QString m_card;
    QString m_archive;
};

QTEST_MAIN(tst_LuImportDialog)
#include "tst_LuImportDialog.moc"
