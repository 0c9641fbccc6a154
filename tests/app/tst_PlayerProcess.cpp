// The real dravelo-player process on the X display, as a file manager or a
// user starts it: recordings as operands, played at once, closed by the
// window system, its list restored at the next start.
#include "TestClips.h"

#include <QtTest>

#include "WindowSystem.h"

namespace {
constexpr int kWait = 30000;
const char kTitle[] = "Dravelo Player V1.21.0713";

bool closeLikeTheWindowSystem()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window window = WindowSystem::findWindow(display, DefaultRootWindow(display), kTitle);
    if (window)
        WindowSystem::requestClose(display, window);
    XCloseDisplay(display);
    return window != 0;
}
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
        QTRY_VERIFY_WITH_TIMEOUT(closeLikeTheWindowSystem(), kWait);
        QVERIFY(player.waitForFinished(kWait));
        QCOMPARE(player.exitStatus(), QProcess::NormalExit);
        QCOMPARE(player.exitCode(), 0);
        const QByteArray log = readLog();
        // The first operand leads: the rear file, with front and interior.
        QVERIFY(log.indexOf("autoPlayFile \"R_B.MP4\"") >= 0);
        QVERIFY(log.indexOf("autoPlayFile \"R_A.MP4\"") > log.indexOf("autoPlayFile \"R_B.MP4\""));
        QVERIFY(log.contains("not a recording, left out:"));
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
        QTRY_VERIFY_WITH_TIMEOUT(closeLikeTheWindowSystem(), kWait);
        QVERIFY(player.waitForFinished(kWait));
        QCOMPARE(player.exitCode(), 0);
        const QByteArray log = readLog();
        QCOMPARE(log.count("RovixMainWidget::addFilePath"), 2);
        QVERIFY(!log.contains("R_C.MP4\" \"R_C.MP4"));
        // Nothing plays until asked.
        QVERIFY(!log.contains("autoPlayFile"));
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
