// Online tiles as a provider's usage rules want them and a user offline
// needs them: a stand-in provider on this machine, its cache headers
// honoured (fresh tiles never asked again, stale ones revalidated, no-store
// never kept), the program's User-Agent sent, kept tiles served offline or
// when the provider is gone, and the disk cache held under its cap, the
// tiles stored longest ago dropped first.
#include "LuOnlineTiles.h"
#include "LuTileDiskCache.h"
#include "TileServerFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class tst_LuOnlineTiles : public QObject
{
    Q_OBJECT

private slots:
    void freshness_data();
    void freshness();
    void keptTileServedOffline();
    void providerRulesHonoured_data();
    void providerRulesHonoured();
    void capHeld();

private:
    LuOnlineTiles::Answer fetch(LuOnlineTiles &online, int z, int x, int y);
};

LuOnlineTiles::Answer tst_LuOnlineTiles::fetch(LuOnlineTiles &online, int z, int x, int y)
{
    LuOnlineTiles::Answer answer;
    bool done = false;
    // fetch answers through this callback rather than by return, possibly later from the event
    // loop, so the helper copies the Answer out and raises done for the wait below.
    online.fetch(z, x, y, [&](const LuOnlineTiles::Answer &a) {
        answer = a;
        done = true;
    });
    // qWaitFor spins the event loop for up to 10 s until done is set. On a timeout only a warning
    // is printed and the default-constructed Answer is returned, so the caller's own check of
    // found decides the test.
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qWarning("no answer");
    return answer;
}

void tst_LuOnlineTiles::freshness_data()
{
    QTest::addColumn<QByteArray>("cacheControl");
    QTest::addColumn<QByteArray>("expires");
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<bool>("kept");
    // Each row feeds response headers to freshUntil. kept says whether it gives a value at all.
    // freshSeconds is the expected distance from now to that value.
    QTest::addColumn<qint64>("freshSeconds"); // -1: stale at once
    // The Date header every row but the last carries. now below is five seconds after it, so the
    // server's clock and the local one differ by 5 s.
    const QByteArray served = "Mon, 14 Dec 2026 08:00:00 GMT";
    QTest::newRow("max-age") << QByteArray("public, max-age=600") << QByteArray() << served << true << qint64(600);
    // When max-age and Expires are both given, max-age wins: 60 s from now, not the hour Expires
    // would give.
    QTest::newRow("max-age over Expires") << QByteArray("max-age=60") << QByteArray("Mon, 14 Dec 2026 09:00:00 GMT")
                                          << served << true << qint64(60);
    // With Expires an hour after Date, freshness is that span added to now: fresh is now + 3600 s,
    // not 3595 s as a plain comparison of Expires with the local clock would give.
    QTest::newRow("Expires against the server's clock")
        << QByteArray() << QByteArray("Mon, 14 Dec 2026 09:00:00 GMT") << served << true << qint64(3600);
    // no-store and private both make freshUntil return no value at all, meaning the response must
    // not be stored.
    QTest::newRow("no-store") << QByteArray("no-store") << QByteArray() << served << false << qint64(0);
    QTest::newRow("private") << QByteArray("private, max-age=600") << QByteArray() << served << false << qint64(0);
    // no-cache and Expires "0" still return a value, so the tile is kept, but one that is invalid
    // or not after now, so it must be revalidated at once.
    QTest::newRow("no-cache") << QByteArray("no-cache") << QByteArray() << served << true << qint64(-1);
    QTest::newRow("Expires 0") << QByteArray() << QByteArray("0") << served << true << qint64(-1);
    // With no caching header and no Date, the kept tile is treated as fresh for 86400 s, one day.
    QTest::newRow("nothing said: a day") << QByteArray() << QByteArray() << QByteArray() << true << qint64(86400);
}

void tst_LuOnlineTiles::freshness()
{
    QFETCH(QByteArray, cacheControl);
    QFETCH(QByteArray, expires);
    QFETCH(QByteArray, date);
    QFETCH(bool, kept);
    QFETCH(qint64, freshSeconds);
    const QDateTime now(QDate(2026, 12, 14), QTime(8, 0, 5), Qt::UTC);
    const auto fresh = LuOnlineTiles::freshUntil(cacheControl, expires, date, QByteArray(), now);
    QCOMPARE(fresh.has_value(), kept);
    if (!kept)
        return;
    if (freshSeconds < 0)
        QVERIFY(!fresh->isValid() || *fresh <= now);
    else
        QCOMPARE(now.secsTo(*fresh), freshSeconds);
}

