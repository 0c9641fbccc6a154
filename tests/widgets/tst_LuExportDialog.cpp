// The export dialog as a user meets it, with real exports of recordings made
// with ffmpeg and the program's own translations: what it says while the
// export runs and when it ends, the bar during the side-by-side film, a
// destination that cannot take an export said before Export is pressed,
// long paths kept whole inside the dialog, and Open folder after success.
#include "LuExportDialog.h"

#include "DraveloResources.h"
#include "ExportTestKit.h"
#include "QuietLog.h"
#include "Translation.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace ExportTestKit;

namespace {
const QDateTime kTripStart(QDate(2024, 3, 1), QTime(8, 15), Qt::UTC);
const QChar kBreak(0x200b);

// A film maker the test steers: it reports the share the test sets, and
// writes its film once the test sets 1 (or stops on cancel).
struct SteeredFilm {
    std::atomic<int> percent{0};
    std::atomic_bool called{false};

    LuEvidenceExport::FilmMaker maker()
    {
        return [this](const QVector<LuEvidenceExport::FilmChannel> &, const QString &output,
                      const std::atomic_bool *cancel, const LuEvidenceExport::FilmProgress &progress) {
            called = true;
            int told = -1;
            while (!*cancel) {
                const int now = percent;
                if (now != told)
                    progress(now / 100.0);
                told = now;
                if (now >= 100) {
                    QFile film(output);
                    return film.open(QIODevice::WriteOnly) && film.write("film") == 4 ? QString()
                                                                                        : film.errorString();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return QString();
        };
    }
};

// Receives the URLs that QDesktopServices would hand to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};

QString plain(const QLabel *label)
{
    return label->text().remove(kBreak);
}

// Whether all of a label's text can be seen: inside the dialog, inside the
// screen, and as high as its wrapped lines need.
bool showsWhole(const QLabel *label, const QWidget *dialog, QString *why)
{
    const QRect inDialog(label->mapTo(dialog, QPoint()), label->size());
    const QRect screen = dialog->screen()->availableGeometry();
    if (!dialog->rect().contains(inDialog))
        *why = QStringLiteral("label %1 outside the dialog %2").arg(label->objectName()).arg(dialog->width());
    else if (dialog->width() > screen.width())
        *why = QStringLiteral("dialog %1 wider than the screen %2").arg(dialog->width()).arg(screen.width());
    else if (label->height() < label->heightForWidth(label->width()))
        *why = QStringLiteral("label %1 is %2 high, its lines need %3")
                   .arg(label->objectName())
                   .arg(label->height())
                   .arg(label->heightForWidth(label->width()));
    else
        why->clear();
    return why->isEmpty();
}
}

class tst_LuExportDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_front, m_rear;
    // Outlives the dialog, whose job may still be making the film when a
    // test fails.
    std::unique_ptr<SteeredFilm> m_film;
    std::function<void(LuEvidenceExport::Request &)> m_change;
    std::unique_ptr<LuExportDialog> m_dialog;

    void setLanguage(int index)
    {
        loadTranslation(index);
        QCoreApplication::processEvents();
    }

    // The dialog as the window opens it, over two channels of two seconds.
    LuExportDialog *open(const QString &destination)
    {
        m_dialog.reset(new LuExportDialog(
            QStringLiteral("range"), destination, [this](const LuExportDialog::Choices &c) {
                LuEvidenceExport::Request r;
                r.channels = {{QStringLiteral("front"), m_front}, {QStringLiteral("rear"), m_rear}};
                r.from = 1;
                r.to = 3;
                r.destination = c.destination;
                r.includeVideo = c.channels || c.sideBySide;
                r.includeTrack = c.track;
                for (int s = 0; s < 4; ++s)
                    r.track.append({kTripStart.addSecs(s), 48.1 + s * 1e-4, 11.5, 40.0, 90.0});
                r.trackStartUtc = kTripStart;
                if (c.sideBySide)
                    r.sideBySide = m_film->maker();
                if (m_change)
                    m_change(r);
                return r;
            }));
        m_dialog->show();
        if (!QTest::qWaitForWindowExposed(m_dialog.get()))
            return nullptr;
        return m_dialog.get();
    }

    template <typename T>
    T *child(const char *name) const
    {
        return m_dialog->findChild<T *>(QLatin1String(name));
    }

