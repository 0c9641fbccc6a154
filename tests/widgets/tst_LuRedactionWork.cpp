// Following and suggestions as the window runs them: on a thread of their
// own, over a real clip, with their progress told back, the editor taking
// what they made as one step to undo; Cancel leaves the regions as they were.
#include "LuRedactionEditor.h"
#include "LuRedactionWork.h"
#include "NumberedFrames.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QUndoStack>
#include <QtTest>

namespace {
const QString kFront = QStringLiteral("front");
}

class tst_LuRedactionWork : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_clip;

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
        QCOMPARE(editor.draw(QRect(200, 120, 120, 90)), 0);
        const LuRedactRegionList drawn = editor.list();

        LuRedactionWork work;
        QSignalSpy progress(&work, &LuRedactionWork::progress);
        QSignalSpy finished(&work, &LuRedactionWork::finished);
        QVERIFY(work.start(followJob(drawn)));
        QVERIFY(work.running());
        QVERIFY(!work.start(followJob(drawn)));
        QVERIFY(finished.wait(120000));
        QVERIFY(!work.running());
        QVERIFY2(finished.at(0).at(0).toBool(), qPrintable(finished.at(0).at(3).toString()));
        QVERIFY(progress.count() >= 1);
        QVERIFY(progress.last().at(1).toInt() > 0);
        const LuRedactRegionList result = finished.at(0).at(2).value<LuRedactRegionList>();
        const LuRedactRegion *followed = result.find(QStringLiteral("r1"));
        QVERIFY(followed);
        QVERIFY(!followed->followed().isEmpty());

        QVERIFY(editor.takeFollowed(*followed));
        const LuRedactRegion &r = editor.list().regions().at(0);
        QCOMPARE(r.followed(), followed->followed());
        // Every frame of the span has its box, on the picture.
        for (int frame = r.first(); frame <= r.last(); ++frame)
            QVERIFY(QRect(0, 0, 640, 360).intersects(r.boxAt(frame)));
        // One step back is the region as drawn.
        editor.undoStack()->undo();
        QVERIFY(editor.list() == drawn);
    }

    void cancelLeavesTheRegionsAsTheyWere()
    {
        LuRedactRegionList list;
        list.setFrameRate(30);
        list.setPictureSize(kFront, QSize(640, 360));
        LuRedactRegion r = LuRedactRegion::drawn(QStringLiteral("r1"), kFront, 0, QRect(200, 120, 120, 90));
        r.extendTo(119);
        list.add(r);
        LuRedactionWork work;
        QSignalSpy finished(&work, &LuRedactionWork::finished);
        QVERIFY(work.start(followJob(list)));
        work.cancel();
        QVERIFY(finished.wait(120000));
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
        auto *work = new LuRedactionWork;
        QVERIFY(work->start(followJob(list)));
        // Waits for its thread: nothing runs on after it.
        delete work;
    }
};

QTEST_MAIN(tst_LuRedactionWork)
#include "tst_LuRedactionWork.moc"
