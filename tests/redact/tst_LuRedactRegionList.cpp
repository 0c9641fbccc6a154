// The region model and its file: edits keep a box on every frame of a
// span and are all recorded; a file read back is the same list; a damaged
// or hostile file is refused whole, with its reason.
#include "LuRedactRegionList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Two regions on two channels with different picture sizes. r1 is drawn by hand, with keys at 10
// and 40, followed boxes at 20 and 30, and a check over 25–35. r2 is suggested by a detector,
// extended to 50 and accepted. The damaged-file rows are built from this list, so their reasons
// quote r1's values, such as frame 10 and the 1920x1080 picture.
LuRedactRegionList sampleList()
{
    LuRedactRegionList list;
    list.setFrameRate(29.97);
    list.setPictureSize(QStringLiteral("front"), QSize(1920, 1080));
    list.setPictureSize(QStringLiteral("rear"), QSize(1280, 720));
    LuRedactRegion a = LuRedactRegion::drawn(QStringLiteral("r1"), QStringLiteral("front"), 10, QRect(100, 100, 80, 40));
    a.setKey(40, QRect(400, 100, 80, 40));
    a.setFollowed({{20, QRect(200, 100, 80, 40)}, {30, QRect(300, 101, 80, 40)}}, {{25, 35, false}});
    LuRedactRegion b = LuRedactRegion::suggested(QStringLiteral("r2"), QStringLiteral("rear"), QStringLiteral("face-cascade"),
                                                 5, QRect(10, 20, 30, 30));
    b.extendTo(50);
    b.accept();
    list.add(a);
    list.add(b);
    return list;
}

QJsonObject sampleJson()
{
    return QJsonDocument::fromJson(sampleList().toJson()).object();
}

// Sets one key of the first region (r1) and returns the changed copy. toArray and toObject give
// copies, so each level must be written back; root is taken by value, so the good object stays as
// it was.
QJsonObject withRegion(QJsonObject root, const QString &key, const QJsonValue &value)
{
    QJsonArray regions = root.value(QStringLiteral("regions")).toArray();
    QJsonObject first = regions[0].toObject();
    first.insert(key, value);
    regions[0] = first;
    root.insert(QStringLiteral("regions"), regions);
    return root;
}
}

class tst_LuRedactRegionList : public QObject
{
    Q_OBJECT

private slots:
    void boxOnEveryFrameOfTheSpan();
    void editsAreKept();
    void splitKeepsEveryFrameCovered();
    void savedAndReadBackIsTheSame();
    void refusesDamagedFiles_data();
    void refusesDamagedFiles();
    void refusesHugeCounts();
    void refusesHugeFile();
};

// extendTo grows the span in either direction, here to 5–30. With keys at 10 (x 0) and 20 (x 100),
// frame 15 lies halfway and gets x 50. Frames outside the span give a null rect.
void tst_LuRedactRegionList::boxOnEveryFrameOfTheSpan()
{
    LuRedactRegion r = LuRedactRegion::drawn(QStringLiteral("r1"), QStringLiteral("front"), 10, QRect(0, 0, 10, 10));
    r.setKey(20, QRect(100, 0, 10, 10));
    r.extendTo(30);
    r.extendTo(5);
    QCOMPARE(r.first(), 5);
    QCOMPARE(r.last(), 30);
    for (int f = 5; f <= 30; ++f)
        QVERIFY2(r.boxAt(f).isValid(), qPrintable(QString::number(f)));
    QVERIFY(r.boxAt(4).isNull());
    QVERIFY(r.boxAt(31).isNull());
    // Before the follower ran: between keys the box moves, past them it holds.
    QCOMPARE(r.boxAt(15), QRect(50, 0, 10, 10));
    QCOMPARE(r.boxAt(5), QRect(0, 0, 10, 10));
    QCOMPARE(r.boxAt(30), QRect(100, 0, 10, 10));
    // The follower's boxes win over the guess, a key over both.
    r.setFollowed({{15, QRect(60, 5, 10, 10)}, {20, QRect(1, 1, 1, 1)}}, {{16, 19, false}});
    QCOMPARE(r.boxAt(15), QRect(60, 5, 10, 10));
    QCOMPARE(r.boxAt(20), QRect(100, 0, 10, 10));
    QVERIFY(r.needsCheck(17));
    QVERIFY(r.confirmCheck(17));
    QVERIFY(!r.needsCheck(17));
    // A new key drops the followed boxes around it: they must be followed again.
    r.setKey(12, QRect(20, 0, 10, 10));
    QVERIFY(r.followed().isEmpty());
    QVERIFY(r.checks().isEmpty());

    // r2 is added unaccepted, so at first only r covers frame 12 on front, and the rear channel
    // has nothing.
    LuRedactRegionList list;
    list.add(r);
    LuRedactRegion hidden = LuRedactRegion::suggested(QStringLiteral("r2"), QStringLiteral("front"), QStringLiteral("x"), 12,
                                                      QRect(0, 0, 4, 4));
    list.add(hidden);
    // Only accepted regions are hidden; a deleted one no more.
    QCOMPARE(list.boxesAt(QStringLiteral("front"), 12).size(), 1);
    QCOMPARE(list.boxesAt(QStringLiteral("rear"), 12).size(), 0);
    // regions() gives access that changes the list itself, as the changing counts show. Removing
    // r1 keeps it in the list, since r2 stays at index 1, and its id stays taken, so newId gives
    // r3.
    list.regions()[1].accept();
    QCOMPARE(list.boxesAt(QStringLiteral("front"), 12).size(), 2);
    list.regions()[0].remove();
    QCOMPARE(list.boxesAt(QStringLiteral("front"), 12).size(), 1);
    QCOMPARE(list.newId(), QStringLiteral("r3"));
}