    void startWithFilm(const QString &destination)
    {
        LuExportDialog::Choices c = m_dialog->choices();
        c.destination = destination;
        c.sideBySide = true;
        m_dialog->setChoices(c);
        QTest::mouseClick(child<QPushButton>("pushButton_start"), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QuietLog::install();
        initDraveloResources();
        QApplication::installTranslator(appTranslator());
        QVERIFY(m_dir.isValid());
        const QString card = m_dir.filePath(QStringLiteral("card"));
        QVERIFY(QDir().mkpath(card));
        m_front = QStringList{card + QStringLiteral("/2024_0301_081500_001A.MP4")};
        m_rear = QStringList{card + QStringLiteral("/2024_0301_081500_001B.MP4")};
        for (const QString &path : m_front + m_rear)
            QVERIFY(makeRecording(path, 4));
    }

    void init()
    {
        m_film.reset(new SteeredFilm);
        setLanguage(1);
    }

    void cleanup()
    {
        // A text whose place for a path or a number was left empty, as
        // the dialog last showed it.
        if (m_dialog) {
            static const QRegularExpression place(QStringLiteral("%L?\\d"));
            for (const QLabel *label : m_dialog->findChildren<QLabel *>())
                QVERIFY2(!label->text().contains(place), qPrintable(label->text()));
            for (const QPushButton *button : m_dialog->findChildren<QPushButton *>())
                QVERIFY2(!button->text().contains(place), qPrintable(button->text()));
        }
        m_dialog.reset();
        m_film.reset();
        m_change = nullptr;
    }

    // Made in every language: the film's step and a cancel, word for word
    // from the translation files; and a cancelled export leaves nothing.
    void saysTheStepAndACancelInTheUsersLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("film");
        QTest::addColumn<QString>("cancelling");
        QTest::addColumn<QString>("cancelled");
        QTest::newRow("Japanese") << 0 << "並べた映像を作成中" << "キャンセル中…" << "キャンセルしました";
        QTest::newRow("English") << 1 << "Making the side-by-side video" << "Cancelling…" << "Cancelled";
        QTest::newRow("Simplified Chinese") << 2 << "正在制作并排视频" << "正在取消…" << "已取消";
        QTest::newRow("Russian") << 3 << "Создание видео с камерами рядом" << "Отмена…" << "Отменено";
        QTest::newRow("Vietnamese") << 4 << "Đang tạo video ghép song song" << "Đang hủy…" << "Đã hủy";
    }

    void saysTheStepAndACancelInTheUsersLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, film);
        QFETCH(QString, cancelling);
        QFETCH(QString, cancelled);
        setLanguage(language);
        const QString folder = m_dir.filePath(QStringLiteral("cancelled-%1").arg(language));
        QVERIFY(open(folder));
        startWithFilm(folder);
        auto *status = child<QLabel>("label_status");
        QTRY_COMPARE_WITH_TIMEOUT(plain(status), film, 60000);

