// Many files hashed while the next are read: every digest is the file's own
// across the reader's block edges, a file that cannot be read is said and
// the ones after it are still right, and a cancel ends it.
#include "CardFixture.h"
#include "LuReadAheadHasher.h"

#include <QtTest>

#include <cerrno>

class tst_LuReadAheadHasher : public QObject
{
    Q_OBJECT

private slots:
    void digestsAcrossBlockEdgesAndAFileGone()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The reader's blocks are 4 MiB: sizes at, around and well past an edge.
        const QVector<int> sizes{0, 1, (4 << 20) - 1, 4 << 20, (4 << 20) + 1, (9 << 20) + 7, 1000};
        QStringList paths;
        for (int i = 0; i < sizes.size(); ++i) {
            const QString name = QStringLiteral("f%1.MP4").arg(i);
            QVERIFY(Card::write(dir.path(), name, Card::randomBytes(sizes[i], quint32(i + 1))));
            paths << dir.filePath(name);
            if (i == 3)
                paths << dir.filePath(QStringLiteral("gone.MP4"));
        }
        LuReadAheadHasher hasher(paths);
        for (const QString &path : qAsConst(paths)) {
            qint64 lastProgress = 0;
            const std::optional<LuReadAheadHasher::Result> r = hasher.next([&](qint64 bytes) {
                QVERIFY(bytes > lastProgress);
                lastProgress = bytes;
            });
            QVERIFY(r);
            QCOMPARE(r->path, path);
            if (path.endsWith(QLatin1String("gone.MP4"))) {
                QVERIFY(!r->ok);
                QCOMPARE(r->error, ENOENT);
                QVERIFY(!r->errorText.isEmpty());
                continue;
            }
            QVERIFY2(r->ok, qPrintable(r->errorText));
            QCOMPARE(r->size, QFileInfo(path).size());
            QCOMPARE(lastProgress, r->size);
            QCOMPARE(r->hex, Card::sha256(path));
        }
        QVERIFY(!hasher.next());
    }

    void cancelEndsItAndTheReaderStops()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QStringList paths;
        for (int i = 0; i < 6; ++i) {
            const QString name = QStringLiteral("f%1.MP4").arg(i);
            QVERIFY(Card::write(dir.path(), name, Card::randomBytes(3 << 20, quint32(i + 1))));
            paths << dir.filePath(name);
        }
        std::atomic_bool cancel{false};
        {
            LuReadAheadHasher hasher(paths, &cancel);
            const std::optional<LuReadAheadHasher::Result> first = hasher.next();
            QVERIFY(first && first->ok);
            cancel = true;
            const std::optional<LuReadAheadHasher::Result> second = hasher.next();
            QVERIFY(second);
            QVERIFY(second->cancelled);
            QVERIFY(!second->ok);
        } // the reader, waiting for a free buffer, must end here
    }
};

QTEST_GUILESS_MAIN(tst_LuReadAheadHasher)
#include "tst_LuReadAheadHasher.moc"
