// The whole flow from the command line: suggestions into a region file,
// accepted, applied by share; a damaged, hostile or misfitting region file
// and a model file that is no model are refused with their reason.
#include "ExportTestKit.h"
#include "LuRedactRegionList.h"
#include "RedactClips.h"

#include <QtTest>

using namespace RedactClips;

namespace {
// Path of the command-line tool every test runs, taken from a build-time macro.
const QString kTool = QStringLiteral(DRAVELO_TRACK_TOOL);
// Folder of sample photographs; initTestCase fails unless messi5.jpg is found here.
const QString kPhotos = QStringLiteral("/usr/share/doc/opencv-doc/examples/data/");

// Builds a region file with one accepted, hand-drawn region on channel "video" over frames 0 to
// 59, with one key at frame 0 whose four box numbers come from box (x, y, width, height, as the
// "600, 300, 100, 100" case shows). The width and height let a case declare pictures that differ
// from the clip's 640x360.
QByteArray handRegions(int width, int height, const QString &box)
{
    // The spacing in "\"first\": 0" must stay as written, because the negative-span case finds and
    // replaces exactly that text.
    return QStringLiteral(R"({"format": "dravelo-regions", "version": 1, "frameRate": 30,
        "pictures": {"video": {"width": %1, "height": %2}},
        "regions": [{"id": "r1", "channel": "video", "first": 0, "last": 59, "origin": "hand",
                     "accepted": true, "keys": [[0, %3]]}]})")
        .arg(width).arg(height).arg(box).toUtf8();
}

// False if the file can't be opened or fewer bytes were written than given.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
}

// Runs the tool as a separate process and checks its exit code, its stderr reason and the files it
// leaves behind.
class tst_RegionsCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The 60-frame clip written once in initTestCase and read by every test.
    QString m_clip;

