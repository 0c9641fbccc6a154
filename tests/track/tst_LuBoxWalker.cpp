// The one box walker over a table of box layouts, sound and damaged: each
// walked over a file on disk and over the same bytes in memory (an exactly
// sized buffer), which must give the same boxes and the same ending.
#include "LuBoxWalker.h"
#include "LuVideoFile.h"
#include "RecordingFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Fixture;

namespace {
// The containers entered; every other box is skipped.
bool isContainer(const LuBox &box)
{
    // These four types are the only boxes trace() enters. The nesting row stacks them twice over,
    // so skipping any of them would end that row's walk before its depth is reached.
    return box.isOneOf({"moov", "trak", "mdia", "edts"});
}

// "type@offset+size" for each box in walk order, "~" for a truncated one,
// then "|end" or "|damaged".
QString trace(LuBoxWalker &walker)
{
    QStringList out;
    LuBox box;
    // next() fills box and returns false once the region runs out or the walk stops on damage;
    // damaged() afterwards tells the two endings apart.
    while (walker.next(box)) {
        out << QStringLiteral("%1@%2+%3%4")
                   .arg(QLatin1String(box.type, 4))
                   .arg(box.offset)
                   .arg(box.size)
                   .arg(box.truncated ? QStringLiteral("~") : QString());
        // Each returned box is either entered or skipped. The next call then reads either its
        // first child or the sibling after it.
        if (isContainer(box))
            walker.enter(box);
        else
            walker.skip(box);
    }
    // The ending is appended after the walk, so a damaged walk still lists every box it returned
    // before it stopped.
    return out.join(QLatin1Char(' ')) + (walker.damaged() ? QStringLiteral("|damaged") : QStringLiteral("|end"));
}

QByteArray ftyp16()
{
    // An 8-byte header and 8 bytes of payload make 16 bytes, which is why every later box in the
    // tables starts at 16 or beyond.
    return box("ftyp", QByteArray("isom\0\0\0\0", 8));
}
}

class tst_LuBoxWalker : public QObject
{
    Q_OBJECT

private slots:
    void layouts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("forms");
        QTest::addColumn<QString>("expected");
        // EverySize honours the size-0 and size-1 forms; PlainSize rejects both as damage (see the
        // rows below).
        const int every = LuBoxWalker::EverySize;
        const int plain = LuBoxWalker::PlainSize;
        // mvhd is 8+8=16 bytes, tkhd is 8+4=12, trak is 8+12=20, and moov is 8+16+20=44. Placed
        // after ftyp16, that puts mvhd at 24, trak at 40, tkhd at 48 and the next top-level box at
        // 60.
        const QByteArray moov = box("moov", box("mvhd", QByteArray(8, 'h')) + box("trak", box("tkhd", QByteArray(4, 't'))));

