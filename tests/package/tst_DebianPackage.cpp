// The package as a user gets it: built with CPack, installed with apt-get,
// both programs used from /usr/bin (the player drawing a route with the
// installed map pages), then removed, leaving nothing behind.
#include "RecordingFixture.h"

#include <QtTest>

#include <QGuiApplication>
#include <QLockFile>
#include <QScreen>

#include <unistd.h>

// Xlib's macros (Bool, Status) after every Qt header.
#include "WindowSystem.h"

namespace {
// Sixty seconds, the limit for the route to show, for the window to accept the close request and
// for the player to exit.
constexpr int kWait = 60000;
// The player window's title, which is how the close request below finds the window.
const char kTitle[] = "Dravelo Player V1.21.0713";

// A code of -1 means the program timed out, crashed or never started. Compare it with 0 before
// trusting out or err.
struct Output {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Waits up to ten minutes by default (600000 ms), long enough for cpack and apt-get. A run that
// times out is killed and returns the default Output: code -1 and both outputs empty.
Output run(const QString &program, const QStringList &arguments, int timeout = 600000)
{
    QProcess p;
    p.start(program, arguments);
    Output o;
    if (!p.waitForFinished(timeout)) {
        p.kill();
        p.waitForFinished();
        return o;
    }
    // A crash becomes -1 rather than its exit code, so it can never read as a success.
    o.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.out = p.readAllStandardOutput();
    o.err = p.readAllStandardError();
    return o;
}

// dpkg-query prints the package's Status field. Only a fully installed package gives "install ok
// installed". An unknown package prints nothing to stdout, which gives false.
bool installed()
{
    return run(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("-f=${Status}"),
                                              QStringLiteral("dravelo-player")})
        .out.contains("install ok installed");
}


// The largest patch of the route's colour (#5298ff drawn at 90 % over the
// map) on the whole display, in pixels: the route is one unbroken stroke,
// while the window's own blues of a similar shade are a few scattered pixels
// (the logo, the compass), whatever the map's tiles look like.
int routePixels()
{
    // Window 0 grabs the whole display, not just the player's window. The conversion to RGB32 lets
    // each scan line be read directly as QRgb values below.
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    const int width = shot.width(), height = shot.height();
    // One flag per pixel: 1 where red and green are within 20 of the route's 82 and 152 and blue
    // is above 225.
    QVector<char> route(width * height, 0);
    for (int y = 0; y < height; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < width; ++x)
            route[y * width + x] = qAbs(qRed(line[x]) - 82) < 20 && qAbs(qGreen(line[x]) - 152) < 20 && qBlue(line[x]) > 225;
    }
    // Flood fill over 8 neighbours with an explicit stack. Each pixel is cleared when pushed, so
    // it is counted once and never pushed twice.
    int largest = 0;
    QVector<int> stack;
    for (int start = 0; start < route.size(); ++start) {
        if (!route[start])
            continue;
        route[start] = 0;
        stack = {start};
        int size = 0;
        while (!stack.isEmpty()) {
            const int p = stack.takeLast();
            ++size;
            // Row-major index. For example, with a width of 1920, p = 3845 gives x = 5 and y = 2.
            const int x = p % width, y = p / width;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height && route[ny * width + nx]) {
                        route[ny * width + nx] = 0;
                        stack.append(ny * width + nx);
                    }
                }
        }
        largest = qMax(largest, size);
    }
    // A display with no matching pixel gives 0.
    return largest;
}
}

// The package is installed once in initTestCase, used by the slots in between, and purged in
// cleanupTestCase.
class tst_DebianPackage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The lock lives in the shared temp folder, so every build's copy of this test on the machine
    // contends for the same file.
    QLockFile m_lock{QDir::tempPath() + QStringLiteral("/dravelo-player-package-test.lock")};
    // dpkg's list, directories included, is kept because cleanupTestCase needs it after the purge,
    // when dpkg can no longer list the package.
    QStringList m_files; // as dpkg lists them after the installation
    // True only when this run installed the package; cleanupTestCase purges only then.
    bool m_ours = false;