// Each edit appends one history entry. A setKey on an existing key frame is recorded as Move when
// only the place changes and as Resize when the size changes. endAt after extendTo leaves the last
// frame at 40, and a deleted region covers no frame.
void tst_LuRedactRegionList::editsAreKept()
{
    LuRedactRegion r = LuRedactRegion::drawn(QStringLiteral("r1"), QStringLiteral("front"), 0, QRect(0, 0, 10, 10));
    r.setKey(0, QRect(5, 5, 10, 10)); // move
    r.setKey(0, QRect(5, 5, 20, 20)); // resize
    r.extendTo(50);
    r.endAt(40);
    r.remove();
    QVector<LuRedactEdit::Kind> kinds;
    for (const LuRedactEdit &e : r.history())
        kinds << e.kind;
    const QVector<LuRedactEdit::Kind> expected{LuRedactEdit::Draw, LuRedactEdit::Move, LuRedactEdit::Resize,
                                               LuRedactEdit::Extend, LuRedactEdit::End, LuRedactEdit::Delete};
    QCOMPARE(kinds, expected);
    QCOMPARE(r.history()[1].before, QRect(0, 0, 10, 10));
    QCOMPARE(r.history()[1].after, QRect(5, 5, 10, 10));
    QCOMPARE(r.last(), 40);
    QVERIFY(r.deleted());
    QVERIFY(!r.covers(20));
}

// Keys at 0 and 100, followed boxes on every frame from 1 to 99, and a check over 40–60. A split
// at 0 is refused because the first part would have no frame. A split at 50 must hand frames 50–99
// their followed boxes to the new region, so every frame keeps the box it had.
void tst_LuRedactRegionList::splitKeepsEveryFrameCovered()
{
    LuRedactRegion r = LuRedactRegion::drawn(QStringLiteral("r1"), QStringLiteral("front"), 0, QRect(0, 0, 10, 10));
    r.setKey(100, QRect(100, 0, 10, 10));
    QMap<int, QRect> followed;
    for (int f = 1; f < 100; ++f)
        followed.insert(f, QRect(f, 0, 10, 10));
    r.setFollowed(followed, {{40, 60, false}});
    LuRedactRegion rest;
    QVERIFY(!r.splitAt(0, QStringLiteral("r2"), &rest)); // nothing would be left before
    QVERIFY(r.splitAt(50, QStringLiteral("r2"), &rest));
    QCOMPARE(r.last(), 49);
    QCOMPARE(rest.first(), 50);
    QCOMPARE(rest.last(), 100);
    for (int f = 0; f <= 100; ++f) {
        const QRect box = f < 50 ? r.boxAt(f) : rest.boxAt(f);
        QCOMPARE(box, f == 0 ? QRect(0, 0, 10, 10) : f == 100 ? QRect(100, 0, 10, 10) : QRect(f, 0, 10, 10));
    }
    // The check over 40–60 is cut at the split into 40–49 and 50–60. Both histories end in a Split
    // entry that names the other region's id.
    QCOMPARE(r.checks(), (QVector<LuRedactCheck>{{40, 49, false}}));
    QCOMPARE(rest.checks(), (QVector<LuRedactCheck>{{50, 60, false}}));
    QCOMPARE(rest.history().last().kind, LuRedactEdit::Split);
    QCOMPARE(rest.history().last().other, QStringLiteral("r1"));
    QCOMPARE(r.history().last().other, QStringLiteral("r2"));
}

