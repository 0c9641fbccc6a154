// The import log as a cache: a line holds only while the file keeps its
// size and time, the latest line for a path wins, and a log cut short by a
// crash still serves.
#include "LuImportLog.h"

#include <QtTest>

class tst_LuImportLog : public QObject
{
    Q_OBJECT

private slots:
    void readsBack()
    {
        QTemporaryDir archive;
        const QByteArray digestA(64, 'a');
        const QByteArray digestB(64, 'b');
        {
            LuImportLog log(archive.path());
            QVERIFY(log.append({QStringLiteral("cam/2024/01/31/x.MP4"), 100, 5000, digestA, false, QStringLiteral("DCIM/x.MP4"),
                                QDateTime::currentDateTimeUtc()}));
            QVERIFY(log.append({QStringLiteral("cam/2024/01/31/y.MP4"), 200, 6000, digestA, true,
                                QStringLiteral("EVENT/y.MP4"), QDateTime::currentDateTimeUtc()}));
            // The same path again, later: replaces the first.
            QVERIFY(log.append({QStringLiteral("cam/2024/01/31/x.MP4"), 101, 5001, digestB, false,
                                QStringLiteral("DCIM/x.MP4"), QDateTime::currentDateTimeUtc()}));
        }
        // A crash in the middle of a line, and a line of another program.
        QFile file(LuImportLog::pathIn(archive.path()));
        QVERIFY(file.open(QIODevice::Append));
        file.write("{\"path\":\"cam/2024/01/31/z.MP4\",\"size\":3,\"sha256\":\"aaa\"}\n{\"path\":\"cam/2024/01/31/w.MP4\",\"si");
        file.close();

        const LuImportLog log(archive.path());
        QCOMPARE(log.entries().size(), 2);
        QCOMPARE(log.verifiedDigest(QStringLiteral("cam/2024/01/31/x.MP4"), 101, 5001), digestB);
        QCOMPARE(log.verifiedDigest(QStringLiteral("cam/2024/01/31/x.MP4"), 100, 5000), QByteArray());
        QCOMPARE(log.verifiedDigest(QStringLiteral("cam/2024/01/31/y.MP4"), 200, 6000), digestA);
        // Another size or time: the file changed since, the line no longer holds.
        QCOMPARE(log.verifiedDigest(QStringLiteral("cam/2024/01/31/y.MP4"), 201, 6000), QByteArray());
        QCOMPARE(log.verifiedDigest(QStringLiteral("cam/2024/01/31/y.MP4"), 200, 6001), QByteArray());
        QCOMPARE(log.verifiedDigest(QStringLiteral("cam/2024/01/31/z.MP4"), 3, 0), QByteArray());
        QVERIFY(log.entries().value(QStringLiteral("cam/2024/01/31/y.MP4")).isProtected);
        QCOMPARE(log.entries().value(QStringLiteral("cam/2024/01/31/y.MP4")).source, QStringLiteral("EVENT/y.MP4"));
    }
};

QTEST_GUILESS_MAIN(tst_LuImportLog)
#include "tst_LuImportLog.moc"
