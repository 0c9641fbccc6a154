// The dravelo-track command-line tool, run as a user runs it: exit codes,
// messages, the files it writes, and GPX that gpsbabel reads back.
#include "CommaLocale.h"
#include "LuGPSModel.h"
#include "LuPrintSink.h"
#include "LuTrackLayouts.h"
#include "LuTrackReader.h"
#include "RecordingFixture.h"
#include "../track/TsStreamFixture.h"

#include "CameraLayouts.h"
#include "ToolRun.h"

#include <QtTest>

#include <sys/stat.h>

using namespace Fixture;

namespace {
using ToolRun::Run;

Run tool(const QStringList &arguments, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    // Every run gets a 60 s limit, and the environment can be changed per call, for example to set
    // a locale.
    return ToolRun::run(QStringLiteral(DRAVELO_TRACK_TOOL), arguments, env, 60000);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that can't be opened reads as empty, so a missing track compares equal to an empty
    // expectation.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the library itself writes for the video.
QByteArray libraryTrack(const QString &video, const QString &scratch)
{
    const QString track = scratch + QStringLiteral("/library.txt");
    // The previous output is removed first, so a video from which the library reads nothing yields
    // empty bytes, not a stale track.
    QFile::remove(track);
    // kindForFileName picks the reader from the file name, just as the tool must for the same
    // name.
    const LuTrackReader::Result read =
        LuTrackReader().read(QFile::encodeName(video).constData(), LuTrackReader::kindForFileName(video));
    if (read.found())
        read.save(QFile::encodeName(track).constData());
    return readAll(track);
}

// The options a usage text names ("-o", "--json", ...), as a set.
QSet<QString> optionsIn(QString text)
{
    text.replace(QLatin1String("\\-"), QLatin1String("-")); // roff's minus
    QSet<QString> options;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("(?<![\\w-])(--?[a-z][a-z-]*)")).globalMatch(text);
    while (it.hasNext())
        options.insert(it.next().captured(1));
    return options;
}

// The lines of `text` from the first that `start` matches up to the first
// empty one (or `end`, when given).
QString block(const QString &text, const QRegularExpression &start, const QRegularExpression &end = {})
{
    // Collects from the first line the start pattern matches, that line included, up to the first
    // blank line or end-matching line, which is left out. If start never matches, the result is
    // empty.
    QStringList lines;
    bool in = false;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!in && start.match(line).hasMatch()) {
            in = true;
        } else if (in && (line.trimmed().isEmpty() || (!end.pattern().isEmpty() && end.match(line).hasMatch()))) {
            break;
        }
        if (in)
            lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// The exit statuses a paragraph gives meanings to: "Exit status: 0 done,
// 1 ..., or 2 ..." or the manual's "0 exported; 1 ...".
QSet<int> statusesIn(QString text)
{
    // Lines are joined so that a status list wrapped over several lines still matches as one text.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QSet<int> statuses;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("(?:status:|\\\\fP:|,|;|\\bor)\\s+(\\d)\\b")).globalMatch(text);
    while (it.hasNext())
        statuses.insert(it.next().captured(1).toInt());
    return statuses;
}

QString manual(const char *name)
{
    // Reads the manual page from the DRAVELO_MANUALS folder; empty if it can't be opened.
    QFile f(QStringLiteral(DRAVELO_MANUALS "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct GpxPoint {
    double lat, lon;
    QString time;
};

// The points as gpsbabel reads them from a GPX file.
QVector<GpxPoint> gpsbabelPoints(const QString &gpx, QString *error)
{
    QProcess p;
    // -t reads tracks; the output is unicsv with UTC times, written to standard output ("-").
    p.start(QStringLiteral("gpsbabel"), {QStringLiteral("-t"), QStringLiteral("-i"), QStringLiteral("gpx"),
                                         QStringLiteral("-f"), gpx, QStringLiteral("-o"),
                                         QStringLiteral("unicsv,utc=0"), QStringLiteral("-F"), QStringLiteral("-")});
    QVector<GpxPoint> points;
    // On failure the error carries gpsbabel's own message and no points are returned.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("gpsbabel failed: ") + p.errorString() + QString::fromLocal8Bit(p.readAllStandardError());
        return points;
    }
    const QList<QByteArray> rows = p.readAllStandardOutput().split('\n');
    // No,Latitude,Longitude,Date,Time
    for (int i = 1; i < rows.size(); ++i) {
        const QList<QByteArray> c = rows[i].trimmed().split(',');
        if (c.size() < 5)
            continue;
        // Date and time are joined with a space so they compare with the "yyyy/MM/dd HH:mm:ss"
        // form built from the library's fixes.
        points.append({c[1].toDouble(), c[2].toDouble(), QString::fromLatin1(c[3] + ' ' + c[4])});
    }
    return points;
}
}

class tst_DraveloTrack : public QObject
{
    Q_OBJECT

private:
    // One temporary folder serves the whole test case, so files written by one slot or row are
    // still there for the next.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString write(const QString &name, const Image &image) const
    {
        const QString p = path(name);
        if (!image.write(p))
            qFatal("cannot write %s", qPrintable(p));
        return p;
    }

private slots:
    void initTestCase()
    {
        // Library code called in this process, as libraryTrack does, prints through LuPrintSink;
        // setting it to Drop keeps that out of the test's output.
        LuPrintSink::setTarget(LuPrintSink::Drop);
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFileInfo::exists(QStringLiteral(DRAVELO_TRACK_TOOL)), DRAVELO_TRACK_TOOL);
    }

