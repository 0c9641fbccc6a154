// The streaming file hash against sha256sum, around the sizes of its read
// blocks, and its ways of stopping; the piecewise hasher against the whole.
#include "LuSha256.h"
#include "LuSha256Hasher.h"

#include <QtTest>

// Each test writes its files into the one temporary directory held by m_dir, which QTemporaryDir
// removes along with its contents when the test object is destroyed.
class tst_LuSha256 : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void matchesSha256sum_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("empty") << qint64(0);
        QTest::newRow("one byte") << qint64(1);
        // One block is 1 << 20 = 1048576 bytes, the amount the cancelled run in stops() expects to
        // have been read; this row and the next two sit exactly on, one byte past, and several
        // blocks past that size.
        QTest::newRow("one block") << qint64(1 << 20);
        QTest::newRow("a block and a byte") << qint64((1 << 20) + 1);
        QTest::newRow("several blocks") << qint64(3 * (1 << 20) + 12345);
    }
    void matchesSha256sum()
    {
        QFETCH(qint64, size);
        const QString path = m_dir.filePath(QStringLiteral("data"));
        QByteArray bytes(int(size), Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919) >> 3);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == size);
        f.close();
        QProcess tool;
        tool.start(QStringLiteral("sha256sum"), {path});
        QVERIFY(tool.waitForFinished());
        // sha256sum prints the 64 hex digits of the digest before the file name, so left(64) keeps
        // only the digest.
        const QByteArray expected = tool.readAllStandardOutput().left(64);

        QVector<qint64> progress;
        // No stop flag is given, and every progress report is collected so that it can be checked
        // below.
        const LuSha256::Result r = LuSha256::ofFile(path, nullptr, [&](qint64 done) { progress << done; });
        QVERIFY(r.ok);
        QCOMPARE(r.hex, expected);
        QCOMPARE(r.size, size);
        QCOMPARE(LuSha256::ofBytes(bytes), expected);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        // An empty file may report no progress at all, so an empty list counts as having reached
        // 0, which equals the size in that row.
        QCOMPARE(progress.isEmpty() ? 0 : progress.last(), size);
    }

    // Pieces of any size, empty ones too, give the digest of the whole, and
    // the hasher starts over after each result.
    void piecewise_data()
    {
        QTest::addColumn<QVector<int>>("pieces");
        QTest::newRow("nothing") << QVector<int>{};
        QTest::newRow("empty pieces") << QVector<int>{0, 0};
        QTest::newRow("one piece") << QVector<int>{1000};
        QTest::newRow("across 64-byte blocks") << QVector<int>{1, 63, 0, 65, 127, 1};
        QTest::newRow("large and small") << QVector<int>{(1 << 20) + 3, 5, 64};
    }
    void piecewise()
    {
        QFETCH(QVector<int>, pieces);
        QByteArray whole;
        LuSha256Hasher hasher;
        hasher.addData(QByteArray("left over from before"));
        // reset() must discard the earlier bytes, or the digest would not match the whole compared
        // at the end.
        hasher.reset();
        for (int size : pieces) {
            QByteArray piece(size, Qt::Uninitialized);
            for (int i = 0; i < size; ++i)
                piece[i] = char((whole.size() + i) * 31 + 7);
            hasher.addData(piece);
            whole += piece;
        }
        const QByteArray digest = hasher.hexResult();
        QCOMPARE(digest, LuSha256::ofBytes(whole));
        // Feeding the whole again after hexResult() must give the same digest, which holds only if
        // hexResult() starts the hasher over.
        hasher.addData(whole);
        QCOMPARE(hasher.hexResult(), digest);
        // Of nothing: the digest every SHA-256 gives for no bytes.
        QCOMPARE(hasher.hexResult(), QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    }

    void stops_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true << true;
        QTest::newRow("no such file") << false << false;
    }
    void stops()
    {
        QFETCH(bool, exists);
        QFETCH(bool, cancel);
        const QString path = m_dir.filePath(exists ? QStringLiteral("big") : QStringLiteral("missing"));
        if (exists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray(4 << 20, 'x')) == (4 << 20));
        }
        // Cancelled after the first block.
        std::atomic_bool stop{false};
        // Each progress report sets the flag to the row's cancel value, so a cancelling run stops
        // after its first block: 1048576 of the 4194304 bytes written.
        const LuSha256::Result r = LuSha256::ofFile(path, &stop, [&](qint64) { stop = cancel; });
        QVERIFY(!r.ok);
        QCOMPARE(r.cancelled, cancel);
        QVERIFY(r.hex.isEmpty());
        // An error message is expected exactly when the run was not cancelled; a cancelled run
        // reports no error.
        QCOMPARE(r.error.isEmpty(), cancel);
        if (cancel)
            QCOMPARE(r.size, qint64(1 << 20));
        else
            QVERIFY(r.error.contains(QLatin1String("no such file")));
    }

    // A limit bounds the read of a file that never ends, and of one that
    // ends sooner; the digest is that of the bytes read.
    void limitBoundsTheRead_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("read");
        QTest::newRow("an endless device, a block and a byte") << "/dev/zero" << qint64((1 << 20) + 1) << qint64((1 << 20) + 1);
        QTest::newRow("an endless device, nothing") << "/dev/zero" << qint64(0) << qint64(0);
        // In rows whose path is "@", the test writes a 4000-byte file of zeros in the temporary
        // directory and hashes that file.
        QTest::newRow("a file shorter than the limit") << "@" << qint64(5000) << qint64(4000);
        QTest::newRow("a file one byte past the limit") << "@" << qint64(3999) << qint64(3999);
    }
    void limitBoundsTheRead()
    {
        QFETCH(QString, path);
        QFETCH(qint64, limit);
        QFETCH(qint64, read);
        if (path == QLatin1String("@")) {
            path = m_dir.filePath(QStringLiteral("short"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray(4000, '\0')) == 4000);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        // The bytes read are the smaller of the limit and the file's length, so a limit of 5000
        // reads 4000 bytes and a limit of 3999 reads 3999.
        const LuSha256::Result r = LuSha256::ofOpenFile(file, path, limit);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.size, read);
        // Both sources yield only zero bytes, so the digest must equal that of `read` zero bytes.
        QCOMPARE(r.hex, LuSha256::ofBytes(QByteArray(int(read), '\0')));
    }
};

// The generated .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_LuSha256)
#include "tst_LuSha256.moc"
