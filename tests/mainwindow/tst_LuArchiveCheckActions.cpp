// The window's side of the archive's check: "Check the archive…" runs off
// the window's thread and says what it found, a check stopped there goes
// on with the next one, what it found marks the library's drives, and a
// recording it found damaged is used only once the user says so.
#include "LuArchiveCheckActions.h"

#include "CheckFixture.h"
#include "HWDefaultSettings.h"
#include "LuArchiveCheckDialog.h"
#include "LuArchiveImport.h"
#include "LuLibraryView.h"
#include "LuRecordingName.h"
#include "QuietLog.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>
#include <QtTest>

namespace {
constexpr int kWait = 30000;
constexpr int kFiles = 8; // four moments, front and rear, a minute apart from 10:00
const QString kCamera = QStringLiteral("yyyy_MMdd_HHmmss_MP4");

// The card's files imported into a new archive, which becomes the settings'.
QString importedArchive(const QString &dir)
{
    const QString card = dir + QStringLiteral("/card");
    const QString archive = dir + QStringLiteral("/archive");
    if (!CheckFixture::makeCard(card, kFiles, 300 * 1000))
        return QString();
    LuArchiveImport::Request request;
    request.sources = QStringList{card};
    request.archive = archive;
    LuArchiveImport job(request);
    job.run();
    if (job.status() != LuArchiveImport::Ok)
        return QString();
    HWDefaultSettings::instance()->setArchiveDir(archive);
    return archive;
}

qint64 at(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2024, 1, 31), QTime(hour, minute, second), Qt::UTC).toSecsSinceEpoch();
}

// Drives as the library lists them: the archive's camera at 10:00-10:01:30
// (its first two moments) and 10:02-10:04 (the next two), and another
// camera at the same time.
QVector<LuCatalogQuery::Day> days()
{
    LuCatalogQuery::Day day;
    day.date = QDate(2024, 1, 31);
    const struct {
        qint64 id;
        QString camera;
        qint64 start, end;
    } drives[] = {{3, QStringLiteral("Other"), at(10, 0), at(10, 4)},
                  {2, kCamera, at(10, 2), at(10, 4)},
                  {1, kCamera, at(10, 0), at(10, 1, 30)}};
    for (const auto &d : drives) {
        LuCatalogQuery::Drive drive;
        drive.tripId = d.id;
        drive.camera = d.camera;
        drive.startLocal = d.start;
        drive.endLocal = d.end;
        drive.duration = double(d.end - d.start);
        day.drives << drive;
    }
    return {day};
}

// The camera column of each drive, by trip.
QMap<qint64, QString> cameraTexts(LuLibraryView &view)
{
    QMap<qint64, QString> texts;
    auto *tree = view.findChild<QTreeWidget *>();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j) {
            QTreeWidgetItem *row = tree->topLevelItem(i)->child(j);
            texts.insert(row->data(0, Qt::UserRole).toLongLong(), row->text(LuLibraryView::CameraColumn));
        }
    return texts;
}
}