    void extractWritesWhatTheLibraryWrites_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        GpsBoxOptions newLayout;
        newLayout.newLayout = true;
        // One recording per layout the reader knows. Each row names its file with the extension
        // its kind would have.
        QTest::newRow("gps0") << "A.MOV" << gps0Recording(drive(5)).bytes();
        QTest::newRow("gps index") << "B.MP4" << gpsBoxRecording(drive(5), newLayout).bytes();
        QTest::newRow("haisi") << "C.mp4" << haisiRecording({HaisiFix(), HaisiFix()}).bytes();
        QTest::newRow("freeGPS") << "D.mov" << freeGpsRecording(drive(3)).bytes();
        QTest::newRow("trailer") << "E.avi" << trailerRecording({trailerText(Fix(), 10, 1, 2, 3)}).bytes();
        QTest::newRow("transport stream") << "F.ts" << tsRecording(drive(3)).bytes();
    }
    void extractWritesWhatTheLibraryWrites()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        Image img;
        img.append(bytes);
        const QString video = write(name, img);
        const QString track = path(name + QStringLiteral(".txt"));
        const Run r = tool({QStringLiteral("extract"), video, QStringLiteral("-o"), track});
        QCOMPARE(r.exitCode, 0);
        // Without -v a successful extract writes nothing to either stream.
        QCOMPARE(r.err, QByteArray()); // quiet without -v
        QCOMPARE(r.out, QByteArray());
        const QByteArray expected = libraryTrack(video, m_dir.path());
        QVERIFY(!expected.isEmpty());
        QCOMPARE(readAll(track), expected);
        // The permissions of any new file, not those of a private temporary one.
        QFile fresh(path(QStringLiteral("fresh")));
        QVERIFY(fresh.open(QIODevice::WriteOnly));
        fresh.close();
        QCOMPARE(QFileInfo(track).permissions(), QFileInfo(fresh.fileName()).permissions());

        // To standard output, and the same bytes under a decimal-comma locale.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // German formats decimals with a comma; the bytes must still equal those the library
        // writes.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
        const Run comma = tool({QStringLiteral("extract"), video, QStringLiteral("-o"), QStringLiteral("-")}, env);
        QCOMPARE(comma.exitCode, 0);
        QCOMPARE(comma.out, expected);
    }

    void extractVerboseDiagnosticsGoToStandardError()
    {
        GpsBoxOptions newLayout;
        newLayout.newLayout = true;
        const QString video = write(QStringLiteral("v.mp4"), gpsBoxRecording(drive(3), newLayout));
        const Run r = tool({QStringLiteral("extract"), QStringLiteral("-v"), video, QStringLiteral("-o"),
                            path(QStringLiteral("v.txt"))});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QByteArray());
        // Verbose diagnostics go to standard error only, while standard output stays empty.
        QVERIFY(r.err.contains("RMCINFO size 80\n"));
        QVERIFY(r.err.contains("is new gps info\n"));

        const QString haisi = write(QStringLiteral("h.mp4"), haisiRecording({HaisiFix()}));
        const Run h = tool({QStringLiteral("extract"), haisi, QStringLiteral("-o"), path(QStringLiteral("h.txt")),
                            QStringLiteral("--verbose")});
        QCOMPARE(h.exitCode, 0);
        QVERIFY(h.err.contains("_haisi"));
    }

    void extractVerboseNamesTheLayout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("layout");
        QTest::newRow("gps0") << "A.MOV" << gps0Recording(drive(3)).bytes() << QByteArray("gps0");
        QTest::newRow("gps index") << "B.MP4" << gpsBoxRecording(drive(3)).bytes() << QByteArray("gps-index");
        QTest::newRow("haisi") << "C.mp4" << haisiRecording({HaisiFix()}).bytes() << QByteArray("haisi");
        QTest::newRow("freeGPS") << "D.mov" << freeGpsRecording(drive(3)).bytes() << QByteArray("freegps-audio");
        QTest::newRow("trailer") << "E.avi" << trailerRecording({trailerText(Fix(), 10, 1, 2, 3)}).bytes()
                                 << QByteArray("trailer");
        QTest::newRow("transport stream") << "F.ts" << tsRecording(drive(3)).bytes() << QByteArray("ts-packets");
        QTest::newRow("transport stream, GPS on a PID no map lists")
            << "G.m2ts" << TsFixture::recording(drive(3), TsFixture::Form::TextM2ts).bytes() << QByteArray("ts-streams");
    }
    void extractVerboseNamesTheLayout()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, layout);
        Image img;
        img.append(bytes);
        const QString video = write(name, img);
        const Run r = tool({QStringLiteral("extract"), QStringLiteral("-v"), video, QStringLiteral("-o"),
                            path(name + QStringLiteral(".txt"))});
        QCOMPARE(r.exitCode, 0);
        // Verbose output names the layout as "<path>: layout <name>" on a line of its own.
        QVERIFY2(r.err.contains(QFile::encodeName(video) + ": layout " + layout + "\n"), r.err.constData());
        // The name is one the layouts command lists.
        const Run list = tool({QStringLiteral("layouts")});
        // The name must begin a line of the layouts listing and be followed by a tab, on the first
        // line or after a newline.
        QVERIFY(list.out.contains("\n" + layout + "\t") || list.out.startsWith(layout + "\t"));
    }

    void layoutsListsEveryLayout()
    {
        const Run r = tool({QStringLiteral("layouts")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QByteArray());
        QByteArray expected;
        // The exact listing: one "name<TAB>description" line per entry of LuTrackLayouts::all(),
        // in that order.
        for (const LuTrackLayouts::Info &info : LuTrackLayouts::all())
            expected += QByteArray(info.name) + '\t' + info.description + '\n';
        QCOMPARE(r.out, expected);
        QVERIFY(r.out.startsWith("trailer\t"));
        // The layouts command takes no argument; one given is a usage error, exit 2.
        QCOMPARE(tool({QStringLiteral("layouts"), QStringLiteral("x.mp4")}).exitCode, 2);
    }

    void extractOfABoxWithoutLinesIsNoTrack()
    {
        // A "gps0" box whose records give no line (another recorder's layout):
        // no track, and no empty file left as if one were written.
        Fix bad;
        bad.year = 4000;
        const QString video = write(QStringLiteral("other.mov"), gps0Recording({bad, bad, bad}));
        const QString track = path(QStringLiteral("other.txt"));
        const Run r = tool({QStringLiteral("extract"), video, QStringLiteral("-o"), track});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains("no GPS track found"));
        // The tool writes into a hidden ".dravelo-track-*" temporary file beside the output; a
        // failed run must leave neither the track nor that file.
        QVERIFY(!QFileInfo::exists(track));
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral(".dravelo-track-*")}, QDir::Hidden | QDir::Files),
                 QStringList());
    }

    void extractWithoutTrackLeavesNoFile()
    {
        Image img;
        // Four kibibytes of 'x' contain no track of any layout.
        img.append(QByteArray(4096, 'x'));
        const QString video = write(QStringLiteral("none.mp4"), img);
        const QString track = path(QStringLiteral("none.txt"));
        Run r = tool({QStringLiteral("extract"), video, QStringLiteral("-o"), track});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(!QFileInfo::exists(track));
        // An existing file is not replaced by a failed run.
        QFile old(track);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old\n");
        old.close();
        r = tool({QStringLiteral("extract"), video, QStringLiteral("-o"), track});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(readAll(track), QByteArray("old\n"));
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral(".dravelo-track-*")}, QDir::Hidden | QDir::Files),
                 QStringList());
    }

    // A track written to something that is not a regular file goes into it:
    // a rename would put a regular file in the place of a pipe or a device
    // (run as root, "-o /dev/null" used to replace the system's /dev/null).
    void extractIntoAPipeKeepsThePipe()
    {
        const QString video = write(QStringLiteral("pipe.mov"), gps0Recording(drive(4)));
        const QString pipe = path(QStringLiteral("track.fifo"));
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        QProcess p;
        p.start(QStringLiteral(DRAVELO_TRACK_TOOL), {QStringLiteral("extract"), video, QStringLiteral("-o"), pipe});
        QFile reader(pipe);
        // Opening the read end blocks until the tool opens the write end. Reading everything
        // before waitForFinished keeps the tool from blocking on a full pipe.
        QVERIFY(reader.open(QIODevice::ReadOnly)); // waits for the writer
        const QByteArray track = reader.readAll();
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(track, libraryTrack(video, m_dir.path()));
        struct stat st;
        // lstat does not follow links, so this checks the path itself is still a FIFO.
        QVERIFY(::lstat(QFile::encodeName(pipe).constData(), &st) == 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    // Every way of asking for a plain extraction, and the unusual ones the
    // full command set takes (a link as the output, "--output=", "-v"): the
    // same track, the same quiet run.
    void extractSpellingsWriteTheSameTrack_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("video first") << QStringList{QStringLiteral("extract"), QStringLiteral("@video"),
                                                    QStringLiteral("-o"), QStringLiteral("@out")};
        QTest::newRow("output first") << QStringList{QStringLiteral("extract"), QStringLiteral("--output"),
                                                     QStringLiteral("@out"), QStringLiteral("@video")};
        QTest::newRow("joined option") << QStringList{QStringLiteral("extract"), QStringLiteral("@video"),
                                                      QStringLiteral("--output=@out")};
        QTest::newRow("through a link") << QStringList{QStringLiteral("extract"), QStringLiteral("@video"),
                                                       QStringLiteral("-o"), QStringLiteral("@link")};
    }
    void extractSpellingsWriteTheSameTrack()
    {
        QFETCH(QStringList, arguments);
        const QString video = write(QStringLiteral("spelled.mov"), gps0Recording(drive(3)));
        const QString out = path(QStringLiteral("spelled.txt"));
        // Rows share the folder, so the output and the link from the previous row are removed
        // first.
        QFile::remove(out);
        QFile::remove(path(QStringLiteral("link")));
        // The link named "link" points at out.
        QVERIFY(QFile::link(out, path(QStringLiteral("link"))));
        for (QString &a : arguments)
            a.replace(QLatin1String("@video"), video)
                .replace(QLatin1String("@out"), out)
                .replace(QLatin1String("@link"), path(QStringLiteral("link")));
        const Run r = tool(arguments);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QByteArray());
        // The track is read wherever it ended up: through the target when the link survived, or at
        // the link's own path if it was replaced by a regular file.
        const QString written = QFileInfo(path(QStringLiteral("link"))).isSymLink() ? out : path(QStringLiteral("link"));
        QCOMPARE(readAll(written), libraryTrack(video, m_dir.path()));
    }

    void usageAndIoErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QString video = QStringLiteral("@video");
        QTest::newRow("no command") << QStringList();
        QTest::newRow("unknown command") << QStringList{QStringLiteral("play")};
        QTest::newRow("extract without -o") << QStringList{QStringLiteral("extract"), video};
        QTest::newRow("extract without video") << QStringList{QStringLiteral("extract"), QStringLiteral("-o"),
                                                              QStringLiteral("@out")};
        QTest::newRow("extract of two videos")
            << QStringList{QStringLiteral("extract"), video, video, QStringLiteral("-o"), QStringLiteral("@out")};
        QTest::newRow("-o without a name") << QStringList{QStringLiteral("extract"), video, QStringLiteral("-o")};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("extract"), video, QStringLiteral("-x"),
                                                       QStringLiteral("-o"), QStringLiteral("@out")};
        QTest::newRow("missing video") << QStringList{QStringLiteral("extract"), QStringLiteral("@missing"),
                                                      QStringLiteral("-o"), QStringLiteral("@out")};
        // "@" alone becomes the temporary folder itself, a folder where a file is expected.
        QTest::newRow("video is a folder") << QStringList{QStringLiteral("extract"), QStringLiteral("@"),
                                                          QStringLiteral("-o"), QStringLiteral("@out")};
        QTest::newRow("output folder missing") << QStringList{QStringLiteral("extract"), video, QStringLiteral("-o"),
                                                              QStringLiteral("@no/such/folder/t.txt")};
        QTest::newRow("output is a folder") << QStringList{QStringLiteral("extract"), video, QStringLiteral("-o"),
                                                           QStringLiteral("@")};
        QTest::newRow("gpx without -o") << QStringList{QStringLiteral("gpx"), video};
        QTest::newRow("gpx without video") << QStringList{QStringLiteral("gpx"), QStringLiteral("-o"),
                                                          QStringLiteral("@out.gpx")};
        QTest::newRow("gpx with a missing video") << QStringList{QStringLiteral("gpx"), video, QStringLiteral("@missing"),
                                                                 QStringLiteral("-o"), QStringLiteral("@out.gpx")};
        QTest::newRow("gpx to a missing folder")
            << QStringList{QStringLiteral("gpx"), video, QStringLiteral("-o"), QStringLiteral("@no/such/x.gpx")};
        QTest::newRow("gpx takes no --json") << QStringList{QStringLiteral("gpx"), video, QStringLiteral("--json"),
                                                            QStringLiteral("-o"), QStringLiteral("@out.gpx")};
        QTest::newRow("trips without video") << QStringList{QStringLiteral("trips"), QStringLiteral("--json")};
        QTest::newRow("trips with -o") << QStringList{QStringLiteral("trips"), video, QStringLiteral("-o"),
                                                      QStringLiteral("@out")};
        QTest::newRow("trips with a missing video") << QStringList{QStringLiteral("trips"), video, QStringLiteral("@missing")};
        QTest::newRow("trips of a folder without a recording")
            << QStringList{QStringLiteral("trips"), QStringLiteral("@nothing")};
        QTest::newRow("trips with an unknown option") << QStringList{QStringLiteral("trips"), video, QStringLiteral("--jsn")};
        QTest::newRow("help for an unknown command") << QStringList{QStringLiteral("help"), QStringLiteral("play")};
    }
    void usageAndIoErrors()
    {
        QFETCH(QStringList, arguments);
        write(QStringLiteral("video.mov"), gps0Recording(drive(2)));
        // A card-like folder with a DCIM folder but no recording in it.
        QVERIFY(QDir().mkpath(path(QStringLiteral("nothing/DCIM"))));
        for (QString &a : arguments) {
            // "@video" becomes the written video; any other "@name" becomes a path under the
            // temporary folder.
            if (a == QLatin1String("@video"))
                a = path(QStringLiteral("video.mov"));
            else if (a.startsWith(QLatin1Char('@')))
                a = m_dir.path() + QLatin1Char('/') + a.mid(1);
        }
        const Run r = tool(arguments);
        // Every usage or I/O error exits 2, writes nothing to standard output and gives one line
        // on standard error with the tool's name as prefix.
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.out, QByteArray());
        QVERIFY(r.err.startsWith("dravelo-track: "));
        QCOMPARE(r.err.count('\n'), 1); // one line
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out"))));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out.gpx"))));
    }

    void help_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("mentions");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << QByteArray("dravelo-track gpx VIDEO...");
        QTest::newRow("help extract") << QStringList{QStringLiteral("help"), QStringLiteral("extract")}
                                      << QByteArray("Exit status: 0 track written");
        QTest::newRow("gpx --help") << QStringList{QStringLiteral("gpx"), QStringLiteral("--help")}
                                    << QByteArray("one segment per video");
        QTest::newRow("help trips") << QStringList{QStringLiteral("help"), QStringLiteral("trips")}
                                    << QByteArray("--json");
        QTest::newRow("--help lists trips") << QStringList{QStringLiteral("--help")}
                                            << QByteArray("dravelo-track trips VIDEO... [--json]");
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << QByteArray("dravelo-track 1.");
    }
    void help()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, mentions);
        const Run r = tool(arguments);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(mentions), r.out.constData());
        QCOMPARE(r.err, QByteArray());
    }

    // Every command's own help, the tool's --help and the manual page say
    // the same: the options of the command's usage, the exit statuses it
    // gives, each status the tool may end with.
    void helpAndManualAgree_data()
    {
        QTest::addColumn<QString>("command");
        // Every command whose help and manual entries are compared.
        for (const char *command : {"extract", "gpx", "info", "layouts", "trips", "export", "verify", "import", "index", "check", "prune", "rename-camera", "find"})
            QTest::newRow(command) << QString::fromLatin1(command);
    }
    void helpAndManualAgree()
    {
        QFETCH(QString, command);
        const Run own = tool({QStringLiteral("help"), command});
        QCOMPARE(own.exitCode, 0);
        const QString help = QString::fromLocal8Bit(own.out);
        // The options the command's own Usage block names, "-h" and "--help" aside.
        const QSet<QString> options = optionsIn(block(help, QRegularExpression(QStringLiteral("^Usage:")))) - QSet<QString>{QStringLiteral("-h"), QStringLiteral("--help")};
        // Only layouts may name no option of its own.
        QVERIFY(!options.isEmpty() || command == QLatin1String("layouts"));
        const QSet<int> statuses = statusesIn(block(help, QRegularExpression(QStringLiteral("^Exit status:"))));
        // Every command documents at least exit 0 and the usage status 2.
        QVERIFY2(statuses.contains(0) && statuses.contains(2), qPrintable(help));

        const QString general = QString::fromLocal8Bit(tool({QStringLiteral("--help")}).out);
        // The command's lines in the general help run from "  dravelo-track <command>" to the next
        // such line. \b stops a command from matching a longer word that begins with it.
        const QString usage = block(general, QRegularExpression(QStringLiteral("^  dravelo-track %1\\b").arg(command)),
                                    QRegularExpression(QStringLiteral("^  dravelo-track ")));
        QVERIFY2(!usage.isEmpty(), qPrintable(general));
        // QSet::contains of a set means a superset: the general help must name every option the
        // command's own help does.
        QVERIFY2(optionsIn(usage).contains(options),
                 qPrintable(QStringLiteral("--help lacks %1").arg(QStringList((options - optionsIn(usage)).values()).join(' '))));
        QVERIFY2(statusesIn(block(general, QRegularExpression(QStringLiteral("^Exit status:")))).contains(statuses),
                 qPrintable(general));

        const QString page = manual("dravelo-track.1");
        QVERIFY(!page.isEmpty());
        // In the manual, the synopsis runs from ".B dravelo-track <command>" up to the next .br or
        // .SH request.
        const QString synopsis = block(page, QRegularExpression(QStringLiteral("^\\.B dravelo-track %1$").arg(command)),
                                       QRegularExpression(QStringLiteral("^\\.(br|SH)")));
        QVERIFY2(!synopsis.isEmpty(), qPrintable(command));
        QVERIFY2(optionsIn(synopsis).contains(options),
                 qPrintable(QStringLiteral("the manual lacks %1").arg(QStringList((options - optionsIn(synopsis)).values()).join(' '))));
        // The exit paragraph begins "\fB<command>\fP: " and ends at the next bold start or request
        // line. Its statuses must match the command's help exactly.
        const QString exits = block(page, QRegularExpression(QStringLiteral("^\\\\fB%1\\\\fP: ").arg(command)),
                                    QRegularExpression(QStringLiteral("^(\\\\fB|\\.)")));
        QVERIFY2(!exits.isEmpty(), qPrintable(command));
        QCOMPARE(statusesIn(exits), statuses);
    }

    void gpxReadsBackThroughGpsbabel()
    {
        QVector<Fix> first = drive(6, 20.0);
        first[2].status = 'V'; // no point
        // The fix marked 'V' yields no point; the southern jump still yields an 'A' line, so five
        // of the six fixes become points.
        first[3].ns = 'S'; // a jump: the filter repeats the last fix
        QVector<Fix> second = drive(3, 15.0);
        // The second video's fixes lie west and on day 12; the order check expects its points
        // after the first video's.
        for (Fix &f : second) {
            f.ew = 'W';
            f.day = 12;
        }
        const QString a = write(QStringLiteral("FILE0001.MOV"), gps0Recording(first));
        const QString b = write(QStringLiteral("FILE0002.TS"), tsRecording(second));
        Image empty;
        empty.append(QByteArray(1000, 'x'));
        const QString c = write(QStringLiteral("FILE0003.MP4"), empty);
        const QString gpx = path(QStringLiteral("trip.gpx"));
        // Given out of time order: the segments come in time order.
        const Run r = tool({QStringLiteral("gpx"), b, c, a, QStringLiteral("-o"), gpx});
        QCOMPARE(r.exitCode, 0);
        // A video without a track only warns; the others are still written and the run exits 0.
        QVERIFY(r.err.contains("FILE0003.MP4: no GPS track found"));

        // The points we expect: the 'A' lines of each track, in order.
        QVector<LuGPSModel> expected;
        for (const QString &video : {a, b})
            for (const QByteArray &line : libraryTrack(video, m_dir.path()).split('\n'))
                if (!line.isEmpty() && LuGPSModel(line.constData()).status() == 'A')
                    expected.append(LuGPSModel(line.constData()));
        QCOMPARE(expected.size(), 5 + 3);

        QString error;
        const QVector<GpxPoint> read = gpsbabelPoints(gpx, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(read.size(), expected.size());
        for (int i = 0; i < read.size(); ++i) {
            // Coordinates must agree with the library's WGS values to within 1e-6 degrees.
            QVERIFY(qAbs(read[i].lat - expected[i].wgsLatitude()) < 1e-6);
            QVERIFY(qAbs(read[i].lon - expected[i].wgsLongitude()) < 1e-6);
            QCOMPARE(read[i].time, expected[i].dateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
        }
        // Index 5 is the first point of the second video, whose longitudes are west and so
        // negative.
        QVERIFY(read[5].lon < 0); // west

        // One track of a segment per video, its name, and the speed and
        // course extension values.
        QFile file(gpx);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QStringList names;
        int tracks = 0;
        QVector<int> segments;
        QVector<double> speeds, courses;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("gpx"))
                QCOMPARE(xml.attributes().value(QLatin1String("version")).toString(), QStringLiteral("1.1"));
            else if (xml.name() == QLatin1String("name"))
                names.append(xml.readElementText());
            else if (xml.name() == QLatin1String("trk"))
                ++tracks;
            else if (xml.name() == QLatin1String("trkseg"))
                segments.append(0);
            else if (xml.name() == QLatin1String("trkpt"))
                ++segments.last();
            else if (xml.name() == QLatin1String("speed"))
                speeds.append(xml.readElementText().toDouble());
            else if (xml.name() == QLatin1String("course"))
                courses.append(xml.readElementText().toDouble());
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(tracks, 1);
        // The single track is named after the earliest video, without its extension.
        QCOMPARE(names, QStringList{QStringLiteral("FILE0001")});
        QCOMPARE(segments, (QVector<int>{5, 3}));
        QCOMPARE(speeds.size(), expected.size());
        for (int i = 0; i < speeds.size(); ++i) {
            // GPX speed is in metres per second, converted from knots by × 1852 / 3600: 10 knots
            // give 5.144 m/s.
            QVERIFY(qAbs(speeds[i] - expected[i].speedKnots() * 1852.0 / 3600.0) < 0.001);
            QVERIFY(qAbs(courses[i] - expected[i].course()) < 0.01);
        }
    }

    void tripsFromNamesAndHeaders()
    {
        // A front and rear camera's card: two moments one after the other,
        // then a file whose header is broken, a quarter of an hour later.
        QDir().mkpath(path(QStringLiteral("card/Event")));
        // A minimal movie: an ftyp box and a moov with an mvhd of time scale 1000, so the duration
        // field is in milliseconds; 60000 gives 60 s.
        const auto movie = [](quint32 milliseconds) {
            Image img;
            img.append(ftyp() + box("moov", box("mvhd", be32(0) + be32(0) + be32(0) + be32(1000) + be32(milliseconds)
                                                            + QByteArray(80, '\0'))));
            return img;
        };
        Image broken;
        // No moov box, so no length can be read from the header and one is assumed.
        broken.append(ftyp() + box("mdat", QByteArray(64, '\0'), 1 << 20));
        const QString front1 = write(QStringLiteral("card/2024_0131_101500_001A.MP4"), movie(60000));
        const QString rear1 = write(QStringLiteral("card/2024_0131_101501_002B.MP4"), movie(59500));
        const QString front2 = write(QStringLiteral("card/2024_0131_101600_003A.MP4"), movie(61250));
        const QString late = write(QStringLiteral("card/Event/2024_0131_103000_004A.MP4"), broken);
        write(QStringLiteral("card/Event/2024_0131_103000_004A.THM"), Image());

        // The files are given in reverse, and the trips must still come in time order.
        const Run r = tool({QStringLiteral("trips"), late, front2, rear1, front1});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QByteArray());
        // front1 at 10:15:00 and rear1 one second later form one moment. front2 starts at 10:16:00
        // and lasts 61.25 s, ending at 10:17:01.25. The late file is assumed to last a minute,
        // 10:30:00 to 10:31:00.
        QCOMPARE(QString::fromUtf8(r.out),
                 QStringLiteral("2024-01-31 10:15:00  2024-01-31 10:17:01  2 recordings  front+rear  %1\n"
                                "2024-01-31 10:30:00  2024-01-31 10:31:00  1 recording  front  1 of unknown length  %2\n")
                     .arg(front1, late));

        const Run json = tool({QStringLiteral("trips"), QStringLiteral("--json"), late, front2, rear1, front1});
        QCOMPARE(json.exitCode, 0);
        const QList<QByteArray> lines = json.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
        QCOMPARE(first.value(QLatin1String("start")).toString(), QStringLiteral("2024-01-31T10:15:00.000"));
        QCOMPARE(first.value(QLatin1String("end")).toString(), QStringLiteral("2024-01-31T10:17:01.250"));
        // 10:15:00.000 to 10:17:01.250 is 121.25 s.
        QCOMPARE(first.value(QLatin1String("seconds")).toDouble(), 121.25);
        QCOMPARE(first.value(QLatin1String("channels")).toArray(),
                 (QJsonArray{QStringLiteral("front"), QStringLiteral("rear")}));
        const QJsonArray recordings = first.value(QLatin1String("recordings")).toArray();
        QCOMPARE(recordings.size(), 2);
        const QJsonObject moment = recordings[0].toObject();
        // The moment lasts the front file's 60 s, not the rear's 59.5 s, since front leads.
        QCOMPARE(moment.value(QLatin1String("seconds")).toDouble(), 60.0);
        QCOMPARE(moment.value(QLatin1String("lead")).toString(), QStringLiteral("front"));
        QCOMPARE(moment.value(QLatin1String("files")).toObject(),
                 (QJsonObject{{QStringLiteral("front"), front1}, {QStringLiteral("rear"), rear1}}));
        const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
        QCOMPARE(second.value(QLatin1String("lengthsAssumed")).toInt(), 1);
        QVERIFY(second.value(QLatin1String("recordings")).toArray()[0].toObject().value(QLatin1String("lengthAssumed")).toBool());

        // The card named as a folder: the same trips, its thumbnail left
        // out in one line.
        const Run folder = tool({QStringLiteral("trips"), path(QStringLiteral("card"))});
        QCOMPARE(folder.exitCode, 0);
        QCOMPARE(folder.out, r.out);
        // Scanning the folder skips the thumbnail and reports that in exactly one standard-error
        // line naming the count and the file.
        QCOMPARE(folder.err.count('\n'), 1);
        QVERIFY2(folder.err.contains("1 file(s)") && folder.err.contains("004A.THM"), folder.err.constData());
    }

    // Cards as cameras lay them out: `trips` of the card sees each moment's
    // channels as one recording, and `info` of the front file alone finds
    // its other channels wherever the camera put them.
    void channelsWhereTheCameraPutsThem_data() { CameraLayouts::addRows(); }
    void channelsWhereTheCameraPutsThem()
    {
        QFETCH(QStringList, moment);
        QFETCH(QStringList, others);
        QFETCH(int, channels);
        QTemporaryDir card;
        Image movie;
        // Every file of the card gets the same 60 s movie, so only names and places tell the
        // channels apart.
        movie.append(ftyp() + box("moov", box("mvhd", be32(0) + be32(0) + be32(0) + be32(1000) + be32(60000)
                                                        + QByteArray(80, '\0'))));
        QStringList paths;
        for (const QString &relative : moment + others) {
            paths << card.filePath(relative);
            QVERIFY(QDir().mkpath(QFileInfo(paths.last()).path()));
            QFile f(paths.last());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(movie.bytes());
        }

        const Run trips = tool({QStringLiteral("trips"), QStringLiteral("--json"), card.path()});
        QCOMPARE(trips.exitCode, 0);
        QJsonObject found;
        // The recording whose front file is the first path of the moment.
        for (const QByteArray &line : trips.out.trimmed().split('\n'))
            for (const QJsonValue r : QJsonDocument::fromJson(line).object().value(QLatin1String("recordings")).toArray())
                if (r.toObject().value(QLatin1String("files")).toObject().value(QLatin1String("front")).toString()
                    == paths.first())
                    found = r.toObject();
        QVERIFY2(!found.isEmpty(), trips.out.constData());
        QCOMPARE(found.value(QLatin1String("files")).toObject().size(), channels);
        QStringList inRecording;
        for (const QJsonValue v : found.value(QLatin1String("files")).toObject())
            inRecording << v.toString();
        inRecording.sort();
        // Exactly the moment's files belong to the recording, none of the others.
        QStringList expected = paths.mid(0, moment.size());
        expected.sort();
        QCOMPARE(inRecording, expected);

        const Run info = tool({QStringLiteral("info"), paths.first()});
        QCOMPARE(info.exitCode, 0);
        const QJsonObject front = QJsonDocument::fromJson(info.out.trimmed().split('\n').first()).object();
        // info of the front file alone reports channel 1, all the moment's channels found, and the
        // second path of the moment as its first sibling.
        QCOMPARE(front.value(QLatin1String("channel")).toInt(), 1);
        QCOMPARE(front.value(QLatin1String("foundFiles")).toInt(), channels);
        QCOMPARE(front.value(QLatin1String("firstSiblingPath")).toString(), paths.at(1));
    }

    void gpxIsQuietOutsideChina()
    {
        // Points in Europe: no datum warning per point, only the tool's own
        // one-line messages.
        QVector<Fix> fixes = drive(20);
        for (Fix &f : fixes)
            f.longitude = 1130.0f; // 11.5 degrees east
        const QString video = write(QStringLiteral("europe.mov"), gps0Recording(fixes));
        Image empty;
        empty.append(QByteArray(500, 'x'));
        const QString none = write(QStringLiteral("empty.mov"), empty);
        const Run r = tool({QStringLiteral("gpx"), video, none, QStringLiteral("-o"), path(QStringLiteral("eu.gpx"))});
        QCOMPARE(r.exitCode, 0);
        // Exactly one line on standard error: the warning for the file without a track.
        QCOMPARE(r.err, QByteArray("dravelo-track: " + QFile::encodeName(none) + ": no GPS track found\n"));
    }

    void gpxWithoutAnyTrack()
    {
        Image empty;
        empty.append(QByteArray(100, 'x'));
        const QString video = write(QStringLiteral("nothing.mov"), empty);
        const QString gpx = path(QStringLiteral("nothing.gpx"));
        const Run r = tool({QStringLiteral("gpx"), video, QStringLiteral("-o"), gpx});
        // No track in any video given: exit 1 and no GPX file left behind.
        QCOMPARE(r.exitCode, 1);
        QVERIFY(!QFileInfo::exists(gpx));
    }

    void gpxToStandardOutputUnderACommaLocale()
    {
        const QString video = write(QStringLiteral("x.mov"), gps0Recording(drive(3)));
        const Run reference = tool({QStringLiteral("gpx"), video, QStringLiteral("-o"), QStringLiteral("-")});
        QCOMPARE(reference.exitCode, 0);
        // The latitude is written with a decimal point; under a Russian locale, which uses a
        // comma, the output must be byte for byte the same.
        QVERIFY(reference.out.contains("<trkpt lat=\"39.96"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
        const Run comma = tool({QStringLiteral("gpx"), video, QStringLiteral("-o"), QStringLiteral("-")}, env);
        QCOMPARE(comma.out, reference.out);
    }
};

QTEST_GUILESS_MAIN(tst_DraveloTrack)
#include "tst_DraveloTrack.moc"
