// "Share video…" as a user meets it, on a recording made with ffmpeg: the
// still of the range's first picture with the overlay, the video made on
// its worker thread, Cancel leaving nothing, and the choices there again
// the next time.
#include "LuShareDialog.h"

#include "ExportTestKit.h"

#include <QApplication>
#include <QComboBox>
#include <QSettings>
#include <QtTest>

using namespace ExportTestKit;

class tst_LuShareDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_front;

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
            input.layout = LuShareDialog::layoutOf(c, &error);
            return input;
        };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QSettings().remove(QStringLiteral("share"));
        m_front = m_dir.filePath(QStringLiteral("2024_0301_081500_001A.MP4"));
        QVERIFY(makeRecording(m_front, 8));
    }

    void makesTheVideoAndRemembersTheChoices()
    {
        const QString output = m_dir.filePath(QStringLiteral("shared.mp4"));
        {
            LuShareDialog dialog(QStringLiteral("range"), output, {QStringLiteral("front")}, inputFor(2, 3));
            dialog.show();
            QSignalSpy still(&dialog, &LuShareDialog::stillShown);
            QVERIFY(still.wait(30000));
            QCOMPARE(dialog.still().size(), QSize(1920, 1080));
            LuShareDialog::Choices c = dialog.choices();
            c.height = 720;
            c.layout = QStringLiteral("bar");
            c.elements = QStringList{QStringLiteral("speed"), QStringLiteral("time")};
            c.mute = true;
            dialog.setChoices(c);
            QTRY_COMPARE_WITH_TIMEOUT(dialog.still().size(), QSize(1280, 720), 30000);
            QSignalSpy finished(&dialog, &LuShareDialog::shareFinished);
            dialog.start();
            QVERIFY(dialog.isRunning());
            QVERIFY(finished.wait(60000));
            QVERIFY2(dialog.succeeded(), qPrintable(dialog.outcome()));
        }
        QCOMPARE(frameNumbers(output, 0, 4).numbers, sequence(60, 89));
        QVERIFY(stream(probe(output), QStringLiteral("audio")).isEmpty());

        LuShareDialog again(QStringLiteral("range"), QString(), {QStringLiteral("front")}, inputFor(2, 3));
        const LuShareDialog::Choices c = again.choices();
        QCOMPARE(c.height, 720);
        QCOMPARE(c.layout, QStringLiteral("bar"));
        QCOMPARE(c.elements, (QStringList{QStringLiteral("speed"), QStringLiteral("time")}));
        QVERIFY(c.mute);
    }

    void cancelLeavesNothing()
    {
        QTemporaryDir dir;
        LuShareDialog dialog(QStringLiteral("range"), dir.filePath(QStringLiteral("shared.mp4")), {QStringLiteral("front")},
                             inputFor(0, 8));
        LuShareDialog::Choices c = dialog.choices();
        c.height = 1080;
        dialog.setChoices(c);
        QSignalSpy finished(&dialog, &LuShareDialog::shareFinished);
        dialog.start();
        dialog.cancelOrClose();
        QVERIFY(finished.wait(60000));
        QVERIFY(!dialog.succeeded());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
};

QTEST_MAIN(tst_LuShareDialog)
#include "tst_LuShareDialog.moc"