// The read-back list must be equal to the saved one and must give identical JSON bytes; the
// detector name and origin survive the trip.
void tst_LuRedactRegionList::savedAndReadBackIsTheSame()
{
    QTemporaryDir dir;
    const LuRedactRegionList list = sampleList();
    const QString path = dir.filePath(QStringLiteral("regions.json"));
    QString error;
    QVERIFY2(list.save(path, &error), qPrintable(error));
    LuRedactRegionList read;
    QVERIFY2(LuRedactRegionList::load(path, &read, &error), qPrintable(error));
    QVERIFY(read == list);
    QCOMPARE(read.toJson(), list.toJson());
    QCOMPARE(read.regions()[1].detector(), QStringLiteral("face-cascade"));
    QCOMPARE(read.regions()[1].origin(), LuRedactRegion::Detector);
    // A list that would not be read back is not written either.
    LuRedactRegionList outside = list;
    // A key box at x 1900 with width 40 reaches 1940, past the 1920-wide front picture. save
    // checks the list first and refuses, and no file is left behind.
    outside.regions()[0].setKey(12, QRect(1900, 0, 40, 40));
    QVERIFY(!outside.save(dir.filePath(QStringLiteral("bad.json")), &error));
    QVERIFY2(error.contains(QLatin1String("outside the 1920x1080 picture")), qPrintable(error));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("bad.json"))));
}

// Each row is the good sample with a single fault, plus text the error must contain. "cut short"
// keeps the first 300 bytes of the indented JSON. In "more boxes than frames", r1 spans 10–11, two
// frames, but is given three followed boxes. "id twice" appends a copy of region 1.
void tst_LuRedactRegionList::refusesDamagedFiles_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("reason");
    const QJsonObject good = sampleJson();
    const auto doc = [](const QJsonObject &o) { return QJsonDocument(o).toJson(); };
    QJsonObject noFormat = good;
    noFormat.remove(QStringLiteral("format"));
    QJsonObject badRate = good;
    badRate.insert(QStringLiteral("frameRate"), -30);
    QJsonObject newer = good;
    newer.insert(QStringLiteral("version"), 7);
    QJsonObject hugePicture = good;
    hugePicture.insert(QStringLiteral("pictures"), QJsonObject{{QStringLiteral("front"), QJsonObject{{QStringLiteral("width"), 1e9}, {QStringLiteral("height"), 1080}}}});
    QJsonObject twice = good;
    QJsonArray regions = twice.value(QStringLiteral("regions")).toArray();
    regions.append(regions[0]);
    twice.insert(QStringLiteral("regions"), regions);

    QTest::newRow("not JSON") << QByteArray("{\"format\": \"dravelo-regions\", ") << "not JSON";
    QTest::newRow("cut short") << doc(good).left(300) << "not JSON";
    QTest::newRow("another file") << doc(noFormat) << "not a region file";
    QTest::newRow("frame rate") << doc(badRate) << "frameRate";
    QTest::newRow("newer version") << doc(newer) << "newer than this program reads";
    QTest::newRow("picture size") << doc(hugePicture) << "width is 1e+09";
    QTest::newRow("negative start") << doc(withRegion(good, QStringLiteral("first"), -5)) << "starts at a negative frame";
    QTest::newRow("reversed span") << doc(withRegion(good, QStringLiteral("last"), 2)) << "ends (frame 2) before it starts (frame 10)";
    QTest::newRow("first as text") << doc(withRegion(good, QStringLiteral("first"), QStringLiteral("10"))) << "region 1 first is not a number";
    QTest::newRow("fractional frame") << doc(withRegion(good, QStringLiteral("last"), 40.5)) << "not a whole number";
    QTest::newRow("box outside") << doc(withRegion(good, QStringLiteral("keys"), QJsonArray{QJsonArray{10, 1900, 1000, 100, 100}}))
                                 << "lies outside the 1920x1080 picture";
    QTest::newRow("negative box") << doc(withRegion(good, QStringLiteral("keys"), QJsonArray{QJsonArray{10, -4, 0, 10, 10}}))
                                  << "key 1 x is -4";
    QTest::newRow("empty box") << doc(withRegion(good, QStringLiteral("keys"), QJsonArray{QJsonArray{10, 4, 0, 0, 10}}))
                               << "key 1 width is 0";
    QTest::newRow("key off the span") << doc(withRegion(good, QStringLiteral("keys"), QJsonArray{QJsonArray{99, 4, 0, 10, 10}}))
                                      << "key 1 frame is 99";
    QTest::newRow("no key") << doc(withRegion(good, QStringLiteral("keys"), QJsonArray())) << "has no key box";
    QTest::newRow("keys as object") << doc(withRegion(good, QStringLiteral("keys"), QJsonObject())) << "key is not a list";
    QTest::newRow("more boxes than frames")
        << doc(withRegion(withRegion(withRegion(good, QStringLiteral("last"), 11), QStringLiteral("keys"),
                                     QJsonArray{QJsonArray{10, 0, 0, 5, 5}}),
                          QStringLiteral("followed"),
                          QJsonArray{QJsonArray{10, 0, 0, 5, 5}, QJsonArray{11, 0, 0, 5, 5}, QJsonArray{11, 0, 0, 5, 5}}))
        << "holds 3 boxes for a span of 2 frames";
    QTest::newRow("frame twice") << doc(withRegion(good, QStringLiteral("followed"), QJsonArray{QJsonArray{20, 0, 0, 5, 5}, QJsonArray{20, 0, 0, 5, 5}}))
                                 << "frame 20 given twice";
    QTest::newRow("unknown channel") << doc(withRegion(good, QStringLiteral("channel"), QStringLiteral("side"))) << "channel side";
    QTest::newRow("origin") << doc(withRegion(good, QStringLiteral("origin"), QStringLiteral("magic"))) << "origin is neither";
    QTest::newRow("check reversed") << doc(withRegion(good, QStringLiteral("checks"), QJsonArray{QJsonArray{30, 20, false}}))
                                    << "check 1 ends before it starts";
    QTest::newRow("edit of no kind") << doc(withRegion(good, QStringLiteral("history"), QJsonArray{QJsonObject{{QStringLiteral("kind"), QStringLiteral("erase")}}}))
                                     << "edit 1 is of no known kind";
    QTest::newRow("id twice") << doc(twice) << "the id r1 is used twice";
}

