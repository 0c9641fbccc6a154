// A snapshot is said once every picture it asked the panes for has come
// back, and only then: a pane also answers for pictures others asked for
// (its preview, the frame grabbed to hide bystanders on), and those must
// not end a snapshot still under way.
#include "HWDefaultSettings.h"
#include "HWPlayWidget.h"
#include "LuSnapshotTaker.h"
#include "QuietLog.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>

class tst_LuSnapshotTaker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        QuietLog::install();
    }

    void answersForOtherPicturesAreNotItsOwn()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        HWDefaultSettings::instance()->setSnapDir(dir.path());
        HWPlayWidget pane;
        pane.resize(320, 180);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        LuSnapshotTaker taker;
        connect(&pane, &HWPlayWidget::captureFinishedSignal, &taker, &LuSnapshotTaker::finished);
        QSignalSpy said(&taker, &LuSnapshotTaker::said);
        const QStringList paths = taker.take({{&pane, QStringLiteral("20240301_081500_A")}});
        QCOMPARE(paths.size(), 1);
        // Another's picture written meanwhile: the snapshot is not done.
        taker.finished(dir.filePath(QStringLiteral("frame-1.png")), true, QString());
        QCOMPARE(said.count(), 0);
        // The pane's own answer: nothing plays, so nothing was written.
        QVERIFY(said.wait(30000));
        QCOMPARE(said.count(), 1);
        QVERIFY(said.at(0).at(1).toBool());
        // A late answer of an earlier snapshot says nothing more.
        taker.finished(paths.first(), false, QStringLiteral("late"));
        QCOMPARE(said.count(), 1);
        pane.shutdownPlayer();
    }
};

QTEST_MAIN(tst_LuSnapshotTaker)
#include "tst_LuSnapshotTaker.moc"
