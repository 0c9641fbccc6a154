// Following and suggestions as the window runs them: on a thread of their
// own, over a real clip, with their progress told back, the editor taking
// what they made as one step to undo; Cancel leaves the regions as they were.
#include "LuRedactionEditor.h"
#include "LuRedactionWork.h"
#include "NumberedFrames.h"

#include <QFileInfo>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QUndoStack>
#include <QtTest>

namespace {
// Channel name used by every list, editor and job in these tests; picture sizes and boxes are
// looked up per channel, so all of them must agree on it.
const QString kFront = QStringLiteral("front");
}

// Every test builds its own editor and LuRedactionWork; only the temporary directory and the
// numbered clip made in initTestCase are shared.
class tst_LuRedactionWork : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the numbered clip; initTestCase sets it, and followJob reads it, so followJob is
    // only usable after initTestCase has run.
    QString m_clip;

    // Builds a Follow job that asks for region "r1" alone on the front channel, over the single
    // numbered clip paired with 0.0; the list passed in is the one the job starts from.
    LuRedactionWork::Job followJob(const LuRedactRegionList &list) const
    {
        LuRedactionWork::Job job;
        job.kind = LuRedactionWork::Follow;
        job.list = list;
        job.channel = kFront;
        job.ids = QStringList{QStringLiteral("r1")};
        job.files = {{m_clip, 0.0}};
        return job;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_clip = m_dir.filePath(QStringLiteral("front.mp4"));
        // The values 30, 640 and 360 recur below as each list's frame rate and picture size, and
        // following ranges end at frame 119.
        QVERIFY(NumberedFrames::make(m_clip, 4, 30, 640, 360));
    }

    void followsOffTheWindowsThreadAndTheEditorTakesIt()
    {
        LuRedactionEditor editor;
        LuRedactRegionList list;
        list.setFrameRate(30);
        list.setPictureSize(kFront, QSize(640, 360));
        editor.setList(list);
        editor.setChannel(kFront);
        editor.setRange(0, 119);
        editor.setCurrentFrame(10);
        // Drawing on frame 10 of an empty list is expected to give 0, the index of the new region;
        // the follow job later finds it under the id "r1".
        QCOMPARE(editor.draw(QRect(200, 120, 120, 90)), 0);
        // Snapshot of the list as drawn, before any following; the undo at the end must bring the
        // editor back to exactly this.
        const LuRedactRegionList drawn = editor.list();

        LuRedactionWork work;
        QSignalSpy progress(&work, &LuRedactionWork::progress);
        QSignalSpy finished(&work, &LuRedactionWork::finished);
        // start accepts the job and the work reports itself running until finished arrives.
        QVERIFY(work.start(followJob(drawn)));
        QVERIFY(work.running());
        // A second start while a job runs is refused.
        QVERIFY(!work.start(followJob(drawn)));
        // The job runs on its own thread, so the spy's wait spins this thread's event loop until
        // finished is delivered, for up to 120 seconds.
        QVERIFY(finished.wait(120000));
        QVERIFY(!work.running());
        // finished carries success first, then a flag that the cancel test sees set, then the
        // resulting list, then a message shown here if the job failed.
        QVERIFY2(finished.at(0).at(0).toBool(), qPrintable(finished.at(0).at(3).toString()));
        QVERIFY(progress.count() >= 1);
        // The last progress report's second argument has to be above zero.
        QVERIFY(progress.last().at(1).toInt() > 0);
        // The result list travels inside the signal's QVariant, so LuRedactRegionList has to be
        // known to the meta-type system.
        const LuRedactRegionList result = finished.at(0).at(2).value<LuRedactRegionList>();
        const LuRedactRegion *followed = result.find(QStringLiteral("r1"));
        QVERIFY(followed);
        QVERIFY(!followed->followed().isEmpty());

        // Taking the followed region is one editor change; the undo below reverts it as a single
        // step.
        QVERIFY(editor.takeFollowed(*followed));
        const LuRedactRegion &r = editor.list().regions().at(0);
        QCOMPARE(r.followed(), followed->followed());
        // Every frame of the span has its box, on the picture.
        for (int frame = r.first(); frame <= r.last(); ++frame)
            QVERIFY(QRect(0, 0, 640, 360).intersects(r.boxAt(frame)));
        // One step back is the region as drawn.
        editor.undoStack()->undo();
        // One undo is enough to get the list exactly as drawn, the followed boxes included.
        QVERIFY(editor.list() == drawn);
    }

    // A still of people (from the packaged OpenCV examples) as a clip: the
    // faces come back as suggestions, shown but not hidden until a person
    // accepts them, and rejected ones stay out.
    void suggestionsWaitForAPerson()
    {
        // The test fails rather than skips when the picture is absent, with the message naming the
        // missing package.
        const QString photo = QStringLiteral("/usr/share/doc/opencv-doc/examples/data/messi5.jpg");
        QVERIFY2(QFileInfo::exists(photo), "the opencv-doc package's pictures are missing");
        const QString clip = m_dir.filePath(QStringLiteral("people.mp4"));
        // Loops the still for one second at 30 frames a second, giving frames 0 to 29, the range
        // the editor and job use below.
        QVERIFY(TestClips::runFfmpeg({QStringLiteral("-loop"), QStringLiteral("1"), QStringLiteral("-i"), photo,
                                      QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("-r"),
                                      QStringLiteral("30"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                                      QStringLiteral("-c:v"), QStringLiteral("libx264"), clip}));
        // The editor gets an empty list; it only gains regions through addSuggestions.
        LuRedactionEditor editor;
        LuRedactRegionList list;
        list.setFrameRate(30);
        // The list's picture size comes from the photo itself, since the clip is encoded from it
        // without scaling.
        list.setPictureSize(kFront, QImage(photo).size());
        editor.setList(list);
        editor.setChannel(kFront);
        editor.setRange(0, 29);

        // A Suggest job names no region ids, unlike followJob; it scans frames 0 to 29 of the clip
        // for new regions.
        LuRedactionWork::Job job;
        job.kind = LuRedactionWork::Suggest;
        job.list = list;
        job.channel = kFront;
        job.from = 0;
        job.to = 29;
        job.files = {{clip, 0.0}};
        LuRedactionWork work;
        QSignalSpy finished(&work, &LuRedactionWork::finished);
        QVERIFY(work.start(job));
        QVERIFY(finished.wait(120000));
        QVERIFY2(finished.at(0).at(0).toBool(), qPrintable(finished.at(0).at(3).toString()));
        const LuRedactRegionList result = finished.at(0).at(2).value<LuRedactRegionList>();
        QVERIFY(!result.regions().isEmpty());
        // Each suggestion becomes a region in the editor; the canvas shows one box per suggestion
        // on frame 0.
        QVERIFY(editor.addSuggestions(result.regions()));
        QCOMPARE(editor.boxesAt(0).size(), result.regions().size());
        // Every shown box is marked as suggested, not as a confirmed region.
        for (const LuRedactionCanvas::Box &box : editor.boxesAt(0))
            QVERIFY(box.suggested);
        // The list's own boxes at frame 0 stay empty: a suggestion is shown but does not hide
        // anything yet.
        QVERIFY(editor.list().boxesAt(kFront, 0).isEmpty());
        // Suggested regions record that a detector made them, and which one.
        QCOMPARE(editor.list().regions().at(0).origin(), LuRedactRegion::Detector);
        QVERIFY(!editor.list().regions().at(0).detector().isEmpty());

        // Accepting the first suggestion turns it into one box the list hides at frame 0.
        editor.select(0);
        QVERIFY(editor.acceptSelected());
        QCOMPARE(editor.list().boxesAt(kFront, 0).size(), 1);
        // With a single face this part is skipped; otherwise a rejected second suggestion leaves
        // the count at one.
        if (editor.list().regions().size() > 1) {
            editor.select(1);
            QVERIFY(editor.rejectSelected());
            QCOMPARE(editor.list().boxesAt(kFront, 0).size(), 1);
        }
    }

    void cancelLeavesTheRegionsAsTheyWere()
    {
        // The list is built directly, without an editor, so the comparison after cancel is against
        // this exact value.
        LuRedactRegionList list;
        list.setFrameRate(30);
        list.setPictureSize(kFront, QSize(640, 360));
        LuRedactRegion r = LuRedactRegion::drawn(QStringLiteral("r1"), kFront, 0, QRect(200, 120, 120, 90));
        // The region spans all 120 frames, so the job still has work left when the cancel arrives.
        r.extendTo(119);
        list.add(r);
        LuRedactionWork work;
        QSignalSpy finished(&work, &LuRedactionWork::finished);
        QVERIFY(work.start(followJob(list)));
        // Cancel is asked for straight after start; finished still has to arrive.
        work.cancel();
        QVERIFY(finished.wait(120000));
        // A cancelled job reports failure with the cancelled flag set, and hands back the list it
        // was given, unchanged.
        QVERIFY(!finished.at(0).at(0).toBool());
        QVERIFY(finished.at(0).at(1).toBool());
        QVERIFY(finished.at(0).at(2).value<LuRedactRegionList>() == list);
    }

    void aJobGoneWithItsOwnerEndsFirst()
    {
        LuRedactRegionList list;
        list.setFrameRate(30);
        list.setPictureSize(kFront, QSize(640, 360));
        list.add(LuRedactRegion::drawn(QStringLiteral("r1"), kFront, 0, QRect(200, 120, 120, 90)));
        // Made on the heap so it can be destroyed while its job still runs.
        auto *work = new LuRedactionWork;
        QVERIFY(work->start(followJob(list)));
        // Waits for its thread: nothing runs on after it.
        delete work;
    }
};

QTEST_MAIN(tst_LuRedactionWork)
#include "tst_LuRedactionWork.moc"
