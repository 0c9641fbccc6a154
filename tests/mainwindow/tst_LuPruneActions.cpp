// Old drives let go by the rule of the settings, from the window: a rule
// chosen in the settings is first tried (a dry run, nothing moved, nothing
// stored) and said; Apply stores it and lets exactly the drives tried go
// to the desktop's trash, never a protected drive or one with an event;
// Cancel keeps the rule that was; the rule runs again after an import.
#include "LuPruneActions.h"

#include "CatalogArchive.h"
#include "HWDefaultSettings.h"
#include "LuArchiveRules.h"
#include "LuCatalogDatabase.h"
#include "LuImportLog.h"
#include "LuRecordingFolder.h"
#include "QuietLog.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {
// Seconds since the epoch at 08:00 UTC on the given day, used as a drive's start time.
qint64 dayStart(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(8, 0), Qt::UTC).toSecsSinceEpoch();
}

// Trashed files are expected here, under the test's XDG data home, by bare file name.
QString trashFiles()
{
    return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Trash/files");
}
}

// Each test starts from the five drives built in init, and Which indexes them in the order they
// are added.
class tst_LuPruneActions : public QObject
{
    Q_OBJECT

    enum Which { Oldest, Protected, WithEvent, Old, Recent };
    // init replaces the directory and the builder for every test, so each test gets a fresh
    // archive and library.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CatalogArchive::Builder> m_archive;
    QString m_root;
    QString m_library;

    QStringList filesOf(int which) const
    {
        QStringList files;
        for (const CatalogArchive::File &f : m_archive->drives().at(which).files)
            files << f.relative;
        return files;
    }
    // True only if every file of the drive still exists under the archive root.
    bool there(int which) const
    {
        for (const QString &f : filesOf(which))
            if (!QFileInfo::exists(m_root + QLatin1Char('/') + f))
                return false;
        return true;
    }
    // Flattens and sorts the files of all drives in a result, so comparisons ignore drive order.
    QStringList filesTried(const LuCatalogPrune::Result &result) const
    {
        QStringList files;
        for (const LuCatalogPrune::Drive &d : result.drives)
            files += d.files;
        files.sort();
        return files;
    }

private slots:
    void initTestCase() { QuietLog::install(); }

    void init()
    {
        // Emptying the trash first stops files from an earlier test from passing the trash check.
        QDir(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Trash")).removeRecursively();
        m_dir.reset(new QTemporaryDir);
        m_root = m_dir->filePath(QStringLiteral("archive"));
        m_library = m_dir->filePath(QStringLiteral("library.sqlite"));
        m_archive.reset(new CatalogArchive::Builder(m_root, 11));
        const QString front = QStringLiteral("Front");
        m_archive->addDrive(front, dayStart(2026, 1, 5), 2, 48.1, 11.5, 10, 3600);
        // The second drive, given Event, is expected to survive as protected. The third carries a
        // braking entry, the fourth is plain and old, and the fifth is recent.
        m_archive->addDrive(front, dayStart(2026, 1, 6), 2, 48.1, 11.5, 10, 3600, {}, QStringLiteral("Event"));
        m_archive->addDrive(front, dayStart(2026, 1, 7), 2, 48.1, 11.5, 10, 3600, {QString(), QStringLiteral("braking")});
        m_archive->addDrive(front, dayStart(2026, 1, 9), 2, 48.1, 11.5, 10, 3600);
        const QDateTime now = QDateTime::currentDateTime();
        // Yesterday in local wall-clock seconds (UTC seconds plus the zone offset), rounded down
        // to a whole minute when added. A day old, it lies inside the 30-day rule tried below.
        const qint64 yesterday = now.toSecsSinceEpoch() + now.offsetFromUtc() - 86400;
        m_archive->addDrive(front, yesterday - yesterday % 60, 2, 48.1, 11.5, 10, 3600);
        // The import's record of every file, as an import wrote it.
        LuImportLog log(m_root);
        for (const QString &path : LuRecordingFolder::files(m_root)) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            LuImportLog::Entry e;
            e.path = QDir(m_root).relativeFilePath(path);
            e.size = f.size();
            e.mtimeMs = QFileInfo(path).lastModified().toMSecsSinceEpoch();
            e.sha256 = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
            // Only paths with an /Event/ folder are marked protected in the log.
            e.isProtected = e.path.contains(QLatin1String("/Event/"));
            e.source = QStringLiteral("DCIM/") + QFileInfo(path).fileName();
            e.imported = QDateTime::currentDateTimeUtc();
            QVERIFY(log.append(e));
        }
        HWDefaultSettings::instance()->setArchiveDir(m_root);
        // Rule arguments are days, then bytes; both zero is the keep-everything state that the
        // combo shows as index 0.
        HWDefaultSettings::instance()->setPruneRule(0, 0);
    }