// The list is filled before the load and compared afterwards, so a refused file must leave the
// target unchanged, not half read.
void tst_LuRedactRegionList::refusesDamagedFiles()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, reason);
    LuRedactRegionList list = sampleList();
    const LuRedactRegionList before = list;
    QString error;
    QVERIFY(!LuRedactRegionList::fromJson(json, &list, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(list == before);
}

// kMaxRegions + 1 copies of r2, each with its own id. The expected text takes that limit to be
// 10000.
void tst_LuRedactRegionList::refusesHugeCounts()
{
    QJsonObject root = sampleJson();
    QJsonArray many;
    const QJsonObject one = root.value(QStringLiteral("regions")).toArray()[1].toObject();
    for (int i = 0; i <= LuRedactRegionList::kMaxRegions; ++i) {
        QJsonObject r = one;
        r.insert(QStringLiteral("id"), QStringLiteral("x%1").arg(i));
        many.append(r);
    }
    root.insert(QStringLiteral("regions"), many);
    LuRedactRegionList list;
    QString error;
    QVERIFY(!LuRedactRegionList::fromJson(QJsonDocument(root).toJson(QJsonDocument::Compact), &list, &error));
    QVERIFY2(error.contains(QLatin1String("more than the 10000 a file may hold")), qPrintable(error));

    // A span claimed huge does not let boxes past the file's limit in.
    QJsonArray boxes;
    // 5001 regions of 1000 key boxes each make 5,001,000 boxes, just over 5,000,000, while the
    // region count stays under its limit. A last frame of 99999999 gives every region room for its
    // boxes, so only the total for the file can refuse it.
    for (int f = 0; f < 1000; ++f)
        boxes.append(QJsonArray{f, 0, 0, 5, 5});
    QJsonArray regions;
    for (int i = 0; i < 5001; ++i)
        regions.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("y%1").arg(i)},
                                   {QStringLiteral("channel"), QStringLiteral("front")},
                                   {QStringLiteral("first"), 0},
                                   {QStringLiteral("last"), 99999999},
                                   {QStringLiteral("origin"), QStringLiteral("hand")},
                                   {QStringLiteral("keys"), boxes}});
    root.insert(QStringLiteral("regions"), regions);
    QVERIFY(!LuRedactRegionList::fromJson(QJsonDocument(root).toJson(QJsonDocument::Compact), &list, &error));
    QVERIFY2(error.contains(QLatin1String("more than 5000000 boxes in the file")), qPrintable(error));
}

void tst_LuRedactRegionList::refusesHugeFile()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("big.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The error must name the 256 MiB limit, so the refusal comes from the file's size, one byte
    // over kMaxFileBytes.
    QVERIFY(file.resize(LuRedactRegionList::kMaxFileBytes + 1)); // sparse: nothing is written
    file.close();
    LuRedactRegionList list;
    QString error;
    QVERIFY(!LuRedactRegionList::load(file.fileName(), &list, &error));
    QVERIFY2(error.contains(QLatin1String("larger than 256 MiB")), qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_LuRedactRegionList)
#include "tst_LuRedactRegionList.moc"
