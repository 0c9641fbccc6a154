/*
 * Tests LuFileInfoModel in three parts: getBackPath, which turns a recording's path into its
 * channel number and a list of candidate sibling paths; the fields a model fills in when built
 * from a real file; and groupRecordings, which sorts a list of models and links the channels of
 * one recording through prev/next pointers. Folder makes empty files in a temporary directory, and
 * Models owns the models while keeping a plain pointer list for groupRecordings to reorder. Files
 * must exist before a model is built, because sibling lookup happens in the constructor.
 */
#include "LuFileInfoModel.h"
#include "LuPrintSink.h"
#include "QuietLog.h"

#include <QtTest>

#include <memory>

namespace {
// A folder of (empty) recording files and the file models built from them.
class Folder
{
public:
    // Fails the current test if the temporary directory could not be made; QTemporaryDir deletes
    // it with its contents when the Folder goes out of scope.
    Folder() { QVERIFY(m_dir.isValid()); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Opening for writing creates an empty file, and the QFile closes it on return. The returned
    // full path is the same string path() gives.
    QString touch(const QString &name) const
    {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        return f.fileName();
    }
    // mkpath is relative to the temporary directory and also creates any missing parent
    // directories.
    QString makeDir(const QString &name) const
    {
        QDir(m_dir.path()).mkpath(name);
        return path(name);
    }

private:
    QTemporaryDir m_dir;
};

// owned keeps each model alive for the test. list holds the same objects as raw pointers, which
// groupRecordings reorders. Those pointers stay valid when the vector grows, because only the
// unique_ptrs move, not the models.
struct Models {
    std::vector<std::unique_ptr<LuFileInfoModel>> owned;
    QList<LuFileInfoModel *> list;
    // The display name passed to the model is the last path component, the same name a caller
    // would see in a directory listing.
    LuFileInfoModel *add(const QString &absolutePath)
    {
        owned.emplace_back(new LuFileInfoModel(QFileInfo(absolutePath).fileName(), absolutePath));
        list << owned.back().get();
        return owned.back().get();
    }
    QStringList names() const
    {
        QStringList n;
        for (const LuFileInfoModel *m : list)
            n << m->fileName();
        return n;
    }
};
}

class tst_LuFileInfoModel : public QObject
{
    Q_OBJECT

private:

private slots:
    // Runs once before every test: print output is dropped and the quiet log is installed, so the
    // many lookups stay silent.
    void initTestCase()
    {
        LuPrintSink::setTarget(LuPrintSink::Drop);
        QuietLog::install();
    }

    // An upper-case A, B or C just before the extension gives channels 1, 2 or 3, as do the 00,
    // 01_b and 02_c endings. A lower-case marker letter or a mixed-case extension gives 0, while
    // an all-lower or all-upper extension is accepted.
    void channelFromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("channel");
        QTest::newRow("A.MP4 front") << "2021_0101_120000_005A.MP4" << 1;
        QTest::newRow("B.mp4 rear") << "x_001B.mp4" << 2;
        QTest::newRow("C.TS interior") << "x_001C.TS" << 3;
        QTest::newRow("A.avi front") << "clipA.avi" << 1;
        QTest::newRow("00.MOV front") << "2021_0101_120000_00.MOV" << 1;
        QTest::newRow("01_b.MP4 rear") << "2021_0101_120000_01_b.MP4" << 2;
        QTest::newRow("02_c.MOV interior") << "2021_0101_120000_02_c.MOV" << 3;
        QTest::newRow("no marker") << "clip.mp4" << 0;
        QTest::newRow("suffix case matters") << "x_001a.MP4" << 0;
        QTest::newRow("mixed-case extension") << "x_001A.Mp4" << 0;
    }

    void channelFromName()
    {
        QFETCH(QString, name);
        QFETCH(int, channel);
        int found = 0;
        LuFileInfoModel::getBackPath(QStringLiteral("/DCIM/") + name, found);
        QCOMPARE(found, channel);
        // A name with no marker leaves the out parameter as it was rather than writing 0; the
        // preset 7 proves this.
        int untouched = 7;
        LuFileInfoModel::getBackPath(QStringLiteral("/DCIM/clip.mp4"), untouched);
        QCOMPARE(untouched, 7);
    }