private slots:
    // The whole photograph starts at x=10 and moves right one pixel a frame, so at frame 59 it
    // spans x 69 to 617 and stays in the picture.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A photograph of people, panning slowly across the picture.
        QVERIFY2(QFileInfo::exists(kPhotos + QStringLiteral("messi5.jpg")), "the opencv-doc package's pictures are missing");
        Scene s;
        s.background = background(3);
        s.target = QImage(kPhotos + QStringLiteral("messi5.jpg")).convertToFormat(QImage::Format_RGB888);
        s.boxAt = [](int n) { return QRect(10 + n, 9, 548, 342); };
        s.frames = 60;
        m_clip = m_dir.filePath(QStringLiteral("people.mp4"));
        QVERIFY(write(s, m_clip));
    }

    void refusesRegionFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reason");
        // The reason is only the shared prefix, so the parser's own wording for the truncated text
        // is not pinned.
        QTest::newRow("not JSON") << QByteArray("{\"regions\": [") << "region file refused: " ;
        QTest::newRow("box outside") << handRegions(640, 360, QStringLiteral("600, 300, 100, 100"))
                                     << "lies outside the 640x360 picture";
        // A span that starts at frame -30.
        QTest::newRow("negative span") << handRegions(640, 360, QStringLiteral("0, 0, 10, 10")).replace("\"first\": 0", "\"first\": -30")
                                       << "starts at a negative frame";
        QTest::newRow("other picture size") << handRegions(1920, 1080, QStringLiteral("0, 0, 10, 10"))
                                            << "drawn on pictures of 1920x1080, the video video's are 640x360";
    }

    void refusesRegionFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);
        const QString regions = m_dir.filePath(QStringLiteral("bad.json"));
        QVERIFY(writeFile(regions, file));
        const QString out = m_dir.filePath(QStringLiteral("refused.mp4"));
        const ExportTestKit::Run r = ExportTestKit::run(kTool, {QStringLiteral("share"), m_clip, QStringLiteral("--from"), QStringLiteral("0"),
                                                                QStringLiteral("--to"), QStringLiteral("1"), QStringLiteral("--elements"),
                                                                QStringLiteral("none"), QStringLiteral("--size"), QStringLiteral("source"),
                                                                QStringLiteral("--regions"), regions, QStringLiteral("-o"), out});
        // A refusal exits with 2, writes no output and leaves no partial "refused*" file;
        // QDir::Hidden also catches hidden temporaries.
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(reason.toUtf8()), r.err.constData());
        QVERIFY(r.err.contains("region file refused"));
        QVERIFY(!QFileInfo::exists(out));
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("refused*")}, QDir::Files | QDir::Hidden).size(), 0);
    }

    void refusesWhatIsNoModel_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("reason");
        // Text after a colon picks which model file is passed; section(':', 0, 0) strips it, so
        // "--yunet:cascade" passes "--yunet" with a Haar cascade XML file.
        QTest::newRow("text as a face model") << "--yunet" << "is not a YuNet face model";
        QTest::newRow("cascade as a face model") << "--yunet:cascade" << "is not a YuNet face model";
        QTest::newRow("text as a text model") << "--text-model" << "is not a DB text detection model";
        QTest::newRow("missing model") << "--yunet:missing" << "no such file";
    }

    void refusesWhatIsNoModel()
    {
        QFETCH(QString, option);
        QFETCH(QString, reason);
        // By default the model is a plain text file given an .onnx name.
        QString model = m_dir.filePath(QStringLiteral("model.onnx"));
        QVERIFY(writeFile(model, "this is no network\n"));
        if (option.endsWith(QLatin1String(":cascade")))
            model = QStringLiteral("/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml");
        // Points at a file that is never written, so the tool can't open it.
        if (option.endsWith(QLatin1String(":missing")))
            model = m_dir.filePath(QStringLiteral("nowhere.onnx"));
        const QString out = m_dir.filePath(QStringLiteral("refused.json"));
        const ExportTestKit::Run r = ExportTestKit::run(kTool, {QStringLiteral("regions"), QStringLiteral("suggest"), m_clip,
                                                                QStringLiteral("--from"), QStringLiteral("0"), QStringLiteral("--to"),
                                                                QStringLiteral("1"), option.section(QLatin1Char(':'), 0, 0), model,
                                                                QStringLiteral("-o"), out});
        QCOMPARE(r.exitCode, 2);
        // Both the "detector refused" prefix and the case's own reason must appear in stderr.
        QVERIFY2(r.err.contains("detector refused") && r.err.contains(reason.toUtf8()), r.err.constData());
        QVERIFY(!QFileInfo::exists(out));
    }

    // A box drawn by hand from the command line, then followed; one
    // outside the picture is refused and nothing is written.
    void addThenFollow()
    {
        const QString added = m_dir.filePath(QStringLiteral("added.json"));
        // At 30 frames a second, 0.5 s to 1.5 s gives the span of frames 15 to 45 checked below.
        const QStringList range{QStringLiteral("--from"), QStringLiteral("0.5"), QStringLiteral("--to"), QStringLiteral("1.5")};
        ExportTestKit::Run r = ExportTestKit::run(kTool, QStringList{QStringLiteral("regions"), QStringLiteral("add"), m_clip} + range
                                                             + QStringList{QStringLiteral("--box"), QStringLiteral("600,300,100,100"),
                                                                           QStringLiteral("-o"), added});
        // 600+100 passes 640 wide, so add refuses before writing anything.
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("lies outside the 640x360 picture"), r.err.constData());
        QVERIFY(!QFileInfo::exists(added));
        // Second add inside the picture, with the same range; its file feeds follow.
        r = ExportTestKit::run(kTool, QStringList{QStringLiteral("regions"), QStringLiteral("add"), m_clip} + range
                                          + QStringList{QStringLiteral("--box"), QStringLiteral("100,60,120,90"), QStringLiteral("-o"), added});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QString followed = m_dir.filePath(QStringLiteral("followed.json"));
        r = ExportTestKit::run(kTool, {QStringLiteral("regions"), QStringLiteral("follow"), m_clip, QStringLiteral("--regions"), added,
                                       QStringLiteral("-o"), followed});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        LuRedactRegionList list;
        QString error;
        QVERIFY2(LuRedactRegionList::load(followed, &list, &error), qPrintable(error));
        QCOMPARE(list.regions().size(), 1);
        const LuRedactRegion &region = list.regions()[0];
        // The span keeps the add range; follow does not widen it.
        QCOMPARE(region.first(), 15);
        QCOMPARE(region.last(), 45);
        QCOMPARE(region.origin(), LuRedactRegion::Hand);
        QVERIFY(region.accepted());
        // The 31-frame span less the frame the box was drawn on; by frame 45 the photograph has
        // moved 30 pixels, so the box should sit near x=130.
        QCOMPARE(region.followed().size(), 30);
        // The photograph moves right a pixel a frame: so does the box.
        QVERIFY2(std::abs(region.boxAt(45).x() - (100 + 30)) <= 4, qPrintable(QString::number(region.boxAt(45).x())));
    }

    // Suggested, accepted, shared: the faces found are hidden, and the
    // file is kept beside the video as it was given.
    void suggestAcceptShare()
    {
        const QString suggested = m_dir.filePath(QStringLiteral("suggested.json"));
        // No model option is given; the test expects the suggestions to include at least one
        // "face-cascade" region.
        ExportTestKit::Run r = ExportTestKit::run(kTool, {QStringLiteral("regions"), QStringLiteral("suggest"), m_clip, QStringLiteral("--from"),
                                                          QStringLiteral("0"), QStringLiteral("--to"), QStringLiteral("2"),
                                                          QStringLiteral("-o"), suggested});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        LuRedactRegionList list;
        QString error;
        QVERIFY2(LuRedactRegionList::load(suggested, &list, &error), qPrintable(error));
        int faces = 0;
        for (const LuRedactRegion &region : list.regions()) {
            // Every suggestion comes out unaccepted and tagged as a detector's.
            QVERIFY(!region.accepted());
            QCOMPARE(region.origin(), LuRedactRegion::Detector);
            faces += region.detector() == QLatin1String("face-cascade");
        }
        QVERIFY2(faces >= 1, r.err.constData());

        const QString accepted = m_dir.filePath(QStringLiteral("accepted.json"));
        // accept --all marks every region; its stdout must say "accepted" and must not say
        // "suggested".
        r = ExportTestKit::run(kTool, {QStringLiteral("regions"), QStringLiteral("accept"), suggested, QStringLiteral("--all"),
                                       QStringLiteral("-o"), accepted});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY(r.out.contains("accepted"));
        QVERIFY(!r.out.contains("suggested"));

        const QString plain = m_dir.filePath(QStringLiteral("plain.mp4"));
        const QString hidden = m_dir.filePath(QStringLiteral("hidden.mp4"));
        // The same share is run twice; only hidden gets the regions and pixelate, and plain is the
        // baseline that detail is measured against.
        for (const QString &out : {plain, hidden}) {
            QStringList args{QStringLiteral("share"), m_clip, QStringLiteral("--from"), QStringLiteral("0"), QStringLiteral("--to"),
                             QStringLiteral("2"), QStringLiteral("--elements"), QStringLiteral("none"), QStringLiteral("--size"),
                             QStringLiteral("source"), QStringLiteral("--mute"), QStringLiteral("-o"), out};
            if (out == hidden)
                args << QStringLiteral("--regions") << accepted << QStringLiteral("--redact") << QStringLiteral("pixelate");
            r = ExportTestKit::run(kTool, args);
            QVERIFY2(r.exitCode == 0, r.err.constData());
        }
        // share writes "<name>.regions.json" beside the video with the same bytes as the file it
        // was given; without --regions no such file appears.
        QCOMPARE(ExportTestKit::readFile(m_dir.filePath(QStringLiteral("hidden.regions.json"))), ExportTestKit::readFile(accepted));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("plain.regions.json"))));
        LuRedactRegionList applied;
        QVERIFY(LuRedactRegionList::load(accepted, &applied, &error));
        const QVector<QImage> before = greyFrames(plain);
        const QVector<QImage> after = greyFrames(hidden);
        // 2 s at 30 frames a second is 60 frames.
        QCOMPARE(after.size(), 60);
        for (int n = 0; n < after.size(); ++n)
            for (const QRect &box : applied.boxesAt(QStringLiteral("video"), n)) {
                const double shown = detail(before[n], box);
                // Pixelation must leave under half of the detail the plain video shows in that
                // box.
                QVERIFY2(detail(after[n], box) < 0.5 * shown, qPrintable(QStringLiteral("frame %1").arg(n)));
            }
    }
};

QTEST_MAIN(tst_RegionsCommand)
#include "tst_RegionsCommand.moc"
