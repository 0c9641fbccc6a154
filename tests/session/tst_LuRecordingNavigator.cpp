/*
 * Tests the recording navigator's static queries against lists built the way the window builds
 * them. Empty files of the given names are created in a temporary folder, wrapped in file models
 * and grouped into recordings. chooseChannels turns a lead file into the files of three panes, and
 * the navigation rows pass that result to the next, previous and nothing-else queries. In the
 * names, A, B and C after the underscore are the front, rear and interior channels of one moment,
 * and "-" stands for an empty pane or for no result.
 */
#include "LuFileInfoModel.h"
#include "LuPrintSink.h"
#include "LuRecordingNavigator.h"
#include "QuietLog.h"

#include <QtTest>

#include <memory>

namespace {
// A list as the window holds it: files created in a folder, grouped and
// linked the way the recording list does it.
class List
{
public:
    explicit List(const QStringList &names)
    {
        // Every file is created before any model is made, so no model is built while a later name
        // of the list is still missing from the folder.
        for (const QString &name : names) {
            QFile f(m_dir.filePath(name));
            f.open(QIODevice::WriteOnly);
        }
        for (const QString &name : names) {
            // m_owned owns the models; list holds raw pointers that stay valid only as long as
            // this List lives.
            m_owned.emplace_back(new LuFileInfoModel(name, m_dir.filePath(name)));
            list << m_owned.back().get();
        }
        // Grouping runs once, over the whole list, after all the models exist.
        LuFileInfoModel::groupRecordings(list);
    }
    LuFileInfoModel *byName(const QString &name) const
    {
        for (LuFileInfoModel *m : list)
            if (m->fileName() == name)
                return m;
        // A name that is not in the list gives null; navigation() checks for this with QVERIFY
        // before using the lead.
        return nullptr;
    }
    // Null is turned into "-" so that an empty pane and a missing neighbour compare as plain
    // strings in the expected rows.
    static QString nameOf(const LuFileInfoModel *m) { return m ? m->fileName() : QStringLiteral("-"); }

    QList<LuFileInfoModel *> list;

private:
    // m_dir is declared before m_owned, so the models are destroyed before the temporary folder
    // and its files are removed.
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<LuFileInfoModel>> m_owned;
};

// Two moments of three channels each, used by the channel and navigation rows.
const QStringList kTwoTriples{"T1_A.MP4", "T1_B.MP4", "T1_C.MP4", "T2_A.MP4", "T2_B.MP4", "T2_C.MP4"};
}

