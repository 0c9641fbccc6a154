// The video to send inside the program: with an evidence export it is
// listed as a derived file that verify covers; the dialog's still is the
// range's first picture with the overlay on it; the track's values between
// two fixes, and where a fix is missing.
#include "ExportTestKit.h"
#include "LuExportManifest.h"
#include "LuShareEncoder.h"
#include "LuShareJob.h"
#include "RecordingFixture.h"

#include <QtTest>

using namespace ExportTestKit;

namespace {
// Samples a second apart from the recording's first picture, one per fix;
// `status` 'V' for the seconds without one.
QVector<LuGPSModel> samples(const QVector<Fixture::Fix> &fixes)
{
    QVector<LuGPSModel> list;
    for (const Fixture::Fix &f : fixes) {
        const QByteArray line = Fixture::trackLine(f);
        list.append(LuGPSModel(line.constData(), line.size()));
    }
    return list;
}

// The frame number a still shows in its top rows (made at `scale` times
// the numbered clip's size).
int numberOf(const QImage &still, int scale)
{
    using namespace NumberedFrames;
    int number = 0;
    for (int bit = 0; bit < kBits; ++bit) {
        const int level = qGray(still.pixel((bit * kBlock + kBlock / 2) * scale, kRows / 2 * scale));
        if (level > 190)
            number |= 1 << bit;
        else if (level > 64)
            return -1;
    }
    return number;
}
}