void tst_LuOnlineTiles::keptTileServedOffline()
{
    QTemporaryDir dir;
    TileServerFixture provider;
    QVERIFY(provider.listen());
    LuTileDiskCache cache(dir.path(), 1024 * 1024);
    LuOnlineTiles online(&cache);
    online.setUrlTemplate(provider.urlTemplate());
    online.setUserAgent("DraveloPlayer/1.0");
    // The first view goes to the provider: one request, its path built from the URL template as
    // /tiles/z/x/y.png, carrying the User-Agent set above.
    QVERIFY(fetch(online, 3, 4, 2).found);
    QCOMPARE(provider.requests(), 1);
    QCOMPARE(provider.paths(), QList<QByteArray>{"/tiles/3/4/2.png"});
    QCOMPARE(provider.userAgents(), QList<QByteArray>{"DraveloPlayer/1.0"});

    // Offline: the kept tile, nothing asked; an unseen one: nothing.
    online.setOffline(true);
    const LuOnlineTiles::Answer kept = fetch(online, 3, 4, 2);
    QVERIFY(kept.found);
    QCOMPARE(kept.mimeType, QByteArray("image/png"));
    // Offline, a tile never fetched is not found, and the request count staying at 1 shows that
    // neither offline fetch reached the provider.
    QVERIFY(!fetch(online, 3, 5, 2).found);
    QCOMPARE(provider.requests(), 1);

    // A new start, the provider gone: still there.
    const QString urlTemplate = provider.urlTemplate();
    provider.close();
    // A second cache object on the same folder, created after the provider closed, must find the
    // tile on disk, not in the first object's memory.
    LuTileDiskCache again(dir.path(), 1024 * 1024);
    LuOnlineTiles later(&again);
    later.setUrlTemplate(urlTemplate);
    later.setOffline(true);
    QVERIFY(fetch(later, 3, 4, 2).found);
}

void tst_LuOnlineTiles::providerRulesHonoured_data()
{
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<int>("requestsForTwoViews");
    QTest::addColumn<int>("revalidated");
    QTest::addColumn<bool>("servedOffline");
    // Two views of one tile under each header. A fresh tile costs one request. no-cache costs two,
    // the second answered 304 Not Modified. no-store costs two full ones and leaves nothing for
    // offline use.
    QTest::newRow("fresh: asked once") << QByteArray("Cache-Control: max-age=3600\r\n") << 1 << 0 << true;
    QTest::newRow("no-cache: revalidated") << QByteArray("Cache-Control: no-cache\r\n") << 2 << 1 << true;
    QTest::newRow("no-store: never kept") << QByteArray("Cache-Control: no-store\r\n") << 2 << 0 << false;
}

void tst_LuOnlineTiles::providerRulesHonoured()
{
    QFETCH(QByteArray, headers);
    QFETCH(int, requestsForTwoViews);
    QFETCH(int, revalidated);
    QFETCH(bool, servedOffline);
    QTemporaryDir dir;
    TileServerFixture provider;
    provider.setCacheHeaders(headers);
    QVERIFY(provider.listen());
    LuTileDiskCache cache(dir.path(), 1024 * 1024);
    LuOnlineTiles online(&cache);
    online.setUrlTemplate(provider.urlTemplate());
    QVERIFY(fetch(online, 5, 17, 11).found);
    QVERIFY(fetch(online, 5, 17, 11).found);
    QCOMPARE(provider.requests(), requestsForTwoViews);
    QCOMPARE(provider.notModified(), revalidated);
    online.setOffline(true);
    QCOMPARE(fetch(online, 5, 17, 11).found, servedOffline);
}

void tst_LuOnlineTiles::capHeld()
{
    QTemporaryDir dir;
    // Ten-kibibyte tiles against a 100 KiB cap: at most ten fit, so thirty stores force twenty or
    // more evictions.
    const QByteArray tile(10 * 1024, 'x');
    LuTileDiskCache cache(dir.path(), 100 * 1024);
    for (int i = 0; i < 30; ++i) {
        QVERIFY(cache.store(QStringLiteral("tile-%1").arg(i), {tile, "image/png", QDateTime(), "", ""}));
        QVERIFY2(cache.sizeBytes() <= 100 * 1024, qPrintable(QString::number(cache.sizeBytes())));
        // The 2 ms pause gives each tile a distinct store time, so "stored longest ago" picks a
        // single tile each time.
        QTest::qWait(2); // each its own time of storing
    }
    // The files in the folder are summed separately, so a size kept by the cache that no longer
    // matches the disk would not pass.
    qint64 onDisk = 0;
    for (const QFileInfo &f : QDir(dir.path()).entryInfoList(QDir::Files))
        onDisk += f.size();
    QVERIFY(onDisk <= 100 * 1024);
    // The newest tile survives and the first one stored is evicted.
    QVERIFY(cache.find(QStringLiteral("tile-29")));
    QVERIFY(!cache.find(QStringLiteral("tile-0")));
    // A smaller cap, chosen later, holds at once; a tile larger than the
    // whole cap is not kept.
    cache.setCapBytes(30 * 1024);
    QVERIFY(cache.sizeBytes() <= 30 * 1024);
    QVERIFY(cache.find(QStringLiteral("tile-29")));
    // store refuses, with false, a 40 KiB tile that could never fit under the 30 KiB cap.
    QVERIFY(!cache.store(QStringLiteral("huge"), {QByteArray(40 * 1024, 'y'), "image/png", QDateTime(), "", ""}));
    // Read again from the folder by a new start: the same cap holds.
    LuTileDiskCache again(dir.path(), 15 * 1024);
    QVERIFY(again.sizeBytes() <= 15 * 1024);
}

QTEST_GUILESS_MAIN(tst_LuOnlineTiles)
#include "tst_LuOnlineTiles.moc"