class tst_LuRecordingNavigator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        LuPrintSink::setTarget(LuPrintSink::Drop);
        QuietLog::install();
    }

    void chooseChannels_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("front leads rear, interior") << kTwoTriples << "T1_A.MP4" << QStringList{"T1_A.MP4", "T1_B.MP4", "T1_C.MP4"};
        QTest::newRow("rear leads front, interior") << kTwoTriples << "T1_B.MP4" << QStringList{"T1_B.MP4", "T1_A.MP4", "T1_C.MP4"};
        QTest::newRow("interior leads rear, front") << kTwoTriples << "T2_C.MP4" << QStringList{"T2_C.MP4", "T2_B.MP4", "T2_A.MP4"};
        // A pair fills only two panes; the third pane stays null.
        QTest::newRow("front and rear only") << QStringList{"P_A.MP4", "P_B.MP4"} << "P_A.MP4" << QStringList{"P_A.MP4", "P_B.MP4", "-"};
        // A name with no channel part gets no partners, even though clip_B.MP4 is in the same
        // folder.
        QTest::newRow("no channel in the name") << QStringList{"clip.MP4", "clip_B.MP4"} << "clip.MP4" << QStringList{"clip.MP4", "-", "-"};
    }
    void chooseChannels()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, lead);
        QFETCH(QStringList, expected);
        List l(files);
        const auto playing = LuRecordingNavigator::chooseChannels(l.byName(lead));
        // The panes in order: the lead first, then the channel shown beside it, then the third.
        QCOMPARE((QStringList{List::nameOf(playing[0]), List::nameOf(playing[1]), List::nameOf(playing[2])}), expected);
    }

    // Next (wrapping and not) and previous from the recording whose lead is
    // given, over lists of single files and of three-file recordings.
    void navigation_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("nextWrap");
        QTest::addColumn<QString>("nextNoWrap");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<bool>("nothingElse");

        const QStringList singles{"a.MP4", "b.MP4", "c.MP4"};
        QTest::newRow("singles, middle") << singles << "b.MP4" << "c.MP4" << "c.MP4" << "a.MP4" << false;
        QTest::newRow("singles, last wraps to first") << singles << "c.MP4" << "a.MP4" << "-" << "b.MP4" << false;
        QTest::newRow("singles, first: previous wraps to last") << singles << "a.MP4" << "b.MP4" << "b.MP4" << "c.MP4" << false;
        QTest::newRow("one recording of one file") << QStringList{"a.MP4"} << "a.MP4" << "a.MP4" << "-" << "a.MP4" << true;
        QTest::newRow("two singles") << QStringList{"a.MP4", "b.MP4"} << "a.MP4" << "b.MP4" << "b.MP4" << "b.MP4" << false;
        // The next recording starts after the interior file of this one; both
        // ways the channel playing large stays large.
        QTest::newRow("triples, first played from the front") << kTwoTriples << "T1_A.MP4" << "T2_A.MP4" << "T2_A.MP4" << "T2_A.MP4" << false;
        QTest::newRow("triples, first played from the rear") << kTwoTriples << "T1_B.MP4" << "T2_B.MP4" << "T2_B.MP4" << "T2_B.MP4" << false;
        QTest::newRow("triples, last wraps") << kTwoTriples << "T2_A.MP4" << "T1_A.MP4" << "-" << "T1_A.MP4" << false;
        QTest::newRow("triples, last from interior") << kTwoTriples << "T2_C.MP4" << "T1_C.MP4" << "-" << "T1_C.MP4" << false;
        // When the lead's recording is the only one, wrapping comes back to the lead itself, and
        // not wrapping gives nothing.
        QTest::newRow("only the current triple") << QStringList{"T1_A.MP4", "T1_B.MP4", "T1_C.MP4"} << "T1_A.MP4" << "T1_A.MP4" << "-" << "T1_A.MP4" << true;
        QTest::newRow("only the current pair") << QStringList{"P_A.MP4", "P_B.MP4"} << "P_B.MP4" << "P_B.MP4" << "-" << "P_B.MP4" << true;
        QTest::newRow("triple between singles") << QStringList{"A0.MP4", "T1_A.MP4", "T1_B.MP4", "T1_C.MP4", "Z9.MP4"}
                                                << "T1_B.MP4" << "Z9.MP4" << "Z9.MP4" << "A0.MP4" << false;
        QTest::newRow("single after a triple: both ways land on its front")
            << QStringList{"T1_A.MP4", "T1_B.MP4", "T1_C.MP4", "Z9.MP4"} << "Z9.MP4" << "T1_A.MP4" << "-" << "T1_A.MP4" << false;
    }
    void navigation()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, lead);
        QFETCH(QString, nextWrap);
        QFETCH(QString, nextNoWrap);
        QFETCH(QString, previous);
        QFETCH(bool, nothingElse);
        List l(files);
        LuFileInfoModel *leadFile = l.byName(lead);
        QVERIFY(leadFile);
        const auto playing = LuRecordingNavigator::chooseChannels(leadFile);
        // Without wrapping, the last recording has no next and gives null; with wrapping it
        // returns to the list's first recording.
        QCOMPARE(List::nameOf(LuRecordingNavigator::findNextRecording(l.list, playing, true)), nextWrap);
        QCOMPARE(List::nameOf(LuRecordingNavigator::findNextRecording(l.list, playing, false)), nextNoWrap);
        QCOMPARE(List::nameOf(LuRecordingNavigator::findPreviousRecording(l.list, playing)), previous);
        // nothingElseToPlay looks only at the lead file, not at the panes, and is true just where
        // the list holds no other recording.
        QCOMPARE(LuRecordingNavigator::nothingElseToPlay(l.list, leadFile), nothingElse);
    }

    void nothingPlaying()
    {
        List l(kTwoTriples);
        // All three panes are null, as when nothing plays at all.
        const LuRecordingNavigator::Playing none{{nullptr, nullptr, nullptr}};
        QVERIFY(!LuRecordingNavigator::findNextRecording(l.list, none, true));
        QVERIFY(!LuRecordingNavigator::findPreviousRecording(l.list, none));
        QVERIFY(LuRecordingNavigator::nothingElseToPlay(l.list, nullptr));
        // A lead no longer in the list has no neighbours.
        List other(QStringList{"x.MP4"});
        const auto playing = LuRecordingNavigator::chooseChannels(other.list.first());
        QVERIFY(!LuRecordingNavigator::findNextRecording(l.list, playing, true));
        QVERIFY(!LuRecordingNavigator::findPreviousRecording(l.list, playing));
    }
};

// The tests run without a GUI application object; the moc include supplies the Q_OBJECT code of
// this class.
QTEST_GUILESS_MAIN(tst_LuRecordingNavigator)
#include "tst_LuRecordingNavigator.moc"