        QTest::newRow("sound: nested, tiling the file")
            << ftyp16() + moov + box("mdat", QByteArray(10, 'v')) << every
            << "ftyp@0+16 moov@16+44 mvhd@24+16 trak@40+20 tkhd@48+12 mdat@60+18|end";
        QTest::newRow("empty file") << QByteArray() << every << "|end";
        // Three zero bytes plus "mo" leave 5 bytes, fewer than an 8-byte header, so no box is
        // returned after ftyp.
        QTest::newRow("truncated header: 5 bytes left")
            << ftyp16() + QByteArray("\0\0\0", 3) + "mo" << every << "ftyp@0+16|damaged";
        // The declared size of 7 is below the 8-byte header the box itself needs.
        QTest::newRow("size below the header") << ftyp16() + box("mdat", QByteArray(8, 'v'), 7) << every
                                               << "ftyp@0+16|damaged";
        // mvhd declares 200 bytes inside a moov of 24, so the walk stops inside moov and never
        // reaches mdat.
        QTest::newRow("child overruns its parent")
            << ftyp16() + box("moov", box("mvhd", QByteArray(8, 'h'), 200)) + box("mdat", QByteArray(300, 'v'))
            << every << "ftyp@0+16 moov@16+24|damaged";
        QTest::newRow("last box cut short by the end of the file")
            << ftyp16() + box("mdat", QByteArray(20, 'v'), 100000) << every << "ftyp@0+16 mdat@16+100000~|damaged";
        // A truncated container is still entered; its child fits in the bytes that remain, so the
        // walk ends cleanly even though moov itself is marked "~".
        QTest::newRow("container cut short: children read up to the file's end")
            << ftyp16() + box("moov", box("mvhd", QByteArray(8, 'h')), 5000) << every
            << "ftyp@0+16 moov@16+5000~ mvhd@24+16|end";
        QTest::newRow("size 1: the 64-bit size")
            << ftyp16() + box64("mdat", QByteArray(24, 'v')) + box("free", QByteArray()) << every
            << "ftyp@0+16 mdat@16+40 free@56+8|end";
        QTest::newRow("size 1 where the 64-bit form is not honoured")
            << ftyp16() + box64("mdat", QByteArray(24, 'v')) << plain << "ftyp@0+16|damaged";
        QTest::newRow("size 1, the 64-bit size cut off by the file's end")
            << ftyp16() + be32(1) + "mdat" + QByteArray("\0\0\0", 3) << every << "ftyp@0+16|damaged";
        QTest::newRow("size 1 with a 64-bit size below 16")
            << ftyp16() + box64("mdat", QByteArray(24, 'v'), 12) << every << "ftyp@0+16|damaged";
        // Adding this size to offset 16 would pass any 64-bit offset, so no truncated box is
        // reported, unlike the 2^40 row below.
        QTest::newRow("size 1 with a 64-bit size past any offset")
            << ftyp16() + box64("mdat", QByteArray(24, 'v'), ~quint64(0) - 4) << every << "ftyp@0+16|damaged";
        QTest::newRow("size 1 with a 64-bit size past the file")
            << ftyp16() + box64("mdat", QByteArray(24, 'v'), quint64(1) << 40) << every
            << "ftyp@0+16 mdat@16+1099511627776~|damaged";
        QTest::newRow("size 0: to the end of the file")
            << ftyp16() + moov + box("mdat", QByteArray(30, 'v'), 0) << every
            << "ftyp@0+16 moov@16+44 mvhd@24+16 trak@40+20 tkhd@48+12 mdat@60+38|end";
        QTest::newRow("size 0 where it is not honoured")
            << ftyp16() + box("mdat", QByteArray(30, 'v'), 0) << plain << "ftyp@0+16|damaged";
        QTest::newRow("size 0 inside a parent that ends earlier")
            << ftyp16() + box("moov", box("mvhd", QByteArray(8, 'h'), 0)) + box("mdat", QByteArray(8, 'v')) << every
            << "ftyp@0+16 moov@16+24|damaged";
        QTest::newRow("nesting deeper than any movie box")
            << box("moov", box("trak", box("mdia", box("edts", box("moov", box("trak", box("mdia", box("edts", box("moov", QByteArray())))))))))
            << every
            << "moov@0+72 trak@8+64 mdia@16+56 edts@24+48 moov@32+40 trak@40+32 mdia@48+24 edts@56+16|damaged";
    }

    void layouts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, forms);
        QFETCH(QString, expected);

        // In memory: an exactly sized buffer, so that a read past it is a
        // read past the allocation (caught by the sanitizers).
        std::unique_ptr<char[]> exact(new char[size_t(bytes.size()) + 1]);
        std::memcpy(exact.get(), bytes.constData(), size_t(bytes.size()));
        // The region is the whole buffer: start 0, end bytes.size().
        LuBoxWalker inMemory(exact.get(), bytes.size(), 0, bytes.size(), forms);
        QCOMPARE(trace(inMemory), expected);

        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("layout.mp4")));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        const LuVideoFile file(QFile::encodeName(f.fileName()).constData());
        QVERIFY(file.isOpen());
        LuBoxWalker onDisk(file, 0, file.size(), forms);
        // Reading from disk must give the same string as reading from memory, ending included.
        QCOMPARE(trace(onDisk), expected);
    }

    // A region inside the file: its boxes only, and the region's end bounds
    // them as a parent does (never the file's end).
    void regionBoundsItsBoxes()
    {
        const QByteArray bytes = ftyp16() + box("mvhd", QByteArray(8, 'h')) + box("tkhd", QByteArray(4, 't'), 40)
                                 + QByteArray(64, 'x');
        // The region runs from 16 to 48. tkhd at 32 declares 40 bytes and so overruns 48, even
        // though the buffer holds 108 bytes; the region's end counts as a parent's end here.
        LuBoxWalker walker(bytes.constData(), bytes.size(), 16, 48, LuBoxWalker::EverySize);
        QCOMPARE(trace(walker), QStringLiteral("mvhd@16+16|damaged"));
        // A region lying wholly past the 108-byte buffer yields no boxes and ends without damage.
        LuBoxWalker outside(bytes.constData(), bytes.size(), 200, 300, LuBoxWalker::EverySize);
        QCOMPARE(trace(outside), QStringLiteral("|end"));
    }

    // find(): the nth box of a type among a region's children, not beyond.
    void findStaysInItsRegion()
    {
        const QByteArray moov = box("moov", box("mvhd", QByteArray(8, 'h')) + box("trak", box("tkhd", QByteArray(4, 't'))));
        const QByteArray bytes = ftyp16() + moov + box("free", QByteArray()) + box("free", QByteArray(4, 'f'));
        LuBoxWalker walker(bytes.constData(), bytes.size(), 0, bytes.size(), LuBoxWalker::EverySize);
        LuBox box;
        QVERIFY(walker.find("moov", box));
        walker.enter(box);
        // After enter(), find() searches only moov's children, so the two top-level free boxes are
        // out of reach.
        QVERIFY(!walker.find("free", box)); // none inside the movie box
        LuBoxWalker top(bytes.constData(), bytes.size(), 0, bytes.size(), LuBoxWalker::EverySize);
        QList<qint64> frees;
        while (top.find("free", box)) {
            frees << box.offset;
            top.skip(box);
        }
        // The first free box is 8 bytes at 16+44=60, so the second starts at 68. skip() after each
        // match lets the next find() begin at the sibling that follows.
        QCOMPARE(frees, (QList<qint64>{60, 68}));
        QVERIFY(!top.damaged());
    }
};

QTEST_GUILESS_MAIN(tst_LuBoxWalker)
#include "tst_LuBoxWalker.moc"
