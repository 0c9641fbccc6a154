// The window's side of the import: one dialog at a time over the window,
// what it imported passed on to whoever reindexes, and a dialog closed in
// any way gone, so that the next one looks at the volumes afresh.
#include "LuImportActions.h"

#include "CardFixture.h"
#include "HWDefaultSettings.h"
#include "LuImportDialog.h"
#include "QuietLog.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

// Runs the whole dialog lifecycle in one slot, because the second half needs the dialog that the
// first half imported with and then closed.
class tst_LuImportActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QuietLog::install(); }

    void oneDialogOverTheWindowAndItsImportPassedOn()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString card = dir.filePath(QStringLiteral("card"));
        const QString archive = dir.filePath(QStringLiteral("archive"));
        QVERIFY(Card::write(card, QStringLiteral("DCIM/2026_0301_080000_001A.MP4"), Card::randomBytes(100000, 1)));
        // The dialog reads its archive from this setting, and the imported signal later reports
        // the same directory.
        HWDefaultSettings::instance()->setArchiveDir(archive);

        QWidget window;
        window.show();
        LuImportActions actions(&window);
        int setUp = 0;
        // The setup hook runs once for each dialog that is built, so setUp staying at 1 proves
        // that the second openDialog reused the open dialog.
        actions.setDialogSetup([&](LuImportDialog *dialog) {
            ++setUp;
            // With no volumes listed, the only source is the path that the first chooser returns,
            // which is the card.
            dialog->setVolumeLister([] { return QVector<LuRemovableVolumes::Volume>(); });
            dialog->setChoosers([card](QWidget *, const QString &, const QString &) { return card; },
                                [](QWidget *, const QString &, const QString &) { return QString(); });
        });
        QSignalSpy imported(&actions, &LuImportActions::imported);
        QCOMPARE(actions.dialog(), nullptr);
        actions.openDialog();
        QPointer<LuImportDialog> first = actions.dialog();
        QVERIFY(first);
        QVERIFY(first->isVisible());
        QCOMPARE(first->parentWidget(), &window);
        actions.openDialog();
        QCOMPARE(actions.dialog(), first.data());
        QCOMPARE(setUp, 1);

        QCOMPARE(first->archive(), archive);
        auto *source = first->findChild<QComboBox *>(QStringLiteral("comboBox_source"));
        // Activating the last source entry must leave the card path from the chooser as the
        // source.
        emit source->activated(source->count() - 1);
        QCOMPARE(first->source(), card);
        first->findChild<QPushButton *>(QStringLiteral("pushButton_start"))->click();
        // The import runs while the event loop turns, so the count is polled for up to 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(imported.count(), 1, 20000);
        QCOMPARE(imported.at(0).at(0).toString(), archive);
        QCOMPARE(Card::filesUnder(archive).filter(QStringLiteral(".MP4")).size(), 1);

        // Escape only hides a dialog: this one goes all the same.
        QTest::keyClick(first.data(), Qt::Key_Escape);
        // The QPointer goes null only when the dialog is deleted, so this shows it was destroyed
        // and not merely hidden.
        QTRY_VERIFY(first.isNull());
        QCOMPARE(actions.dialog(), nullptr);
        actions.openDialog();
        QVERIFY(actions.dialog());
        QCOMPARE(setUp, 2);
    }
};

QTEST_MAIN(tst_LuImportActions)
#include "tst_LuImportActions.moc"
