// Hiding bystanders in the video to send, checked on what comes out: clips
// whose target's place is known on every frame (a plate with letters, a
// piece of a packaged photograph) moving, growing, passing behind an
// occluder and leaving the picture; a region drawn once on the first frame
// and followed; on every frame of the video made, the target shows no more
// detail than a blur leaves, compared with the same video made without.
#include "LuEvidenceExport.h"
#include "LuExportManifest.h"
#include "LuRedactFilter.h"
#include "LuRedactSuggester.h"
#include "LuRegionFollower.h"
#include "LuShareEncoder.h"
#include "RedactClips.h"

#include <QCryptographicHash>

#include <algorithm>
#include <atomic>
#include <QtTest>

using namespace RedactClips;

namespace {
const QString kPhotos = QStringLiteral("/usr/share/doc/opencv-doc/examples/data/");
const QString kFront = QStringLiteral("front");

Scene plateScene()
{
    Scene s;
    s.background = background(7);
    s.target = plate(QSize(280, 78), QStringLiteral("AB 1234"));
    // Right at 7 pixels a frame, growing by half: behind the bar from
    // about frame 28 to 38, out of the picture by the last frames.
    s.boxAt = [](int n) {
        const int w = 100 + int(n * 0.6);
        return QRect(40 + 7 * n, 150 - n / 5, w, int(w * 0.28));
    };
    s.occluder = QRect(250, 0, 150, kHeight);
    return s;
}

Scene photoScene()
{
    Scene s;
    s.background = background(11);
    const QImage photo(kPhotos + QStringLiteral("messi5.jpg"));
    s.target = photo.copy(QRect(190, 40, 160, 120)).convertToFormat(QImage::Format_RGB888);
    // Down and to the left, growing, leaving at the bottom.
    s.boxAt = [](int n) {
        const int w = 120 + n;
        return QRect(420 - 3 * n, 20 + 4 * n, w, w * 3 / 4);
    };
    return s;
}

LuShareEncoder::Request requestFor(const QString &clip, int frames, const QString &output)
{
    LuShareEncoder::Request r;
    r.channels = {{kFront, {{clip, 0}}}};
    r.from = 0;
    r.to = double(frames) / kRate;
    r.height = 0;
    r.mute = true;
    r.output = output;
    return r;
}

QByteArray sha256(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}
}

