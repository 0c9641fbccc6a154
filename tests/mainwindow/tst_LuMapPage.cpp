/*
 * Checks the choice of which map page to serve, from the stored map type, the language and which
 * provider keys exist. By the rows, map type 0 is Google, 1 is Baidu and 2 is OpenStreetMap, and
 * languages 0 to 4 are Japanese, English, Chinese, Russian and Vietnamese. When the chosen
 * provider's key is missing, the choice becomes the OpenStreetMap page with type 2 and fellBack
 * set.
 */
#include "LuMapPage.h"

#include <QtTest>

class tst_LuMapPage : public QObject
{
    Q_OBJECT

private slots:
    void choose_data()
    {
        QTest::addColumn<int>("mapType");
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("googleKey");
        QTest::addColumn<bool>("baiduKey");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("servedType");
        QTest::addColumn<bool>("fellBack");

        // With both keys: the page of the stored choice.
        QTest::newRow("Baidu with Russian") << 1 << 3 << true << true << "/quilanbd.html" << 1 << false;
        // Russian, Japanese and Vietnamese each get their own Google page, while English and
        // Chinese share the plain one.
        QTest::newRow("Google Russian") << 0 << 3 << true << true << "/quilangg_ru.html" << 0 << false;
        QTest::newRow("Google Japanese") << 0 << 0 << true << true << "/quilangg_ja.html" << 0 << false;
        QTest::newRow("Google Vietnamese") << 0 << 4 << true << true << "/quilangg_vi.html" << 0 << false;
        QTest::newRow("Google English") << 0 << 1 << true << true << "/quilangg.html" << 0 << false;
        QTest::newRow("Google Chinese") << 0 << 2 << true << true << "/quilangg.html" << 0 << false;
        // A type outside the known ones, such as 7, is served as Google.
        QTest::newRow("other map type is Google") << 7 << 1 << true << true << "/quilangg.html" << 0 << false;
        QTest::newRow("OpenStreetMap") << 2 << 3 << false << false << "/quilanos.html" << 2 << false;
        // Without the provider's key: OpenStreetMap with WGS-84 positions.
        QTest::newRow("Google without key") << 0 << 3 << false << true << "/quilanos.html" << 2 << true;
        QTest::newRow("Baidu without key") << 1 << 2 << true << false << "/quilanos.html" << 2 << true;
        // Each provider needs its own key: a Baidu key alone does not unlock Google.
        QTest::newRow("Baidu key does not serve Google") << 0 << 1 << false << true << "/quilanos.html" << 2 << true;
    }
    void choose()
    {
        QFETCH(int, mapType);
        QFETCH(int, language);
        QFETCH(bool, googleKey);
        QFETCH(bool, baiduKey);
        QFETCH(QString, page);
        QFETCH(int, servedType);
        QFETCH(bool, fellBack);
        const LuMapPage::Choice choice = LuMapPage::choose(mapType, language, googleKey, baiduKey);
        QCOMPARE(choice.pageName, page);
        QCOMPARE(choice.mapType, servedType);
        QCOMPARE(choice.fellBack, fellBack);
        // usesMapDatum must be true exactly when the served type is 1, so a fallback away from
        // Baidu turns it off.
        QCOMPARE(LuMapPage::usesMapDatum(choice.mapType), servedType == 1);
    }
};

QTEST_APPLESS_MAIN(tst_LuMapPage)
#include "tst_LuMapPage.moc"
