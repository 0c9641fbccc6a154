// Where each recording name lands in the archive, in a zone far from UTC so
// that a stamp read as local time would change the day; folder names any
// disk takes.
#include "LuArchiveLayout.h"

#include <QtTest>

#include <ctime>

class tst_LuArchiveLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("TZ", "Pacific/Kiritimati"); // UTC+14
        tzset();
    }

    void placeOf_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("camera");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("fromStamp");
        QTest::newRow("long stamp, sequence, channel")
            << "2024_0131_101502_001A.MP4" << QString() << "yyyy_MMdd_HHmmss_MP4/2024/01/31/2024_0131_101502_001A.MP4"
            << true;
        QTest::newRow("last second of the year") << "2024_1231_235959_002B.MP4" << QString()
                                                 << "yyyy_MMdd_HHmmss_MP4/2024/12/31/2024_1231_235959_002B.MP4" << true;
        QTest::newRow("stamp without separators")
            << "20261212_101500_A.MP4" << QString() << "yyyyMMdd_HHmmss_MP4/2026/12/12/20261212_101500_A.MP4" << true;
        QTest::newRow("prefix before the stamp")
            << "NO20240131-101502-000123F.MP4" << QString()
            << "NOyyyyMMdd-HHmmss_MP4/2024/01/31/NO20240131-101502-000123F.MP4" << true;
        QTest::newRow("short stamp") << "FILE210611-123456F.MP4" << QString()
                                     << "FILEyyMMdd-HHmmss_MP4/2021/06/11/FILE210611-123456F.MP4" << true;
        QTest::newRow("another extension, another camera")
            << "2024_0131_101502_001A.mov" << QString() << "yyyy_MMdd_HHmmss_MOV/2024/01/31/2024_0131_101502_001A.mov"
            << true;
        QTest::newRow("no stamp: the file's local day")
            << "clip.mov" << QString() << "unstamped_MOV/2024/03/02/clip.mov" << false;
        QTest::newRow("camera given") << "2024_0131_101502_001A.MP4"
                                      << "Rear: left/right"
                                      << "Rear_ left_right/2024/01/31/2024_0131_101502_001A.MP4" << true;
    }
    void placeOf()
    {
        QFETCH(QString, name);
        QFETCH(QString, camera);
        QFETCH(QString, expected);
        QFETCH(bool, fromStamp);
        // 02:00 on the 2nd in the zone, still the 1st in UTC.
        const QDateTime modified(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
        const LuArchiveLayout::Place place = LuArchiveLayout::placeOf(name, modified, camera);
        QCOMPARE(place.relativePath, expected);
        QCOMPARE(place.fromStamp, fromStamp);
        QCOMPARE(place.camera, expected.section(QLatin1Char('/'), 0, 0));
    }

    void safeFolderName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Front cam-1"
                               << "Front cam-1";
        QTest::newRow("separators") << "a/b\\c"
                                    << "a_b_c";
        QTest::newRow("characters FAT refuses") << "x:*?\"<>|"
                                                << "x_______";
        QTest::newRow("hidden") << ".cam"
                                << "cam";
        QTest::newRow("trailing dot and space") << "cam. "
                                                << "cam";
        QTest::newRow("nothing left") << " . "
                                      << "camera";
        QTest::newRow("empty") << ""
                               << "camera";
        QTest::newRow("letters of any script") << "Камера"
                                               << "Камера";
        QTest::newRow("control character") << "a\tb"
                                           << "a_b";
        QTest::newRow("too long") << QString(100, QLatin1Char('x')) << QString(64, QLatin1Char('x'));
    }
    void safeFolderName()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(LuArchiveLayout::safeFolderName(text), expected);
    }
};

QTEST_GUILESS_MAIN(tst_LuArchiveLayout)
#include "tst_LuArchiveLayout.moc"
