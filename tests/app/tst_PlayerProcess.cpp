// The real dravelo-player process on the X display, as a file manager or a
// user starts it: recordings as operands, played at once, closed by the
// window system, its list restored at the next start.
#include "TestClips.h"

#include <QtTest>

#include "WindowSystem.h"

namespace {
constexpr int kWait = 30000;
const char kTitle[] = "Dravelo Player V1.21.0713";
}

class tst_PlayerProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
        QVERIFY(TestClips::makeVideo(clip, 2, 320, 180, false));
        for (const char *name : {"R_A.MP4", "R_B.MP4", "R_C.MP4"})
            QVERIFY(QFile::copy(clip, dir.filePath(QLatin1String(name))));
        // The player logs to a file only when one exists where it starts.
        work = dir.filePath(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(work));
        QVERIFY(TestClips::writeText(work + QStringLiteral("/debuglog.txt"), QByteArray()));
        previews = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                   + QStringLiteral("/dravelo-player/Previews");
    }

    void operandsArePlayedAndTheWindowSystemCloses()
    {
        QProcess player;
        player.setWorkingDirectory(work);
        player.start(QStringLiteral(PLAYER_BINARY),
                     {dir.filePath(QStringLiteral("R_B.MP4")), dir.filePath(QStringLiteral("R_A.MP4")),
                      dir.filePath(QStringLiteral("R_C.MP4")), dir.filePath(QStringLiteral("notes.txt"))});
        QVERIFY(player.waitForStarted());
        // Each pane writes a preview from its first picture: all three
        // channels of the recording played.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(previews).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 3, kWait);
        WindowSystem::CloseRequest closeWindow(kTitle);
        QTRY_VERIFY_WITH_TIMEOUT(closeWindow(), kWait);
        QVERIFY(player.waitForFinished(kWait));
        QCOMPARE(player.exitStatus(), QProcess::NormalExit);
        QCOMPARE(player.exitCode(), 0);
        const QByteArray log = readLog();
        // The first operand leads: the rear file, with front and interior.
        QVERIFY(log.indexOf("LuPlaybackSession::open \"R_B.MP4\"") >= 0);
        QVERIFY(log.indexOf("LuPlaybackSession::open \"R_A.MP4\"") > log.indexOf("LuPlaybackSession::open \"R_B.MP4\""));
        QVERIFY(log.contains("not a recording, left out:"));
        // Every subsystem's tracing goes to the file, none to the terminal.
        for (const char *record : {"PlayLabel::on_file_open", "event->event_id", "Filesize:", "LuFileInfoModel::getBackPath"})
            QVERIFY2(log.contains(record), record);
        const QByteArray terminal = player.readAllStandardOutput() + player.readAllStandardError();
        QVERIFY2(!terminal.contains("LuPlaybackSession::open") && !terminal.contains("event->event_id"), terminal.constData());
    }

    void storedListIsRestoredWithoutMissingFiles()
    {
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("R_C.MP4"))));
        TestClips::writeText(work + QStringLiteral("/debuglog.txt"), QByteArray());
        QProcess player;
        player.setWorkingDirectory(work);
        player.start(QStringLiteral(PLAYER_BINARY), QStringList());
        QVERIFY(player.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(readLog().contains("RovixMainWidget::RovixMainWidget"), kWait);
        WindowSystem::CloseRequest closeWindow(kTitle);
        QTRY_VERIFY_WITH_TIMEOUT(closeWindow(), kWait);
        QVERIFY(player.waitForFinished(kWait));
        QCOMPARE(player.exitCode(), 0);
        const QByteArray log = readLog();
        QCOMPARE(log.count("LuRecordingList::add"), 2);
        QVERIFY(!log.contains("LuRecordingList::add \"" + dir.filePath(QStringLiteral("R_C.MP4")).toUtf8()));
        // Nothing plays until asked.
        QVERIFY(!log.contains("LuPlaybackSession::open"));
    }

    // Started from a terminal, the player shows only warnings and errors;
    // QT_LOGGING_RULES or --verbose bring the rest of its diagnostics. The
    // message pattern makes every line say its level and category.
    void consoleShowsOnlyWarningsUnlessAsked_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QStringList>("shown"); // categories with debug lines (at least, with --verbose)
        QTest::newRow("default") << QStringList() << QString() << QStringList();
        QTest::newRow("one category by rule")
            << QStringList() << QStringLiteral("dravelo.playback.debug=true") << QStringList{QStringLiteral("dravelo.playback")};
        QTest::newRow("--verbose") << QStringList{QStringLiteral("--verbose")} << QString()
                                   << QStringList{QStringLiteral("dravelo.playback"), QStringLiteral("dravelo.player"),
                                                  QStringLiteral("dravelo.track"), QStringLiteral("dravelo.library")};
    }

    void consoleShowsOnlyWarningsUnlessAsked()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, rules);
        QFETCH(QStringList, shown);
        const QString quiet = dir.filePath(QStringLiteral("quiet"));
        QVERIFY(QDir().mkpath(quiet));
        QVERIFY(!QFile::exists(quiet + QStringLiteral("/debuglog.txt")));
        const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
        const QString lead = dir.filePath(QStringLiteral("Q_A.MP4"));
        QVERIFY(QFile::exists(lead) || QFile::copy(clip, lead));
        for (const QString &old : QDir(previews).entryList({QStringLiteral("*_Q_A.jpg")}, QDir::Files))
            QFile::remove(previews + QLatin1Char('/') + old);

        QProcess player;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type} %{category}: %{message}"));
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        if (!rules.isEmpty())
            env.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
        player.setProcessEnvironment(env);
        player.setWorkingDirectory(quiet);
        player.start(QStringLiteral(PLAYER_BINARY), options + QStringList{lead});
        QVERIFY(player.waitForStarted());
        // The recording played: its preview is written from the first picture.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(previews).entryList({QStringLiteral("*_Q_A.jpg")}, QDir::Files).isEmpty(), kWait);
        WindowSystem::CloseRequest closeWindow(kTitle);
        QTRY_VERIFY_WITH_TIMEOUT(closeWindow(), kWait);
        QVERIFY(player.waitForFinished(kWait));
        QCOMPARE(player.exitCode(), 0);

        QCOMPARE(player.readAllStandardOutput(), QByteArray());
        QSet<QString> categories;
        for (const QByteArray &line : player.readAllStandardError().split('\n')) {
            // The player's own; the web engine passes on some of its notes
            // as Qt's default category.
            if ((line.startsWith("debug ") || line.startsWith("info ")) && line.contains(" dravelo."))
                categories.insert(QString::fromLatin1(line.mid(line.indexOf(' ') + 1).split(':').first()));
            // The option is no file name.
            QVERIFY2(!line.contains("--verbose"), line.constData());
        }
        const QSet<QString> expected(shown.begin(), shown.end());
        if (options.isEmpty())
            QCOMPARE(categories, expected); // no more than the rule asks for
        else
            QVERIFY2(categories.contains(expected), qPrintable(QStringList(categories.values()).join(QLatin1Char(' '))));
    }

    // Options are answered and never taken as file names; --help and
    // --version need no window.
    void optionsAreAnswered_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("stdoutHas");
        QTest::addColumn<QStringList>("stderrHas");
        const QString player = QStringLiteral(PLAYER_BINARY);
        const QString demo = QStringLiteral(DEMO_TRIP);
        QTest::newRow("version") << player << QStringList{QStringLiteral("--version")} << 0
                                 << QStringList{QStringLiteral("dravelo-player 1.21.0713\n")} << QStringList();
        QTest::newRow("help") << player << QStringList{QStringLiteral("--help")} << 0
                              << QStringList{QStringLiteral("Usage: dravelo-player"), QStringLiteral("--new-window"),
                                             QStringLiteral("--db <LIBRARY>"),
                                             QStringLiteral("--verbose"), QStringLiteral("--version"),
                                             QStringLiteral("FILE")}
                              << QStringList();
        QTest::newRow("unknown option before a file")
            << player << QStringList{QStringLiteral("--bogus"), QStringLiteral("R_A.MP4")} << 2 << QStringList()
            << QStringList{QStringLiteral("bogus"), QStringLiteral("--help")};
        QTest::newRow("unknown short option") << player << QStringList{QStringLiteral("-z")} << 2 << QStringList()
                                              << QStringList{QStringLiteral("'z'")};
        QTest::newRow("a library named with its password")
            << player << QStringList{QStringLiteral("--db"), QStringLiteral("postgresql://ana:s3cret@office/fleet")} << 2
            << QStringList() << QStringList{QStringLiteral("~/.pgpass")};
        QTest::newRow("demo trip help") << demo << QStringList{QStringLiteral("--help")} << 0
                                        << QStringList{QStringLiteral("usage: dravelo-demo-trip FOLDER")} << QStringList();
        QTest::newRow("demo trip unknown option") << demo << QStringList{QStringLiteral("--folder")} << 2 << QStringList()
                                                  << QStringList{QStringLiteral("usage: dravelo-demo-trip")};
    }

    void optionsAreAnswered()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, stdoutHas);
        QFETCH(QStringList, stderrHas);
        QTemporaryDir here;
        QProcess process;
        process.setWorkingDirectory(here.path());
        process.start(program, arguments);
        QVERIFY(process.waitForFinished(kWait));
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(process.exitCode() == exitCode, qPrintable(out + err));
        for (const QString &text : stdoutHas)
            QVERIFY2(out.contains(text), qPrintable(out));
        for (const QString &text : stderrHas)
            QVERIFY2(err.contains(text), qPrintable(err));
        QVERIFY2(!err.contains(QLatin1String("s3cret")), qPrintable(err));
        // Nothing was made of the option: no folder, no settings.
        QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // The manual page names every option --help lists, in its synopsis and
    // among its options.
    void manualNamesEveryOption()
    {
        QProcess process;
        process.start(QStringLiteral(PLAYER_BINARY), {QStringLiteral("--help")});
        QVERIFY(process.waitForFinished(kWait));
        const QString help = QString::fromLocal8Bit(process.readAllStandardOutput());
        QFile file(QStringLiteral(PLAYER_MANUAL));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(file.readAll()).replace(QLatin1String("\\-"), QLatin1String("-"));
        const QString synopsis = page.section(QLatin1String(".SH SYNOPSIS"), 1).section(QLatin1String(".SH "), 0, 0);
        const QString options = page.section(QLatin1String(".SH OPTIONS"), 1).section(QLatin1String(".SH "), 0, 0);
        QRegularExpressionMatchIterator it =
            QRegularExpression(QStringLiteral("^\\s+(?:-\\w, )?(--[a-z][a-z-]*)"), QRegularExpression::MultilineOption)
                .globalMatch(help);
        QStringList listed;
        while (it.hasNext())
            listed << it.next().captured(1);
        QVERIFY2(listed.contains(QStringLiteral("--db")), qPrintable(help));
        for (const QString &option : qAsConst(listed)) {
            const QRegularExpression named(QStringLiteral("(?<![\\w-])%1(?![\\w-])").arg(QRegularExpression::escape(option)));
            QVERIFY2(named.match(options).hasMatch(), qPrintable(option + QStringLiteral(" is not among the options")));
            if (option != QLatin1String("--help") && option != QLatin1String("--version"))
                QVERIFY2(named.match(synopsis).hasMatch(), qPrintable(option + QStringLiteral(" is not in the synopsis")));
        }
    }

    // A second start (a file manager's "Open with") hands its files to the
    // window that runs and ends; --new-window opens a window of its own.
    void secondStartHandsItsFilesToTheFirst()
    {
        QVERIFY(TestClips::writeText(work + QStringLiteral("/debuglog.txt"), QByteArray()));
        QProcess first;
        first.setWorkingDirectory(work);
        first.start(QStringLiteral(PLAYER_BINARY), {dir.filePath(QStringLiteral("R_A.MP4"))});
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(readLog().contains("RovixMainWidget::RovixMainWidget"), kWait);
        // A recording the first one has never seen, named relative to where
        // the second one starts.
        QVERIFY(QFile::copy(dir.filePath(QStringLiteral("clip.mp4")), dir.filePath(QStringLiteral("H_A.MP4"))));
        const QByteArray handed = "LuRecordingList::add \"" + dir.filePath(QStringLiteral("H_A.MP4")).toUtf8();
        QVERIFY(!readLog().contains(handed));
        QProcess second;
        second.setWorkingDirectory(dir.path());
        second.start(QStringLiteral(PLAYER_BINARY), {QStringLiteral("H_A.MP4")});
        QVERIFY(second.waitForFinished(kWait));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(readLog().contains(handed), kWait);
        QCOMPARE(readLog().count("RovixMainWidget::RovixMainWidget"), 1);

        QProcess forced;
        forced.setWorkingDirectory(work);
        forced.start(QStringLiteral(PLAYER_BINARY), {QStringLiteral("--new-window")});
        QVERIFY(forced.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(readLog().count("RovixMainWidget::RovixMainWidget"), 2, kWait);
        QCOMPARE(forced.state(), QProcess::Running);

        const auto running = [&] {
            return int(first.state() != QProcess::NotRunning) + int(forced.state() != QProcess::NotRunning);
        };
        for (int left = 2; left > 0; --left) {
            WindowSystem::CloseRequest closeWindow(kTitle);
            QTRY_VERIFY_WITH_TIMEOUT(closeWindow(), kWait);
            QTRY_COMPARE_WITH_TIMEOUT(running(), left - 1, kWait);
        }
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(forced.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(forced.exitCode(), 0);
    }

private:
    QByteArray readLog() const
    {
        QFile f(work + QStringLiteral("/debuglog.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString work;
    QString previews;
};

QTEST_GUILESS_MAIN(tst_PlayerProcess)
#include "tst_PlayerProcess.moc"