private slots:
    void initTestCase()
    {
        // A QSKIP in initTestCase skips every test function of the class.
        if (geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("apt-get")).isEmpty())
            QSKIP("installing a package needs root and apt-get");
        // Another build's test on this machine installs the same package.
        m_lock.setStaleLockTime(0);
        // Waits up to 30 minutes (30 * 60000 ms) for another run to finish with the package.
        QVERIFY(m_lock.tryLock(30 * 60000));
        // Skipping here leaves m_ours false, so an installation this run did not make is never
        // purged.
        if (installed())
            QSKIP("dravelo-player is installed on this machine already: left alone");
        QVERIFY(m_dir.isValid());
        const QString packageDir = m_dir.filePath(QStringLiteral("package"));
        // CPACK_CONFIG comes from the build. The package is written into the temporary folder,
        // which goes away with the test.
        Output cpack = run(QStringLiteral("cpack"), {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                                     QStringLiteral(CPACK_CONFIG), QStringLiteral("-B"), packageDir});
        QVERIFY2(cpack.code == 0, cpack.out + cpack.err);
        const QStringList debs = QDir(packageDir).entryList({QStringLiteral("dravelo-player_*.deb")}, QDir::Files);
        // Exactly one matching .deb, so there is no doubt which file apt-get installs.
        QCOMPARE(debs.size(), 1);
        // The absolute path tells apt-get to install a local file. DPkg::Lock::Timeout lets it
        // wait up to 600 s for another dpkg run.
        Output apt = run(QStringLiteral("apt-get"),
                         {QStringLiteral("install"), QStringLiteral("-y"), QStringLiteral("--no-install-recommends"),
                          QStringLiteral("-o"), QStringLiteral("DPkg::Lock::Timeout=600"),
                          packageDir + QLatin1Char('/') + debs.first()});
        // This is set before the verify, so a package that got installed despite an apt-get error
        // is still purged afterwards.
        m_ours = installed();
        QVERIFY2(apt.code == 0 && m_ours, apt.out + apt.err);
        // One path per line. The trailing newline would give an empty entry, which SkipEmptyParts
        // drops.
        m_files = QString::fromUtf8(run(QStringLiteral("dpkg-query"), {QStringLiteral("-L"), QStringLiteral("dravelo-player")}).out)
                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    void installedWhereDebianExpects_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *path : {"/usr/bin/dravelo-player", "/usr/bin/dravelo-track",
                                 "/usr/lib/dravelo-player/dravelo-track-commands",
                                 "/usr/share/dravelo-player/quilanos.html", "/usr/share/dravelo-player/leaflet.js",
                                 "/usr/share/dravelo-player/images/layers.png", "/usr/share/dravelo-player/map_tab_s.png",
                                 "/usr/share/dravelo-player/quilanworld.js", "/usr/share/dravelo-player/quilanworldfeatures.js",
                                 "/usr/share/dravelo-player/protomaps-leaflet.js",
                                 "/usr/share/dravelo-player/topojson-client.min.js",
                                 "/usr/share/applications/dravelo-player.desktop",
                                 "/usr/share/metainfo/com.zepu.DraveloPlayer.metainfo.xml",
                                 "/usr/share/icons/hicolor/scalable/apps/dravelo-player.svg",
                                 "/usr/share/man/man1/dravelo-player.1.gz", "/usr/share/man/man1/dravelo-track.1.gz",
                                 "/usr/share/doc/dravelo-player/copyright"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }

    void installedWhereDebianExpects()
    {
        QFETCH(QString, path);
        // The path must be both claimed by the package and a real file on disk.
        QVERIFY(m_files.contains(path));
        QVERIFY(QFileInfo(path).isFile());
    }

    void nothingButTheProgramsInBin()
    {
        // dpkg lists the folder itself as "/usr/bin" without the slash, so only the files inside
        // are checked.
        for (const QString &file : m_files)
            if (file.startsWith(QLatin1String("/usr/bin/")))
                QVERIFY2(file == QLatin1String("/usr/bin/dravelo-player") || file == QLatin1String("/usr/bin/dravelo-track"),
                         qPrintable(file));
    }

    void trackManualListsCommandsAndExitCodes()
    {
        // gzip -dc decompresses the installed page to stdout, so the roff source is searched as
        // text.
        const Output page = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), QStringLiteral("/usr/share/man/man1/dravelo-track.1.gz")});
        QCOMPARE(page.code, 0);
        for (const char *text : {".SH EXIT STATUS", "B extract", "B gpx", "B info", "B layouts"})
            QVERIFY2(page.out.contains(text), text);
    }

    void trackFromBin()
    {
        Output help = run(QStringLiteral("/usr/bin/dravelo-track"), {QStringLiteral("--help")});
        QCOMPARE(help.code, 0);
        QVERIFY(help.out.contains("Exit status"));
        // Every other command runs in the helper under /usr/lib.
        Output layouts = run(QStringLiteral("/usr/bin/dravelo-track"), {QStringLiteral("layouts")});
        QCOMPARE(layouts.code, 0);
        // The layouts output must begin with the "trailer" entry followed by a tab.
        QVERIFY(layouts.out.startsWith("trailer\t"));

        const QVector<Fixture::Fix> fixes = Fixture::drive(3);
        const QString video = m_dir.filePath(QStringLiteral("FILE0001.MOV"));
        QVERIFY(Fixture::gps0Recording(fixes).write(video));
        // With "-o -" the track goes to stdout, so it can be compared byte for byte with the
        // fixes' lines in order.
        Output extract = run(QStringLiteral("/usr/bin/dravelo-track"), {QStringLiteral("extract"), video,
                                                                         QStringLiteral("-o"), QStringLiteral("-")});
        QCOMPARE(extract.code, 0);
        QByteArray expected;
        for (const Fixture::Fix &f : fixes)
            expected += Fixture::trackLine(f);
        QCOMPARE(extract.out, expected);
    }

    void playerDrawsTheRouteWithTheInstalledPages()
    {
        const QString trip = m_dir.filePath(QStringLiteral("trip"));
        // DEMO_TRIP is a helper from the build. It writes the trip folder the player is given.
        QCOMPARE(run(QStringLiteral(DEMO_TRIP), {trip, QStringLiteral("2"), QStringLiteral("10")}).code, 0);
        // Sorted by name, so the first recording is the same one on every run.
        const QStringList recordings = QDir(trip).entryList({QStringLiteral("*A.MP4")}, QDir::Files, QDir::Name);
        QVERIFY(!recordings.isEmpty());
        const QString work = m_dir.filePath(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(work));
        // An empty debuglog.txt is created in the player's working folder. The check below reads
        // what the player has written into it.
        QFile log(work + QStringLiteral("/debuglog.txt"));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.close();
        // This baseline keeps desktop blues from passing the threshold of 150 below; the route
        // must come from the player.
        QVERIFY(routePixels() < 100); // nothing of the kind before the player starts

        QProcess player;
        player.setWorkingDirectory(work);
        player.start(QStringLiteral("/usr/bin/dravelo-player"), {trip + QLatin1Char('/') + recordings.first()});
        QVERIFY(player.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(routePixels() > 150, kWait);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        // The Leaflet page comes through the program's scheme, its files
        // from the installed folder.
        QVERIFY2(text.contains("LuMapView::reload \"dravelo-map://app/quilanos.html\" from \"/usr/share/dravelo-player\""),
                 text.right(2000).constData());
        WindowSystem::CloseRequest closeWindow(kTitle);
        // The request is repeated until it returns true, since the window may not be mapped yet.
        QTRY_VERIFY_WITH_TIMEOUT(closeWindow(), kWait);
        QVERIFY(player.waitForFinished(kWait));
        QCOMPARE(player.exitCode(), 0);
    }

    void cleanupTestCase()
    {
        if (!m_ours)
            return;
        // purge removes configuration files as well as the installed files.
        Output purge = run(QStringLiteral("apt-get"), {QStringLiteral("purge"), QStringLiteral("-y"), QStringLiteral("-o"),
                                                       QStringLiteral("DPkg::Lock::Timeout=600"), QStringLiteral("dravelo-player")});
        QVERIFY2(purge.code == 0 && !installed(), purge.out + purge.err);
        // Every file and every folder of its own gone.
        for (const QString &file : m_files) {
            const QFileInfo info(file);
            // A folder that still holds something after the purge belongs to other packages too.
            if (info.isDir() && !QDir(file).isEmpty())
                continue; // a folder other packages share (/usr/share/man, ...)
            // Every other path must be gone, or be an empty folder without "dravelo" in its name.
            // For example, an empty /usr/share/metainfo may stay, but /usr/share/dravelo-player
            // must not.
            QVERIFY2(!info.exists() || (info.isDir() && !file.contains(QLatin1String("dravelo"))), qPrintable(file));
        }
    }
};

// Provides the application object that the screen grab needs.
QTEST_MAIN(tst_DebianPackage)
#include "tst_DebianPackage.moc"