    // For sequence 005 the candidates are numbers 3 to 7, with five stamps each in the order −1,
    // −2, 0, +1, +2 seconds. That gives 25 names per sibling channel: B fills indices 0–24 and C
    // fills 25–49. Index 12 = 2·5+2 is number 005 at the original stamp, and index 24 = 4·5+4 is
    // 007 at +2 s.
    void timeStampedCandidates()
    {
        int channel = 0;
        const QStringList c = LuFileInfoModel::getBackPath(QStringLiteral("/DCIM/2021_0101_120000_005A.MP4"), channel);
        QCOMPARE(channel, 1);
        QCOMPARE(c.size(), 50);
        QCOMPARE(c.at(0), QStringLiteral("/DCIM/2021_0101_115959_003B.MP4"));
        QCOMPARE(c.at(1), QStringLiteral("/DCIM/2021_0101_115958_003B.MP4"));
        QCOMPARE(c.at(2), QStringLiteral("/DCIM/2021_0101_120000_003B.MP4"));
        QCOMPARE(c.at(3), QStringLiteral("/DCIM/2021_0101_120001_003B.MP4"));
        QCOMPARE(c.at(4), QStringLiteral("/DCIM/2021_0101_120002_003B.MP4"));
        QCOMPARE(c.at(12), QStringLiteral("/DCIM/2021_0101_120000_005B.MP4"));
        QCOMPARE(c.at(24), QStringLiteral("/DCIM/2021_0101_120002_007B.MP4"));
        QCOMPARE(c.at(25), QStringLiteral("/DCIM/2021_0101_115959_003C.MP4"));
        QCOMPARE(c.at(49), QStringLiteral("/DCIM/2021_0101_120002_007C.MP4"));

        // For a rear file the A names come first. Index 10 = 2·5+0 is number 005 one second
        // earlier, 120000.
        const QStringList rear = LuFileInfoModel::getBackPath(QStringLiteral("/DCIM/2021_0101_120001_005B.MP4"), channel);
        QCOMPARE(channel, 2);
        QCOMPARE(rear.at(10), QStringLiteral("/DCIM/2021_0101_120000_005A.MP4"));

        // Stamps cross midnight and the year like real clocks (sequence 1:
        // the numbers 0 to 3, five stamps each).
        const QStringList midnight =
            LuFileInfoModel::getBackPath(QStringLiteral("/DCIM/2021_1231_235959_001A.MP4"), channel);
        // Index 8 = 1·5+3 is number 001 at +1 s. One second past 2021_1231_235959 rolls the date
        // over to 2022_0101_000000, and the three-digit width of the sequence is kept.
        QCOMPARE(midnight.at(8), QStringLiteral("/DCIM/2022_0101_000000_001B.MP4"));
        // "00.MOV" is the whole marker, with no sequence before it: its
        // siblings are its own name with the other markers, as a rear
        // "01_b.MOV" finds it.
        const QStringList zero = LuFileInfoModel::getBackPath(QStringLiteral("/DCIM/2021_0101_120000_00.MOV"), channel);
        QCOMPARE(channel, 1);
        // The numbered form yields exactly the two other names, with no window of stamps or
        // sequence numbers.
        QCOMPARE(zero, QStringList({"/DCIM/2021_0101_120000_01_b.MOV", "/DCIM/2021_0101_120000_02_c.MOV"}));
    }