class tst_LuArchiveCheckActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QuietLog::install(); }

    // A damaged file and a missing one: the dialog checks as it opens,
    // lists both, and their drives are marked in the library, the other
    // camera's drive not.
    void checkedFromTheDialogAndMarkedOnTheDrives()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString archive = importedArchive(dir.path());
        QVERIFY(!archive.isEmpty());
        const QString damaged = CheckFixture::apply(CheckFixture::ByteChanged, archive, 1, kFiles);
        const QString missing = CheckFixture::apply(CheckFixture::Deleted, archive, 4, kFiles);

        QWidget window;
        window.show();
        LuLibraryView view;
        view.showDays(days());
        LuArchiveCheckActions actions(&window);
        connect(&actions, &LuArchiveCheckActions::marksChanged, &view, &LuLibraryView::setCheckMarks);
        actions.openDialog();
        QPointer<LuArchiveCheckDialog> dialog = actions.dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), &window);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->outcome().isEmpty(), kWait);
        QCOMPARE(dialog->summary().damaged, 1);
        QCOMPARE(dialog->summary().missing, 1);
        QCOMPARE(dialog->summary().ok, kFiles - 2);
        QCOMPARE(dialog->problems().size(), 2);
        const QString list = dialog->findChild<QPlainTextEdit *>(QStringLiteral("textEdit_problems"))->toPlainText();
        QVERIFY2(list.contains(QFileInfo(damaged).fileName()) && list.contains(QFileInfo(missing).fileName()),
                 qPrintable(list));
        QVERIFY(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_again"))->isVisible());

        QTRY_COMPARE_WITH_TIMEOUT(actions.marks().size(), 2, kWait);
        const QString marked = LuLibraryView::tr("%1 · 有文件损坏或丢失");
        const QMap<qint64, QString> texts = cameraTexts(view);
        QCOMPARE(texts.value(1), marked.arg(LuLibraryView::cameraText(kCamera)));
        QCOMPARE(texts.value(2), marked.arg(LuLibraryView::cameraText(kCamera)));
        QCOMPARE(texts.value(3), QStringLiteral("Other"));

        // No mark left once the library is told of none.
        view.setCheckMarks({});
        QCOMPARE(cameraTexts(view).value(1), LuLibraryView::cameraText(kCamera));

        QTest::keyClick(dialog.data(), Qt::Key_Escape);
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(actions.dialog(), nullptr);
    }

    // Stopped in the dialog, the check is gone on with by the next one,
    // which reads only the rest and reports the whole archive.
    void stoppedInTheDialogGoesOnNextTime()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString archive = importedArchive(dir.path());
        QVERIFY(!archive.isEmpty());
        QWidget window;
        LuArchiveCheckActions actions(&window);
        int checks = 0;
        actions.setDialogSetup([&](LuArchiveCheckDialog *dialog) {
            dialog->setJobSetup([&](LuArchiveCheck &job) {
                if (++checks > 1)
                    return;
                auto reported = std::make_shared<int>(0);
                connect(
                    &job, &LuArchiveCheck::fileDone, &job,
                    [&job, reported](const LuArchiveCheck::FileReport &) {
                        if (++*reported == 3)
                            job.cancel();
                    },
                    Qt::DirectConnection);
            });
        });
        actions.openDialog();
        LuArchiveCheckDialog *dialog = actions.dialog();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->outcome().isEmpty(), kWait);
        QCOMPARE(dialog->outcome(), LuArchiveCheckDialog::tr("检查已停止。下次检查会从这里继续。"));
        QCOMPARE(dialog->summary().files, 3);
        auto *again = dialog->findChild<QPushButton *>(QStringLiteral("pushButton_again"));
        QCOMPARE(again->text(), LuArchiveCheckDialog::tr("继续检查"));

        again->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isRunning() && !dialog->outcome().isEmpty(), kWait);
        QCOMPARE(checks, 2);
        QCOMPARE(dialog->summary().files, kFiles);
        QCOMPARE(dialog->summary().resumed, 3);
        QCOMPARE(dialog->summary().bytesRead, qint64(kFiles - 3) * 300 * 1000);
        QCOMPARE(again->text(), LuArchiveCheckDialog::tr("再次检查"));
    }

    // Only a file the last check found damaged is asked about, once for
    // playing and once for exporting, as long as the user goes on; a "no"
    // is asked again next time.
    void damagedFilesAreAskedAboutOncePerUse()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString archive = importedArchive(dir.path());
        QVERIFY(!archive.isEmpty());
        const QString damaged =
            archive + QLatin1Char('/') + CheckFixture::apply(CheckFixture::Truncated, archive, 2, kFiles);
        QWidget window;
        LuArchiveCheckActions actions(&window);
        QStringList asked;
        bool answer = false;
        actions.setAsker([&](QWidget *parent, const QString &text, const QString &proceed) {
            [&] { QCOMPARE(parent, &window); }();
            asked << text + QLatin1Char('|') + proceed;
            return answer;
        });
        const QString intact = archive + QLatin1Char('/') + CheckFixture::archivedName(3);
        // Nothing checked yet: nothing to ask.
        QVERIFY(actions.confirmUse({damaged, intact}, LuArchiveCheckActions::Play));

        LuArchiveCheck job({archive, {}, false, {}});
        job.run();
        QSignalSpy marks(&actions, &LuArchiveCheckActions::marksChanged);
        actions.readMarks();
        QVERIFY(marks.wait(kWait));
        QCOMPARE(actions.damagedAmong({damaged, intact}), QStringList{damaged});

        QVERIFY(actions.confirmUse({intact}, LuArchiveCheckActions::Play));
        QVERIFY(asked.isEmpty());
        QVERIFY(!actions.confirmUse({intact, damaged}, LuArchiveCheckActions::Play));
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.last().contains(QFileInfo(damaged).fileName()));
        QVERIFY(!asked.last().contains(QFileInfo(intact).fileName()));
        QVERIFY(asked.last().endsWith(LuArchiveCheckActions::tr("仍要播放")));
        answer = true;
        QVERIFY(actions.confirmUse({damaged}, LuArchiveCheckActions::Play));
        QVERIFY(actions.confirmUse({damaged}, LuArchiveCheckActions::Play));
        QCOMPARE(asked.size(), 2);
        answer = false;
        QVERIFY(!actions.confirmUse({damaged}, LuArchiveCheckActions::Export));
        QCOMPARE(asked.size(), 3);
        QVERIFY(asked.last().endsWith(LuArchiveCheckActions::tr("仍要导出")));
    }
};

QTEST_MAIN(tst_LuArchiveCheckActions)
#include "tst_LuArchiveCheckActions.moc"
