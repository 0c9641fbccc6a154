// "Share video…" as a user meets it, on a recording made with ffmpeg: the
// still of the range's first picture with the overlay, the video made on
// its worker thread, Cancel leaving nothing, and the choices there again
// the next time.
#include "LuShareDialog.h"

#include "ExportTestKit.h"
#include "NumberedFrames.h"

#include <QApplication>
#include <QComboBox>
#include <QSettings>
#include <QtTest>

using namespace ExportTestKit;

// Tests of LuShareDialog; the recording in m_front is made once and reused, and the "share"
// settings are cleared so remembered choices come only from this run.
class tst_LuShareDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the recording all the dialogs share.
    QString m_front;

    // Returns the callback the dialog calls with its current choices to build a job input; it
    // copies m_front so it does not hold this. Example: from 2 and to 3 at 30 frames a second
    // cover frames 60 to 89.
    LuShareDialog::InputFor inputFor(double from, double to)
    {
        const QString front = m_front;
        return [front, from, to](const LuShareDialog::Choices &c) {
            LuShareJob::Input input;
            input.channels = {{QStringLiteral("front"), QStringList{front}}};
            input.trackFiles = QStringList{front};
            input.request.from = from;
            input.request.to = to;
            input.request.height = c.height;
            input.request.mute = c.mute;
            input.request.output = c.path;
            QString error;
            // Any layout error text is dropped here; the tests only check the video made.
            input.layout = LuShareDialog::layoutOf(c, &error);
            return input;
        };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Clearing the stored choices makes the first dialog start from its defaults.
        QSettings().remove(QStringLiteral("share"));
        m_front = m_dir.filePath(QStringLiteral("2024_0301_081500_001A.MP4"));
        QVERIFY(makeRecording(m_front, 8));
    }

    void makesTheVideoAndRemembersTheChoices()
    {
        const QString output = m_dir.filePath(QStringLiteral("shared.mp4"));
        {
            // Passes the range, the output path, one channel and the input callback.
            LuShareDialog dialog(QStringLiteral("range"), output, {QStringLiteral("front")}, inputFor(2, 3));
            dialog.show();
            QSignalSpy still(&dialog, &LuShareDialog::stillShown);
            // The first still arrives asynchronously after show.
            QVERIFY(still.wait(30000));
            // Before any choice changes, the still has the default size of 1920 by 1080.
            QCOMPARE(dialog.still().size(), QSize(1920, 1080));
            LuShareDialog::Choices c = dialog.choices();
            c.height = 720;
            c.layout = QStringLiteral("bar");
            c.elements = QStringList{QStringLiteral("speed"), QStringLiteral("time")};
            c.mute = true;
            dialog.setChoices(c);
            // Changing the height to 720 redraws the still at 1280 by 720; QTRY polls until that
            // happens.
            QTRY_COMPARE_WITH_TIMEOUT(dialog.still().size(), QSize(1280, 720), 30000);
            QSignalSpy finished(&dialog, &LuShareDialog::shareFinished);
            dialog.start();
            QVERIFY(dialog.isRunning());
            QVERIFY(finished.wait(60000));
            QVERIFY2(dialog.succeeded(), qPrintable(dialog.outcome()));
        }
        // The first dialog has been destroyed at the end of the block. The video must hold frames
        // 60 to 89: seconds 2 to 3 at 30 frames a second.
        QCOMPARE(frameNumbers(output, 0, 4).numbers, sequence(60, 89));
        // Muted, so the output has no audio stream at all.
        QVERIFY(stream(probe(output), QStringLiteral("audio")).isEmpty());

        // A new dialog with no output path reads back the choices made by the one before.
        LuShareDialog again(QStringLiteral("range"), QString(), {QStringLiteral("front")}, inputFor(2, 3));
        const LuShareDialog::Choices c = again.choices();
        QCOMPARE(c.height, 720);
        QCOMPARE(c.layout, QStringLiteral("bar"));
        QCOMPARE(c.elements, (QStringList{QStringLiteral("speed"), QStringLiteral("time")}));
        QVERIFY(c.mute);
    }

    // Regions drawn in the window go to the job: the still and every frame
    // of the video hide them as chosen, and the list is saved beside it.
    void hidesTheRegionsAndSavesThemBeside()
    {
        // A directory of its own, so the saved regions file sits beside this test's video alone.
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("shared.mp4"));
        LuShareDialog dialog(QStringLiteral("range"), output, {QStringLiteral("front")}, inputFor(2, 3));
        dialog.show();
        QSignalSpy still(&dialog, &LuShareDialog::stillShown);
        LuShareDialog::Choices c = dialog.choices();
        c.height = 720;
        // No overlay elements, so nothing but the regions can change the strip of frame numbers
        // being checked.
        c.hide = QStringLiteral("box");
        c.elements = QStringList{QStringLiteral("none")};
        dialog.setChoices(c);
        QVERIFY(still.wait(30000));
        // Frame 60's number: its third block (bit 2) is white.
        const QPoint thirdBlock(4 * (2 * NumberedFrames::kBlock + NumberedFrames::kBlock / 2), 4 * 12);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.still().size(), QSize(1280, 720), 30000);
        // Before any regions are given, the block is white in the still.
        QVERIFY(qGray(dialog.still().pixel(thirdBlock)) > 200);

        // The frame numbers' strip of frames 60 to 89 (the range), covered.
        LuRedactRegionList regions;
        regions.setFrameRate(30);
        // The list is sized in the numbered frames' own pixels; the strip rectangle uses the same
        // coordinates.
        regions.setPictureSize(QStringLiteral("front"), QSize(NumberedFrames::kWidth, NumberedFrames::kHeight));
        LuRedactRegion strip = LuRedactRegion::drawn(QStringLiteral("r1"), QStringLiteral("front"), 60,
                                                     QRect(0, 0, NumberedFrames::kWidth, NumberedFrames::kRows));
        // The strip spans frames 60 to 89, exactly the range shared.
        strip.extendTo(89);
        regions.add(strip);
        // A suggestion nobody accepted is not hidden, nor is a deleted region.
        regions.add(LuRedactRegion::suggested(QStringLiteral("r2"), QStringLiteral("front"), QStringLiteral("face"), 60,
                                              QRect(100, 100, 40, 40)));
        // Cleared so the wait below only sees the still redrawn after setRegions.
        still.clear();
        dialog.setRegions(regions);
        QVERIFY(still.wait(30000));
        // With the strip boxed, the same pixel is dark.
        QVERIFY(qGray(dialog.still().pixel(thirdBlock)) < 40);

        QSignalSpy finished(&dialog, &LuShareDialog::shareFinished);
        dialog.start();
        QVERIFY(finished.wait(60000));
        QVERIFY2(dialog.succeeded(), qPrintable(dialog.outcome()));
        // Every frame's number hidden, the first and the last included.
        QCOMPARE(frameNumbers(output, 0, 4).numbers, QVector<int>(30, 0));
        LuRedactRegionList saved;
        QString reason;
        // The list is saved next to the video, named after it, and reads back equal, the
        // unaccepted suggestion included.
        QVERIFY2(LuRedactRegionList::load(dir.filePath(QStringLiteral("shared.regions.json")), &saved, &reason),
                 qPrintable(reason));
        QVERIFY(saved == regions);
        // The chosen way of hiding is remembered too.
        QCOMPARE(LuShareDialog::remembered().hide, QStringLiteral("box"));
    }

    void cancelLeavesNothing()
    {
        QTemporaryDir dir;
        // The whole recording at full height makes the longest job, so the cancel lands while it
        // is still working.
        LuShareDialog dialog(QStringLiteral("range"), dir.filePath(QStringLiteral("shared.mp4")), {QStringLiteral("front")},
                             inputFor(0, 8));
        LuShareDialog::Choices c = dialog.choices();
        c.height = 1080;
        dialog.setChoices(c);
        QSignalSpy finished(&dialog, &LuShareDialog::shareFinished);
        dialog.start();
        // Cancel right after start; finished still arrives, reporting failure.
        dialog.cancelOrClose();
        QVERIFY(finished.wait(60000));
        QVERIFY(!dialog.succeeded());
        // Nothing is left in the directory, hidden or partial files included.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
};

QTEST_MAIN(tst_LuShareDialog)
#include "tst_LuShareDialog.moc"