class tst_LuShareEncoder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_front;
    LuShareTrack m_track;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_front = m_dir.filePath(QStringLiteral("2024_0301_081500_001A.MP4"));
        QVERIFY(makeRecording(m_front, 6));
        m_track.addFile(0, 6, samples(Fixture::drive(6, 12.0)), QDateTime(QDate(2024, 3, 1), QTime(8, 15)));
    }

    // Made with an evidence export: beside the cut channels, listed with
    // how it was made; verify covers it like any exported file.
    void listedAsDerivedInTheManifest()
    {
        LuEvidenceExport::Request request;
        request.channels = {{QStringLiteral("front"), {m_front}}};
        request.from = 2;
        request.to = 4;
        request.includeTrack = false;
        request.destination = m_dir.filePath(QStringLiteral("export"));
        LuShareEncoder::Request shape;
        shape.from = request.from;
        shape.to = request.to;
        shape.height = 0;
        const LuShareLayout layout = LuShareLayout::builtIn(QStringLiteral("bar"));
        // As the window hands it over: the track's files and samples, placed
        // where the export runs.
        LuShareJob::Input input;
        input.channels = request.channels;
        input.trackFiles = QStringList{m_front};
        input.samples = {samples(Fixture::drive(6, 12.0))};
        input.request = shape;
        input.layout = layout;
        request.shareVideo = LuShareJob::forExport(input);
        request.shareDetails = LuShareEncoder::details(shape, layout, QStringLiteral("bar"));
        LuEvidenceExport job(request);
        job.run();
        QVERIFY2(job.status() == LuEvidenceExport::Ok, qPrintable(job.message()));

        const QString shared = request.destination + QStringLiteral("/shared.mp4");
        const auto entry = std::find_if(job.manifest().exported.begin(), job.manifest().exported.end(),
                                        [](const LuExportManifest::Exported &e) { return e.name == QLatin1String("shared.mp4"); });
        QVERIFY(entry != job.manifest().exported.end());
        QCOMPARE(entry->kind, QStringLiteral("shared video"));
        QCOMPARE(entry->derived.value(QStringLiteral("layout")).toString(), QStringLiteral("bar"));
        QCOMPARE(entry->derived.value(QStringLiteral("range")).toObject().value(QStringLiteral("from")).toDouble(), 2.0);
        QCOMPARE(entry->derived.value(QStringLiteral("overlay")).toArray().size(), layout.items.size());
        // The pictures of the range exactly, from the cut channel.
        QCOMPARE(frameNumbers(shared).numbers, sequence(60, 119));
        QVERIFY(LuExportManifest::verify(request.destination).allMatch());

        // Read back from the file, the entry is the same; a changed byte of
        // the video is found.
        LuExportManifest read;
        bool edited = true;
        QString error;
        QVERIFY(LuExportManifest::fromJson(readFile(request.destination + QStringLiteral("/manifest.json")), &read,
                                           &edited, &error));
        QVERIFY(!edited);
        QCOMPARE(read.toJson(), job.manifest().toJson());
        QFile file(shared);
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 2);
        const char byte = file.read(1).at(0);
        file.seek(file.size() / 2);
        file.write(QByteArray(1, char(~byte)));
        file.close();
        QVERIFY(!LuExportManifest::verify(request.destination).allMatch());
    }

    // The dialog's still: the range's first picture, as large as the
    // video, the overlay drawn on it.
    void theStillIsTheFirstPicture()
    {
        LuShareEncoder encoder;
        encoder.setOverlay(m_track, LuShareLayout::builtIn(QStringLiteral("bar")), false);
        LuShareEncoder::Request request;
        request.channels = {{QStringLiteral("front"), {{m_front, 0}}}};
        request.from = 2.5;
        request.to = 4;
        request.height = 720;
        QString error;
        const QImage still = encoder.still(request, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(still.size(), QSize(1280, 720));
        QCOMPARE(numberOf(still, 4), 75);
        // The bar's speed panel, dark over the mid grey picture.
        QVERIFY(qGray(still.pixel(30, 700)) < 100);
        encoder.setOverlay(m_track, LuShareLayout(), false);
        QVERIFY(qGray(encoder.still(request, &error).pixel(30, 700)) > 110);
    }

    void valuesBetweenFixes_data()
    {
        QTest::addColumn<QVector<double>>("courses");
        QTest::addColumn<QByteArray>("statuses");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("fix");
        QTest::addColumn<double>("heading");
        QTest::addColumn<double>("kmh");
        // Speeds are 10, 20, 30 ... km/h, one a second.
        QTest::newRow("on a fix") << QVector<double>{90, 100, 110} << QByteArray("AAA") << 1.0 << true << 100.0 << 20.0;
        QTest::newRow("a quarter on") << QVector<double>{90, 100, 110} << QByteArray("AAA") << 1.25 << true << 102.5 << 22.5;
        QTest::newRow("across north") << QVector<double>{350, 10, 30} << QByteArray("AAA") << 0.5 << true << 0.0 << 15.0;
        QTest::newRow("across north, back") << QVector<double>{10, 350, 30} << QByteArray("AAA") << 0.25 << true << 5.0 << 12.5;
        // The picture nearer a sample without a fix has no values; nearer
        // a fix whose neighbour has none, that fix's own.
        QTest::newRow("nearer no fix") << QVector<double>{90, 100, 110} << QByteArray("AVA") << 0.6 << false << 0.0 << 0.0;
        QTest::newRow("fix beside none") << QVector<double>{90, 100, 110} << QByteArray("AVA") << 0.4 << true << 90.0 << 10.0;
        QTest::newRow("after the last sample") << QVector<double>{90, 100, 110} << QByteArray("AAA") << 2.6 << false << 0.0 << 0.0;
    }

    void valuesBetweenFixes()
    {
        QFETCH(QVector<double>, courses);
        QFETCH(QByteArray, statuses);
        QFETCH(double, seconds);
        QFETCH(bool, fix);
        QFETCH(double, heading);
        QFETCH(double, kmh);
        QVector<Fixture::Fix> fixes = Fixture::drive(courses.size());
        for (int i = 0; i < fixes.size(); ++i) {
            fixes[i].course = float(courses[i]);
            fixes[i].speed = float(10.0 * (i + 1) / 1.852);
            fixes[i].status = statuses.at(i);
        }
        LuShareTrack track;
        track.addFile(0, courses.size(), samples(fixes), QDateTime());
        const LuShareTrack::Values v = track.at(seconds);
        QCOMPARE(v.fix, fix);
        if (!fix)
            return;
        QVERIFY2(std::abs(std::fmod(v.heading - heading + 540.0, 360.0) - 180.0) < 0.01, qPrintable(QString::number(v.heading)));
        QVERIFY2(std::abs(v.speedKmh - kmh) < 0.01, qPrintable(QString::number(v.speedKmh)));
    }
};

int main(int argc, char **argv)
{
    // The overlay's fonts need a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    tst_LuShareEncoder test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_LuShareEncoder.moc"