        auto *cancel = child<QPushButton>("pushButton_cancel");
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(plain(status), cancelling);
        QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->outcome().isEmpty(), 60000);
        QCOMPARE(m_dialog->outcome(), cancelled);
        QCOMPARE(plain(status), cancelled);
        QVERIFY(!m_dialog->succeeded());
        // Nothing to explain, nothing to open; the export may start again.
        QVERIFY(!child<QLabel>("label_detail")->isVisible());
        QVERIFY(!child<QPushButton>("pushButton_openFolder")->isVisible());
        QVERIFY(child<QPushButton>("pushButton_start")->isEnabled());
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(m_dialog->isVisible());
    }

    // The film's share of the bar fills while the film is made; 100 % comes
    // with the end, and Open folder hands the folder to the desktop.
    void theBarMovesDuringTheFilmAndOpenFolderFollowsSuccess()
    {
        const QString folder = m_dir.filePath(QStringLiteral("exported"));
        QVERIFY(open(folder));
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        auto *bar = child<QProgressBar>("progressBar_export");
        auto *openFolder = child<QPushButton>("pushButton_openFolder");
        QVERIFY(!openFolder->isVisible());
        startWithFilm(folder);
        QVERIFY(!openFolder->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(plain(child<QLabel>("label_status")), QStringLiteral("Making the side-by-side video"),
                                  60000);
        // The originals are hashed beside the film: the bar may creep on.
        const int atStart = bar->value();
        QVERIFY2(atStart > 0 && atStart < 700, qPrintable(QString::number(atStart)));
        m_film->percent = 50;
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > atStart + 100, 10000);
        // Half the film is no end: by the time the film tells of more, the
        // export still goes on.
        const int atHalf = bar->value();
        m_film->percent = 75;
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > atHalf, 10000);
        QVERIFY(m_dialog->outcome().isEmpty());
        QVERIFY2(bar->value() < 900, qPrintable(QString::number(bar->value())));

        m_film->percent = 100;
        QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->outcome().isEmpty(), 60000);
        QVERIFY2(m_dialog->succeeded(), qPrintable(m_dialog->outcome()));
        QCOMPARE(m_dialog->outcome(), QStringLiteral("Exported to %1").arg(folder));
        QCOMPARE(bar->value(), 1000);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/side-by-side.mp4")));
        QVERIFY(openFolder->isVisible());
        QCOMPARE(openFolder->text(), QStringLiteral("Open folder"));
        QTest::mouseClick(openFolder, Qt::LeftButton);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(folder)});
        // The folder holds the export now: another one would not go there,
        // without a warning under the line that says it succeeded.
        QVERIFY(!child<QPushButton>("pushButton_start")->isEnabled());
        QVERIFY(m_dialog->destinationProblem().contains(folder));
        QVERIFY(!child<QLabel>("label_destinationProblem")->isVisible());
        // Another folder that holds files is warned of as before.
        const QString other = m_dir.filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(other));
        QVERIFY(TestClips::writeText(other + QStringLiteral("/notes.txt"), "mine"));
        child<QLineEdit>("lineEdit_destination")->setText(other);
        QTRY_VERIFY(child<QLabel>("label_destinationProblem")->isVisible());
        QVERIFY(m_dialog->destinationProblem().contains(other));
        QVERIFY(!child<QPushButton>("pushButton_start")->isEnabled());
    }

    // A recording cut short by a power loss is passed over: the export
    // succeeds, and says which it skipped and where that is written down.
    void aSkippedRecordingIsSaidAfterSuccess()
    {
        const QString damaged = m_dir.filePath(QStringLiteral("card/2024_0301_081504_002A.MP4"));
        QVERIFY(TestClips::makeTruncatedCopy(m_front.first(), damaged));
        m_change = [&](LuEvidenceExport::Request &r) {
            r.channels[0].files << damaged;
            r.to = 6;
        };
        setLanguage(4);
        const QString folder = m_dir.filePath(QStringLiteral("skipped"));
        QVERIFY(open(folder));
        m_dialog->start();
        QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->outcome().isEmpty(), 60000);
        QVERIFY2(m_dialog->succeeded(), qPrintable(m_dialog->outcome()));
        QCOMPARE(m_dialog->outcome(), QStringLiteral("Đã xuất vào %1").arg(folder));
        auto *details = child<QLabel>("label_detail");
        QVERIFY(details->isVisible());
        const QStringList lines = plain(details).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), QStringLiteral("Đã bỏ qua bản ghi bị hỏng: 1 (xem manifest.json)"));
        QVERIFY2(lines.last().contains(QFileInfo(damaged).fileName()), qPrintable(lines.last()));
        QVERIFY(child<QPushButton>("pushButton_openFolder")->isVisible());
    }

    // Each way an export fails: the reason and what to do, in the user's
    // words; the job's own message below it and in the log.
    void aFailureSaysWhatToDo_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("detail");
        QTest::newRow("a recording gone")
            << "gone" << "A recording is missing. Put the memory card back or restore the file, then try again."
            << "2024_0301_081500_001B.MP4";
        QTest::newRow("outside the recordings")
            << "outside" << "No readable recording covers this range. Mark another range." << "outside the recordings";
        QTest::newRow("an empty range") << "empty range"
                                        << "Cannot export as chosen. Choose a new or empty folder and check the marked range."
                                        << "from < to";
    }

    void aFailureSaysWhatToDo()
    {
        QFETCH(QString, failure);
        QFETCH(QString, says);
        QFETCH(QString, detail);
        // Deep folders, as on a card copied into a user's documents: the
        // job names the missing recording by its whole path.
        const QString deep = m_dir.filePath(QStringLiteral("a-rather-long-folder-name-for-the-trip-of-the-first-of-march/")
                                                .repeated(4)
                                                .chopped(1));
        const QString missing = deep + QStringLiteral("/2024_0301_081500_001B.MP4");
        m_change = [&](LuEvidenceExport::Request &r) {
            if (failure == QLatin1String("gone"))
                r.channels[1].files = QStringList{missing};
            if (failure == QLatin1String("outside"))
                r.from = 60, r.to = 70;
            if (failure == QLatin1String("empty range"))
                r.to = r.from;
        };
        const QString folder = m_dir.filePath(QStringLiteral("failed"));
        QVERIFY(open(folder));
        m_dialog->start();
        QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->outcome().isEmpty(), 60000);
        QVERIFY(!m_dialog->succeeded());
        QCOMPARE(m_dialog->outcome(), says);
        auto *status = child<QLabel>("label_status");
        auto *details = child<QLabel>("label_detail");
        QCOMPARE(plain(status), says);
        QVERIFY(details->isVisible());
        QVERIFY2(plain(details).contains(detail), qPrintable(plain(details)));
        if (failure == QLatin1String("gone"))
            QVERIFY2(plain(details).contains(missing), qPrintable(plain(details)));
        QVERIFY(!child<QPushButton>("pushButton_openFolder")->isVisible());
        QVERIFY(child<QPushButton>("pushButton_start")->isEnabled());
        QString why;
        QVERIFY2(showsWhole(status, m_dialog.get(), &why), qPrintable(why));
        QVERIFY2(showsWhole(details, m_dialog.get(), &why), qPrintable(why));
    }

    // Said under the field as soon as the dialog opens or the field
    // changes, with Export held back until a destination can take it.
    void aDestinationThatCannotTakeTheExportIsSaidBeforehand_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("problem"); // English, before the path
        QTest::newRow("a new folder in new folders") << "new" << "";
        QTest::newRow("an empty folder") << "empty" << "";
        QTest::newRow("nothing") << "nothing" << "Choose the folder to export to.";
        QTest::newRow("below a file") << "below a file" << "is a file, not a folder. Choose another place.";
        QTest::newRow("below a file with a long name") << "below a long file" << "is a file, not a folder.";
        QTest::newRow("a read-only disk") << "read-only" << "Cannot write in";
        QTest::newRow("a folder holding files") << "in use" << "already holds files. Each export needs a new or empty folder.";
    }

    void aDestinationThatCannotTakeTheExportIsSaidBeforehand()
    {
        QFETCH(QString, where);
        QFETCH(QString, problem);
        QTemporaryDir scratch;
        std::unique_ptr<SmallDisk> disk;
        QString folder;
        QString named; // the path the reason names
        if (where == QLatin1String("new")) {
            folder = scratch.filePath(QStringLiteral("evidence/20240301_081500_evidence"));
        } else if (where == QLatin1String("empty")) {
            folder = scratch.path();
        } else if (where.startsWith(QLatin1String("below a"))) {
            named = scratch.filePath(where.contains(QLatin1String("long")) ? QStringLiteral("x").repeated(250)
                                                                          : QStringLiteral("file.txt"));
            QVERIFY(TestClips::writeText(named, "not a folder"));
            folder = named + QStringLiteral("/sub/evidence");
        } else if (where == QLatin1String("read-only")) {
            disk.reset(new SmallDisk(1 << 20, true));
            if (!disk->ready())
                QSKIP("a read-only folder needs root to mount or a user that permissions stop");
            named = disk->path();
            folder = named + QStringLiteral("/evidence");
        } else if (where == QLatin1String("in use")) {
            named = scratch.path();
            QVERIFY(TestClips::writeText(scratch.filePath(QStringLiteral("front.mp4")), "an older export"));
            folder = named;
        }
        const QStringList before = QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        QVERIFY(open(folder));
        auto *start = child<QPushButton>("pushButton_start");
        auto *label = child<QLabel>("label_destinationProblem");
        QVERIFY2(m_dialog->destinationProblem().contains(problem), qPrintable(m_dialog->destinationProblem()));
        QVERIFY2(m_dialog->destinationProblem().contains(named), qPrintable(m_dialog->destinationProblem()));
        QCOMPARE(m_dialog->destinationProblem().isEmpty(), problem.isEmpty());
        QCOMPARE(plain(label), m_dialog->destinationProblem());
        QCOMPARE(label->isVisible(), !problem.isEmpty());
        QCOMPARE(start->isEnabled(), problem.isEmpty());
        QString why;
        QVERIFY2(showsWhole(label, m_dialog.get(), &why), qPrintable(why));
        // Looking made nothing, and left nothing.
        QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        QVERIFY(!QFileInfo::exists(scratch.filePath(QStringLiteral("evidence"))));

        // Typed over: a good folder lets the export go, the bad one again
        // holds it back.
        auto *field = child<QLineEdit>("lineEdit_destination");
        field->clear();
        QTest::keyClicks(field, m_dir.filePath(QStringLiteral("typed")));
        QTRY_VERIFY(m_dialog->destinationProblem().isEmpty());
        QVERIFY(!label->isVisible());
        QVERIFY(start->isEnabled());
        field->setText(folder);
        QTRY_COMPARE(start->isEnabled(), problem.isEmpty());
        QCOMPARE(label->isVisible(), !problem.isEmpty());
        if (!problem.isEmpty()) {
            m_dialog->start();
            QVERIFY(!m_dialog->isRunning());
            QVERIFY(m_dialog->outcome().isEmpty());
        }
    }

    // The reason under the field in another language than English.
    void theDestinationsReasonIsTranslated()
    {
        setLanguage(3);
        QTemporaryDir scratch;
        const QString file = scratch.filePath(QStringLiteral("file.txt"));
        QVERIFY(TestClips::writeText(file, "not a folder"));
        QVERIFY(open(file + QStringLiteral("/sub")));
        QCOMPARE(m_dialog->destinationProblem(), QStringLiteral("«%1» — это файл, а не папка. Выберите другое место.").arg(file));
        QVERIFY(!child<QPushButton>("pushButton_start")->isEnabled());
    }
};

QTEST_MAIN(tst_LuExportDialog)
#include "tst_LuExportDialog.moc"