    // Tried, said, applied: what goes is what the trial said, to the trash.
    void ruleTriedThenApplied()
    {
        // The library and archive paths are passed as functions that return this test's paths.
        LuPruneActions prune([this] { return m_library; }, [this] { return m_root; });
        LuArchiveRules rules;
        // The wiring: the settings page asks for trials, shows their results, and a stored rule
        // triggers apply.
        connect(&rules, &LuArchiveRules::trialWanted, &prune, &LuPruneActions::tryRule);
        connect(&prune, &LuPruneActions::tried, &rules, &LuArchiveRules::showTrial);
        connect(&rules, &LuArchiveRules::ruleChanged, &prune, &LuPruneActions::apply);
        QSignalSpy tried(&prune, &LuPruneActions::tried);
        QSignalSpy applied(&prune, &LuPruneActions::applied);
        QSignalSpy said(&prune, &LuPruneActions::said);

        auto *kind = rules.findChild<QComboBox *>(QStringLiteral("comboBox_prune"));
        auto *days = rules.findChild<QSpinBox *>(QStringLiteral("spinBox_pruneDays"));
        auto *trial = rules.findChild<QLabel *>(QStringLiteral("label_pruneTrial"));
        auto *apply = rules.findChild<QPushButton *>(QStringLiteral("pushButton_pruneApply"));
        QCOMPARE(kind->currentIndex(), 0);
        kind->setCurrentIndex(1);
        days->setValue(30);
        QTRY_COMPARE_WITH_TIMEOUT(tried.count(), 1, 20000);
        // Choosing kind 1 with 30 days gives one trial, which carries 30 first and the dry-run
        // result third.
        QCOMPARE(tried.at(0).at(0).toInt(), 30);
        const auto dry = tried.at(0).at(2).value<LuCatalogPrune::Result>();
        QVERIFY2(dry.ok, qPrintable(dry.error));
        // Only Oldest and Old are past 30 days; Protected, WithEvent and Recent must stay.
        QStringList expected = filesOf(Oldest) + filesOf(Old);
        expected.sort();
        QCOMPARE(filesTried(dry), expected);
        QTRY_VERIFY(trial->text().contains(QStringLiteral("现在有 2 个行程")));
        // Tried only: nothing moved, nothing stored.
        QVERIFY(there(Oldest) && there(Old));
        // Days still at 0 proves that the trial stored nothing.
        QCOMPARE(HWDefaultSettings::instance()->pruneKeepDays(), 0);
        QVERIFY(!apply->isHidden() && apply->isEnabled());

        apply->click();
        // Apply stores the rule at once, while the prune itself finishes later and is polled for.
        QCOMPARE(HWDefaultSettings::instance()->pruneKeepDays(), 30);
        QTRY_COMPARE_WITH_TIMEOUT(applied.count(), 1, 20000);
        const auto done = applied.at(0).at(0).value<LuCatalogPrune::Result>();
        QVERIFY2(done.ok, qPrintable(done.error));
        QCOMPARE(filesTried(done), expected);
        QVERIFY(!there(Oldest) && !there(Old));
        QVERIFY(there(Protected) && there(WithEvent) && there(Recent));
        // Each pruned file must now be in the trash under its file name alone.
        for (const QString &f : expected)
            QVERIFY2(QFileInfo::exists(trashFiles() + QLatin1Char('/') + QFileInfo(f).fileName()), qPrintable(f));
        QCOMPARE(said.count(), 1);
        // One notice, with its second argument false, counting the 2 old drives.
        QVERIFY(!said.at(0).at(1).toBool());
        QVERIFY(said.at(0).at(0).toString().contains(QStringLiteral("2 个旧行程")));

        // Run again (after the next import): nothing more to let go, and
        // nothing said.
        prune.apply();
        QTRY_COMPARE_WITH_TIMEOUT(applied.count(), 2, 20000);
        // A second run finds nothing and sends no new notice, so said stays at 1.
        QVERIFY(applied.at(1).at(0).value<LuCatalogPrune::Result>().drives.isEmpty());
        QCOMPARE(said.count(), 1);
        QVERIFY(there(Protected) && there(WithEvent) && there(Recent));
    }

    // Cancel goes back to the rule stored; keeping every drive takes at
    // once; without a rule, nothing runs.
    void cancelledAndOff()
    {
        // A stored size rule of 40000000000 bytes and no days, which the combo shows as index 2.
        HWDefaultSettings::instance()->setPruneRule(0, 40000000000LL);
        LuPruneActions prune([this] { return m_library; }, [this] { return m_root; });
        LuArchiveRules rules;
        connect(&rules, &LuArchiveRules::trialWanted, &prune, &LuPruneActions::tryRule);
        connect(&prune, &LuPruneActions::tried, &rules, &LuArchiveRules::showTrial);
        QSignalSpy tried(&prune, &LuPruneActions::tried);
        QSignalSpy changed(&rules, &LuArchiveRules::ruleChanged);
        auto *kind = rules.findChild<QComboBox *>(QStringLiteral("comboBox_prune"));
        QCOMPARE(kind->currentIndex(), 2);
        kind->setCurrentIndex(1);
        QTRY_COMPARE_WITH_TIMEOUT(tried.count(), 1, 20000);
        // Cancel after a trial restores index 2 and leaves both stored limits and ruleChanged
        // untouched.
        rules.findChild<QPushButton *>(QStringLiteral("pushButton_pruneCancel"))->click();
        QCOMPARE(kind->currentIndex(), 2);
        QCOMPARE(HWDefaultSettings::instance()->pruneKeepBytes(), 40000000000LL);
        QCOMPARE(HWDefaultSettings::instance()->pruneKeepDays(), 0);
        QVERIFY(changed.isEmpty());

        // Index 0 is stored at once, with no trial or Apply: one ruleChanged, and the byte limit
        // is reset to 0.
        kind->setCurrentIndex(0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(HWDefaultSettings::instance()->pruneKeepBytes(), 0);
        QSignalSpy applied(&prune, &LuPruneActions::applied);
        prune.apply();
        QTest::qWait(200);
        // With no rule, apply emits nothing, is not running after 200 ms, and moves no files.
        QVERIFY(applied.isEmpty() && !prune.running());
        QVERIFY(there(Oldest) && there(Old));
    }
};

QTEST_MAIN(tst_LuPruneActions)
#include "tst_LuPruneActions.moc"