    // The sequence numbers of the sibling candidates never leave what a
    // sequence can be: the largest has no next, 0 no previous, and a number
    // past int (or not plain digits) counts as none.
    void sequenceAtTheLimits_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        // The numbers run from n−2 to n+2, clamped to 0 and INT_MAX. For example, 2147483646 gives
        // 2147483644 to 2147483647, and 001 gives 0 to 3. A value that does not parse as a
        // non-negative int is taken as 0, giving 0 to 2.
        QTest::newRow("largest") << "2147483647" << qint64(2147483645) << qint64(2147483647);
        QTest::newRow("one below the largest") << "2147483646" << qint64(2147483644) << qint64(2147483647);
        QTest::newRow("past int") << "2147483648" << qint64(0) << qint64(2);
        QTest::newRow("twenty digits") << "99999999999999999999" << qint64(0) << qint64(2);
        QTest::newRow("zero") << "000" << qint64(0) << qint64(2);
        QTest::newRow("one") << "001" << qint64(0) << qint64(3);
        QTest::newRow("signed") << "-2147483648" << qint64(0) << qint64(2);
        QTest::newRow("ordinary") << "005" << qint64(3) << qint64(7);
    }

    void sequenceAtTheLimits()
    {
        QFETCH(QString, sequence);
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        int channel = 0;
        const QString head = QStringLiteral("/DCIM/2021_0101_120000_");
        const QStringList c = LuFileInfoModel::getBackPath(head + sequence + QStringLiteral("A.MP4"), channel);
        QCOMPARE(channel, 1);
        // Five stamps per number and two sibling channels.
        QCOMPARE(c.size(), int(last - first + 1) * 10);
        QSet<qint64> numbers;
        for (const QString &candidate : c) {
            QVERIFY2(candidate.endsWith(QLatin1String("B.MP4")) || candidate.endsWith(QLatin1String("C.MP4")),
                     qPrintable(candidate));
            // The sequence digits are what lies between the fixed date-time head and the 5
            // trailing characters of the marker letter and ".MP4".
            const QString digits = candidate.mid(head.size(), candidate.size() - head.size() - 5);
            bool ok = false;
            const qint64 n = digits.toLongLong(&ok);
            QVERIFY2(ok && n >= first && n <= last, qPrintable(candidate));
            numbers.insert(n);
        }
        // Every number in the range must occur, so no number is skipped or merged when clamping.
        QCOMPARE(numbers.size(), int(last - first + 1));
    }

    void plainCandidates_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("candidates");
        QTest::newRow("five parts") << "/m/2021_0101_120000_01_b.MOV"
                                    << QStringList{"/m/2021_0101_120000_00.MOV", "/m/2021_0101_120000_02_c.MOV"};
        // Without a marker nothing is substituted, so both candidates are the input path
        // unchanged.
        QTest::newRow("no marker: its own path twice") << "/m/clip.mp4" << QStringList{"/m/clip.mp4", "/m/clip.mp4"};
        QTest::newRow("simple front") << "/m/REC0001A.MP4" << QStringList{"/m/REC0001B.MP4", "/m/REC0001C.MP4"};
    }

    void plainCandidates()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, candidates);
        int channel = 0;
        QCOMPARE(LuFileInfoModel::getBackPath(path, channel), candidates);
    }

    // A lone file without a marker has channel 0 and its own path as both siblings. It still
    // reports foundFiles 3 and a channelCount of 1 while unlinked.
    void constructionFields()
    {
        Folder folder;
        const QString clip = folder.touch(QStringLiteral("clip.mp4"));
        LuFileInfoModel model(QStringLiteral("clip.mp4"), clip);
        QCOMPARE(model.fileName(), QStringLiteral("clip.mp4"));
        QCOMPARE(model.filePath(), clip);
        QCOMPARE(model.nameWithoutSuffix(), QStringLiteral("clip"));
        QCOMPARE(model.channel(), 0);
        QCOMPARE(model.foundFiles(), 3);
        QCOMPARE(model.firstSiblingPath(), clip);
        QCOMPARE(model.secondSiblingPath(), clip);
        QCOMPARE(model.channelCount(), 1);
        QVERIFY(!model.playingMark());
        QVERIFY(!model.prevFile() && !model.nextFile());

        // The rear is found at +1 s with the same sequence, and the interior at +2 s with sequence
        // 006. Both lie inside the ±2 window of stamps and numbers, so the front fills both
        // sibling slots.
        const QString front = folder.touch(QStringLiteral("2021_0101_120000_005A.MP4"));
        folder.touch(QStringLiteral("2021_0101_120001_005B.MP4"));
        folder.touch(QStringLiteral("2021_0101_120002_006C.MP4"));
        LuFileInfoModel f(QStringLiteral("2021_0101_120000_005A.MP4"), front);
        QCOMPARE(f.foundFiles(), 3);
        QCOMPARE(f.firstSiblingPath(), folder.path(QStringLiteral("2021_0101_120001_005B.MP4")));
        QCOMPARE(f.secondSiblingPath(), folder.path(QStringLiteral("2021_0101_120002_006C.MP4")));

        // Only the text after the last dot is removed as the suffix.
        LuFileInfoModel dotted(QStringLiteral("trip.part1.mp4"), folder.path(QStringLiteral("trip.part1.mp4")));
        QCOMPARE(dotted.nameWithoutSuffix(), QStringLiteral("trip.part1"));
    }

    // The numbered form: the front finds its rear and interior as they find it.
    void numberedFormFindsItsSiblings()
    {
        Folder folder;
        for (const char *name : {"2021_0101_120000_00.MOV", "2021_0101_120000_01_b.MOV", "2021_0101_120000_02_c.MOV"})
            folder.touch(QLatin1String(name));
        for (const char *name : {"2021_0101_120000_00.MOV", "2021_0101_120000_01_b.MOV", "2021_0101_120000_02_c.MOV"}) {
            LuFileInfoModel m(QLatin1String(name), folder.path(QLatin1String(name)));
            QCOMPARE(m.foundFiles(), 3);
            QVERIFY(m.firstSiblingPath() != m.filePath() && m.secondSiblingPath() != m.filePath());
            // Each of the three finds the other two, and the sibling in the first slot always
            // sorts before the one in the second.
            QVERIFY(m.firstSiblingPath() < m.secondSiblingPath());
        }
    }

    void grouping()
    {
        Folder folder;
        Models m;
        // Siblings are looked up when a file model is built: all files exist first.
        for (const char *name : {"2021_0101_120000_005C.MP4", "2021_0101_120001_005B.MP4",
                                 "2021_0101_120000_005A.MP4", "clip.mp4"})
            folder.touch(QLatin1String(name));
        LuFileInfoModel *interior = m.add(folder.path(QStringLiteral("2021_0101_120000_005C.MP4")));
        LuFileInfoModel *rear = m.add(folder.path(QStringLiteral("2021_0101_120001_005B.MP4")));
        LuFileInfoModel *front = m.add(folder.path(QStringLiteral("2021_0101_120000_005A.MP4")));
        LuFileInfoModel *lone = m.add(folder.path(QStringLiteral("clip.mp4")));
        // The list is sorted by file name: 120000_005A, then 120000_005C, then 120001_005B. The
        // links instead follow channel order, front → rear → interior, whatever their place in the
        // list.
        LuFileInfoModel::groupRecordings(m.list);
        QCOMPARE(m.names(), QStringList({"2021_0101_120000_005A.MP4", "2021_0101_120000_005C.MP4",
                                         "2021_0101_120001_005B.MP4", "clip.mp4"}));
        QCOMPARE(front->nextFile(), rear);
        QCOMPARE(front->prevFile(), nullptr);
        QCOMPARE(rear->prevFile(), front);
        QCOMPARE(rear->nextFile(), interior);
        QCOMPARE(interior->prevFile(), rear);
        QCOMPARE(interior->nextFile(), nullptr);
        for (LuFileInfoModel *f : {front, rear, interior})
            QCOMPARE(f->channelCount(), 3);
        QCOMPARE(lone->channelCount(), 1);
        QVERIFY(!lone->prevFile() && !lone->nextFile());
    }

    void groupingEdgeCases_data()
    {
        // Expected counts are read after groupRecordings has sorted the list, so they follow name
        // order.
        QTest::addColumn<QStringList>("files");       // created in one folder
        QTest::addColumn<QStringList>("otherFolder"); // created in a second folder
        QTest::addColumn<QList<int>>("counts");       // channelCount per file, in sorted order
        QTest::newRow("front and rear") << QStringList{"R_001A.MP4", "R_001B.MP4"} << QStringList() << QList<int>{2, 2};
        // A front and an interior without the rear between them are not linked, and each counts as
        // 1.
        QTest::newRow("front and interior without rear")
            << QStringList{"R_001A.MP4", "R_001C.MP4"} << QStringList() << QList<int>{1, 1};
        // Candidates are built in the file's own directory, so a rear in a subfolder is never
        // matched.
        QTest::newRow("rear in another folder") << QStringList{"R_001A.MP4"} << QStringList{"R_001B.MP4"}
                                                << QList<int>{1, 1};
        // Candidates keep the file's own extension, so a lower-case .mp4 front looks for
        // X_001B.mp4, not the .MP4 file.
        QTest::newRow("suffix case differs") << QStringList{"X_001A.mp4", "X_001B.MP4"} << QStringList()
                                             << QList<int>{1, 1};
    }

    void groupingEdgeCases()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, otherFolder);
        QFETCH(QList<int>, counts);
        Folder folder;
        Models m;
        // The subfolder is made for every row, even when otherFolder is empty, so the paths differ
        // only by the files created.
        folder.makeDir(QStringLiteral("other"));
        QStringList paths;
        for (const QString &f : files)
            paths << folder.touch(f);
        for (const QString &f : otherFolder)
            paths << folder.touch(QStringLiteral("other/") + f);
        for (const QString &p : paths)
            m.add(p);
        LuFileInfoModel::groupRecordings(m.list);
        QList<int> actual;
        for (const LuFileInfoModel *f : m.list)
            actual << f->channelCount();
        QCOMPARE(actual, counts);
    }

    void twoRearFilesClaimOneFront()
    {
        Folder folder;
        Models m;
        for (const char *name : {"2021_0101_120000_005A.MP4", "2021_0101_120001_005B.MP4", "2021_0101_120002_005B.MP4"})
            folder.touch(QLatin1String(name));
        LuFileInfoModel *front = m.add(folder.path(QStringLiteral("2021_0101_120000_005A.MP4")));
        LuFileInfoModel *rear1 = m.add(folder.path(QStringLiteral("2021_0101_120001_005B.MP4")));
        LuFileInfoModel *rear2 = m.add(folder.path(QStringLiteral("2021_0101_120002_005B.MP4")));
        LuFileInfoModel::groupRecordings(m.list);
        // Both rears match the same front. The front ends up linked to rear2, the later one in
        // name order, while each rear still points back to the front.
        QCOMPARE(front->nextFile(), rear2);
        QCOMPARE(rear1->prevFile(), front);
        QCOMPARE(rear2->prevFile(), front);
    }

    void sortComparesCodeUnits()
    {
        Folder folder;
        Models m;
        m.add(folder.touch(QStringLiteral("b.mp4")));
        m.add(folder.touch(QStringLiteral("B.mp4")));
        m.add(folder.touch(QStringLiteral("_.mp4")));
        m.add(folder.touch(QStringLiteral("a.mp4")));
        LuFileInfoModel::groupRecordings(m.list);
        // The comparison is by code unit, not locale: 'B' (0x42) < '_' (0x5F) < 'a' (0x61) < 'b'
        // (0x62).
        QCOMPARE(m.names(), QStringList({"B.mp4", "_.mp4", "a.mp4", "b.mp4"}));
    }

    // The links are set by hand into a cycle a → b → a. channelCount must still return, with at
    // most 3, instead of following the loop forever.
    void staleLinksNeverLoop()
    {
        Folder folder;
        LuFileInfoModel a(QStringLiteral("a.mp4"), folder.touch(QStringLiteral("a.mp4")));
        LuFileInfoModel b(QStringLiteral("b.mp4"), folder.touch(QStringLiteral("b.mp4")));
        a.setNextFile(&b);
        b.setNextFile(&a);
        a.setPrevFile(&b);
        QVERIFY(a.channelCount() <= 3);
    }
};

// A QCoreApplication is enough here; these tests need no widgets.
QTEST_GUILESS_MAIN(tst_LuFileInfoModel)
#include "tst_LuFileInfoModel.moc"