class tst_RedactCoverage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_plateClip;
    LuRedactRegionList m_plateRegions; // followed on the plate clip
    QString m_plateVideo; // made with them

    // A region drawn on the first frame over the whole clip, followed.
    bool follow(const Scene &scene, const QString &clip, int last, LuRedactRegionList *list, QString *error)
    {
        list->setFrameRate(kRate);
        list->setPictureSize(kFront, QSize(kWidth, kHeight));
        LuRedactRegion r = LuRedactRegion::drawn(list->newId(), kFront, 0, scene.boxAt(0) & QRect(0, 0, kWidth, kHeight));
        r.extendTo(last);
        list->add(r);
        LuRegionFollower follower({{clip, 0}}, kRate);
        return follower.follow(list, kFront, {}, error);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_plateClip = m_dir.filePath(QStringLiteral("plate.mp4"));
        QVERIFY(write(plateScene(), m_plateClip));
    }

    void everyFrameOfTheTargetIsHidden_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("last"); // the span's last frame
        QTest::newRow("plate, blur") << "plate" << int(LuRedactFilter::Blur) << 89;
        QTest::newRow("plate, pixelate") << "plate" << int(LuRedactFilter::Pixelate) << 89;
        QTest::newRow("plate, box") << "plate" << int(LuRedactFilter::Solid) << 89;
        QTest::newRow("plate, span ends in view") << "plate" << int(LuRedactFilter::Blur) << 50;
        QTest::newRow("photograph, blur") << "photo" << int(LuRedactFilter::Blur) << 89;
    }

    void everyFrameOfTheTargetIsHidden()
    {
        QFETCH(QString, name);
        QFETCH(int, style);
        QFETCH(int, last);
        if (name == QLatin1String("photo"))
            QVERIFY2(QFileInfo::exists(kPhotos + QStringLiteral("messi5.jpg")), "the opencv-doc package's pictures are missing");
        const Scene scene = name == QLatin1String("plate") ? plateScene() : photoScene();
        QString clip = m_plateClip;
        if (name != QLatin1String("plate")) {
            clip = m_dir.filePath(name + QStringLiteral(".mp4"));
            QVERIFY(write(scene, clip));
        }
        LuRedactRegionList list;
        QString error;
        QVERIFY2(follow(scene, clip, last, &list, &error), qPrintable(error));
        const QString plain = m_dir.filePath(name + QStringLiteral("-plain.mp4"));
        const QString hidden = m_dir.filePath(QStringLiteral("%1-%2-%3.mp4").arg(name).arg(style).arg(last));
        LuShareEncoder encoder;
        QVERIFY(encoder.encode(requestFor(clip, scene.frames, plain)).ok);
        LuShareEncoder::Request request = requestFor(clip, scene.frames, hidden);
        request.filter = std::make_shared<LuRedactFilter>(list, LuRedactFilter::Style(style));
        const LuShareEncoder::Result made = encoder.encode(request);
        QVERIFY2(made.ok, qPrintable(made.message));

        const QVector<QImage> before = greyFrames(plain);
        const QVector<QImage> after = greyFrames(hidden);
        QCOMPARE(before.size(), scene.frames);
        QCOMPARE(after.size(), scene.frames);
        QVector<int> measured;
        for (int n = 0; n < scene.frames; ++n) {
            const QRect target = scene.boxAt(n).adjusted(1, 1, -1, -1) & QRect(0, 0, kWidth, kHeight);
            const double shown = detail(before[n], target, scene.occluder);
            if (shown < 200) // nothing of it in sight: wholly behind the bar or gone
                continue;
            const double left = detail(after[n], target, scene.occluder);
            if (n > last) { // past the span: the picture as it was
                QVERIFY2(left > 0.9 * shown, qPrintable(QStringLiteral("frame %1 past the span is altered").arg(n)));
                continue;
            }
            measured << n;
            QVERIFY2(left < 0.35 * shown, qPrintable(QStringLiteral("frame %1: %2 of %3 detail left (box %4,%5 %6x%7)")
                                                         .arg(n).arg(left).arg(shown)
                                                         .arg(list.regions()[0].boxAt(n).x()).arg(list.regions()[0].boxAt(n).y())
                                                         .arg(list.regions()[0].boxAt(n).width()).arg(list.regions()[0].boxAt(n).height())));
        }
        // The first and the last frame of the span are among those measured
        // where the target is in sight then; all but those behind the bar.
        QVERIFY(measured.contains(0));
        if (last < 80)
            QVERIFY(measured.contains(last));
        QVERIFY(measured.size() >= std::min(last + 1, scene.frames - 12) - 6);
        QString checks;
        for (const LuRedactCheck &c : list.regions()[0].checks())
            checks += QStringLiteral(" %1-%2").arg(c.first).arg(c.last);
        qInfo("check spans:%s", qPrintable(checks));
        if (name == QLatin1String("plate") && style == LuRedactFilter::Blur && last == 89) {
            m_plateRegions = list;
            m_plateVideo = hidden;
        }
    }

    // Behind the bar the tracker loses the plate: the frames are a check
    // span, and (above) the plate stays hidden through it.
    void lostTargetIsACheckSpan()
    {
        QVERIFY(!m_plateRegions.regions().isEmpty());
        const LuRedactRegion &r = m_plateRegions.regions()[0];
        bool behindBar = false;
        for (const LuRedactCheck &c : r.checks()) {
            QVERIFY(!c.confirmed);
            behindBar |= c.first <= 34 && c.last >= 30;
        }
        QVERIFY2(behindBar, "no check span where the plate is wholly behind the bar");
        QVERIFY(r.needsCheck(32));
        for (int n = r.first(); n <= r.last(); ++n)
            QVERIFY(r.boxAt(n).isValid());
    }

    // Following reports its progress up to the whole, and a cancel from
    // another thread leaves the list as it was.
    void followingProgressAndCancel()
    {
        LuRedactRegionList list;
        list.setFrameRate(kRate);
        list.setPictureSize(kFront, QSize(kWidth, kHeight));
        LuRedactRegion r = LuRedactRegion::drawn(list.newId(), kFront, 45, plateScene().boxAt(45));
        r.extendTo(0);
        r.extendTo(89);
        list.add(r);
        const LuRedactRegionList before = list;
        std::atomic_bool cancel{false};
        QVector<int> seen;
        LuRegionFollower follower({{m_plateClip, 0}}, kRate);
        follower.setCancelFlag(&cancel);
        follower.setProgress([&](int done, int total) {
            seen << done;
            QCOMPARE(total, 45 + 46); // forwards 45..89, backwards 45..0
            if (done >= 30)
                cancel = true;
        });
        QString error;
        QVERIFY(!follower.follow(&list, kFront, {}, &error));
        QCOMPARE(error, QStringLiteral("cancelled"));
        QVERIFY(follower.cancelled());
        QVERIFY(list == before);

        cancel = false;
        seen.clear();
        error.clear();
        follower.setProgress([&](int done, int) { seen << done; });
        QVERIFY2(follower.follow(&list, kFront, {}, &error), qPrintable(error));
        QVERIFY(std::is_sorted(seen.cbegin(), seen.cend()));
        QCOMPARE(seen.last(), 45 + 46);
        QCOMPARE(list.regions()[0].followed().size(), 89);
    }

    // Saved, read back and applied again: the same video.
    void regionFileAppliedAgainGivesTheSameVideo()
    {
        QVERIFY(!m_plateVideo.isEmpty());
        const QString path = m_dir.filePath(QStringLiteral("plate.regions.json"));
        QString error;
        QVERIFY2(m_plateRegions.save(path, &error), qPrintable(error));
        LuRedactRegionList read;
        QVERIFY2(LuRedactRegionList::load(path, &read, &error), qPrintable(error));
        const QString again = m_dir.filePath(QStringLiteral("plate-again.mp4"));
        LuShareEncoder::Request request = requestFor(m_plateClip, 90, again);
        request.filter = std::make_shared<LuRedactFilter>(read, LuRedactFilter::Blur);
        LuShareEncoder encoder;
        QVERIFY(encoder.encode(request).ok);
        QCOMPARE(greyFrames(again), greyFrames(m_plateVideo));
        QCOMPARE(sha256(again), sha256(m_plateVideo));
    }

    // With an evidence export: regions.json beside the video, in the
    // manifest with its digest; verify catches an edit of it.
    void manifestListsTheRegionFile()
    {
        QVERIFY(!m_plateRegions.regions().isEmpty());
        const QString folder = m_dir.filePath(QStringLiteral("evidence"));
        LuEvidenceExport::Request r;
        r.channels = {{kFront, {m_plateClip}}};
        r.from = 0;
        r.to = 3;
        r.destination = folder;
        r.includeTrack = false;
        r.includeSnapshots = false;
        LuShareEncoder::Request shape;
        shape.from = 0;
        shape.to = 3;
        shape.height = 0;
        shape.mute = true;
        shape.filter = std::make_shared<LuRedactFilter>(m_plateRegions, LuRedactFilter::Blur);
        r.shareVideo = LuShareEncoder::forExport(LuShareTrack(), LuShareLayout(), false, shape);
        r.shareRegions = m_plateRegions.toJson();
        r.shareRegionsDetails = QJsonObject{{QStringLiteral("hidden by"), QStringLiteral("blur")}};
        LuEvidenceExport job(r);
        job.run();
        QVERIFY2(job.status() == LuEvidenceExport::Ok, qPrintable(job.message()));
        const LuExportManifest::Exported *listed = nullptr;
        for (const LuExportManifest::Exported &e : job.manifest().exported)
            if (e.name == QLatin1String("regions.json"))
                listed = &e;
        QVERIFY(listed);
        QCOMPARE(listed->kind, QStringLiteral("regions"));
        QCOMPARE(listed->sha256, sha256(QDir(folder).filePath(QStringLiteral("regions.json"))));
        QCOMPARE(listed->derived.value(QStringLiteral("for")).toString(), QStringLiteral("shared.mp4"));
        QVERIFY(LuExportManifest::verify(folder).allMatch());

        // One box moved by a pixel, the length unchanged.
        QFile file(QDir(folder).filePath(QStringLiteral("regions.json")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const int at = bytes.indexOf("\"keys\": [") + 20;
        bytes[at] = bytes[at] == '1' ? '2' : '1';
        file.seek(0);
        file.write(bytes);
        file.close();
        const LuExportManifest::Verification v = LuExportManifest::verify(folder);
        QVERIFY(!v.allMatch());
        bool caught = false;
        for (const LuExportManifest::Check &c : v.checks)
            caught |= c.name == QLatin1String("regions.json") && c.outcome == LuExportManifest::Check::HashDiffers;
        QVERIFY(caught);
    }
};

QTEST_MAIN(tst_RedactCoverage)
#include "tst_RedactCoverage.moc"
