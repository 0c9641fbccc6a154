// Where each recording name lands in the archive, in a zone far from UTC so
// that a stamp read as local time would change the day; folder names any
// disk takes.
#include "LuArchiveLayout.h"
#include "LuRecordingFolder.h"
#include "LuRecordingName.h"

#include <QtTest>

#include <ctime>

// Each slot checks one rule of LuArchiveLayout against names as a dashcam writes them, through
// placeOf, parse, damagedName, nameForm, cameraOf and safeFolderName; no slot touches the disk.
class tst_LuArchiveLayout : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every other slot, so each row of each test sees the same zone. tzset makes
    // the C library reread TZ after qputenv changes it; without it the old zone could stay in use.
    void initTestCase()
    {
        qputenv("TZ", "Pacific/Kiritimati"); // UTC+14
        tzset();
    }

    // The expected path is camera folder, then year/month/day, then the name unchanged. With no
    // camera given, the folder is the name's form with its stamp digits written as pattern
    // letters, then '_' and the extension in upper case: "2024_0131_101502_001A.MP4" gives
    // "yyyy_MMdd_HHmmss_MP4" and the day 2024/01/31.
    void placeOf_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("camera");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("fromStamp");
        QTest::newRow("long stamp, sequence, channel")
            << "2024_0131_101502_001A.MP4" << QString() << "yyyy_MMdd_HHmmss_MP4/2024/01/31/2024_0131_101502_001A.MP4"
            << true;
        // The stamp itself gives the day, so the zone's +14 hours cannot push 23:59:59 on the 31st
        // into the next year.
        QTest::newRow("last second of the year") << "2024_1231_235959_002B.MP4" << QString()
                                                 << "yyyy_MMdd_HHmmss_MP4/2024/12/31/2024_1231_235959_002B.MP4" << true;
        // The form follows the stamp as written, with no separators inside the date.
        QTest::newRow("stamp without separators")
            << "20261212_101500_A.MP4" << QString() << "yyyyMMdd_HHmmss_MP4/2026/12/12/20261212_101500_A.MP4" << true;
        // Letters before the stamp stay in the form; the counter and channel letter after it do
        // not.
        QTest::newRow("prefix before the stamp")
            << "NO20240131-101502-000123F.MP4" << QString()
            << "NOyyyyMMdd-HHmmss_MP4/2024/01/31/NO20240131-101502-000123F.MP4" << true;
        // A two-digit year is read as 20yy: "210611" lands in 2021/06/11.
        QTest::newRow("short stamp") << "FILE210611-123456F.MP4" << QString()
                                     << "FILEyyMMdd-HHmmss_MP4/2021/06/11/FILE210611-123456F.MP4" << true;
        // The same form with another extension is another camera folder, and the name keeps its
        // lower-case extension.
        QTest::newRow("another extension, another camera")
            << "2024_0131_101502_001A.mov" << QString() << "yyyy_MMdd_HHmmss_MOV/2024/01/31/2024_0131_101502_001A.mov"
            << true;
        // With no stamp the day comes from the modified time in local time: 12:00 UTC on 1 March
        // plus 14 hours is 02:00 on 2 March, so 2024/03/02. fromStamp is false and the folder is
        // "unstamped_MOV".
        QTest::newRow("no stamp: the file's local day")
            << "clip.mov" << QString() << "unstamped_MOV/2024/03/02/clip.mov" << false;
        // A given camera name replaces the form and passes through safeFolderName: ':' and '/'
        // each become '_', while the stamp still picks the day.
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
        // The modified time is used only when the name has no stamp.
        const LuArchiveLayout::Place place = LuArchiveLayout::placeOf(name, modified, camera);
        QCOMPARE(place.relativePath, expected);
        QCOMPARE(place.fromStamp, fromStamp);
        // The camera reported in place is always the first segment of relativePath.
        QCOMPARE(place.camera, expected.section(QLatin1Char('/'), 0, 0));
    }

    // A file whose channel only its card folder told keeps it in a
    // channel folder of its day, under its own name: read back, the path
    // gives the channel the card gave, and the layout parses it.
    void channelFolders_data()
    {
        QTest::addColumn<QString>("cardPath");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("expected");
        // Channels 1, 2 and 3 go to the day's "Front", "Rear" and "Interior" folders. The card's
        // folder name is matched without regard to case, and a short form is accepted: "cabin"
        // gives 3 and "R" gives 2.
        QTest::newRow("front") << "Movie/Front/2024_0131_101502_0001.MP4" << 1
                               << "yyyy_MMdd_HHmmss_MP4/2024/01/31/Front/2024_0131_101502_0001.MP4";
        QTest::newRow("rear, the same name") << "Movie/Rear/2024_0131_101502_0001.MP4" << 2
                                             << "yyyy_MMdd_HHmmss_MP4/2024/01/31/Rear/2024_0131_101502_0001.MP4";
        QTest::newRow("cabin, lower case") << "Movie/cabin/20240131_101502_0007.mp4" << 3
                                           << "yyyyMMdd_HHmmss_MP4/2024/01/31/Interior/20240131_101502_0007.mp4";
        QTest::newRow("a photo of the rear") << "Photo/R/2024_0131_101510_0002.JPG" << 2
                                             << "yyyy_MMdd_HHmmss_JPG/2024/01/31/Rear/2024_0131_101510_0002.JPG";
    }
    void channelFolders()
    {
        QFETCH(QString, cardPath);
        QFETCH(int, channel);
        QFETCH(QString, expected);
        const LuRecordingName onCard(cardPath);
        // These names carry no channel letter, so the channel can only come from the card's
        // folder.
        QVERIFY(onCard.channelFromFolder());
        QCOMPARE(onCard.channel(), channel);
        // Passes an invalid time because every row has a stamp. The fourth argument adds the
        // channel folder under the day.
        const LuArchiveLayout::Place place =
            LuArchiveLayout::placeOf(QFileInfo(cardPath).fileName(), QDateTime(), QString(), onCard.channel());
        QCOMPARE(place.relativePath, expected);
        // Reading the archived path gives the same channel the card gave: the day's channel folder
        // stands where the card folder stood.
        QCOMPARE(LuRecordingName(place.relativePath).channel(), channel);
        const std::optional<LuArchiveLayout::Parsed> parsed = LuArchiveLayout::parse(place.relativePath);
        QVERIFY(parsed);
        QCOMPARE(parsed->camera, place.camera);
        QCOMPARE(parsed->date, QDate(2024, 1, 31));
        // channelOfFolder maps the folder name back to the number, closing the round trip.
        QCOMPARE(LuArchiveLayout::channelOfFolder(parsed->channelFolder), channel);
        QCOMPARE(parsed->fileName, QFileInfo(cardPath).fileName());
    }

    void parse_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("laidOut");
        QTest::newRow("a day") << "Front/2026/03/01/2026_0301_080000_001A.MP4" << true;
        // Channel folders are accepted in lower case too.
        QTest::newRow("a channel of the day") << "Front/2026/03/01/rear/2026_0301_080000_0001.MP4" << true;
        // A day that does not exist in the calendar is rejected even when the path has the right
        // shape.
        QTest::newRow("no such day") << "Front/2026/02/30/2026_0301_080000_001A.MP4" << false;
        // Under a day, only a channel folder is allowed.
        QTest::newRow("another folder in the day") << "Front/2026/03/01/Event/2026_0301_080000_001A.MP4" << false;
        QTest::newRow("a card's layout") << "DCIM/Movie/2026_0301_080000_001A.MP4" << false;
        // A bare name has no camera or day above it.
        QTest::newRow("at the top") << "2026_0301_080000_001A.MP4" << false;
    }
    void parse()
    {
        QFETCH(QString, path);
        QFETCH(bool, laidOut);
        QCOMPARE(bool(LuArchiveLayout::parse(path)), laidOut);
    }

    // A damaged copy kept aside: its name says so and no walk takes it for
    // a recording, whatever it holds.
    void damagedName()
    {
        // The suffix is ".damaged-" then yyyyMMdd-HHmmss of this time. When a count is passed,
        // "-n" follows it; without one, nothing follows.
        const QDateTime when(QDate(2026, 3, 13), QTime(10, 15));
        QCOMPARE(LuArchiveLayout::damagedName(QStringLiteral("2024_0131_101502_001A.MP4"), when),
                 QStringLiteral("2024_0131_101502_001A.MP4.damaged-20260313-101500"));
        QCOMPARE(LuArchiveLayout::damagedName(QStringLiteral("a.MP4"), when, 2),
                 QStringLiteral("a.MP4.damaged-20260313-101500-2"));
        for (int n : {1, 2})
            QVERIFY(LuRecordingFolder::isSetAside(LuArchiveLayout::damagedName(QStringLiteral("x.MP4"), when, n)));
        QVERIFY(!LuRecordingFolder::isSetAside(QStringLiteral("2024_0131_101502_001A.MP4")));
        // The suffix alone, with no time after it, is not enough to count as set aside.
        QVERIFY(!LuRecordingFolder::isSetAside(QStringLiteral("library.sqlite.damaged-")));
    }

    // A camera's photos find the folder of its recordings: the form of the
    // name without its extension.
    void nameForm_data()
    {
        QTest::addColumn<QString>("recording");
        QTest::addColumn<QString>("photo");
        QTest::newRow("long stamp") << "2024_0131_101502_001A.MP4" << "2024_0131_101510_0002.JPG";
        QTest::newRow("prefix and short stamp") << "FILE240131-101502F.MP4" << "FILE240131-101520F.JPG";
        // Names with no stamp, here from one camera, still share one form.
        QTest::newRow("no stamp") << "CLIP0001.MP4" << "PHOTO0001.JPG";
    }
    void nameForm()
    {
        QFETCH(QString, recording);
        QFETCH(QString, photo);
        // The extension is left out of the form, so a camera's JPG photos and its MP4 recordings
        // meet in one form.
        QCOMPARE(LuArchiveLayout::nameForm(photo), LuArchiveLayout::nameForm(recording));
        // cameraOf is the form, '_' and the extension, e.g. "yyyy_MMdd_HHmmss" + "_MP4".
        QVERIFY(LuArchiveLayout::cameraOf(recording).startsWith(LuArchiveLayout::nameForm(recording) + QLatin1Char('_')));
    }

    void safeFolderName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Front cam-1"
                               << "Front cam-1";
        QTest::newRow("separators") << "a/b\\c"
                                    << "a_b_c";
        // Each of the seven characters becomes '_' on its own, keeping the length.
        QTest::newRow("characters FAT refuses") << "x:*?\"<>|"
                                                << "x_______";
        // Leading dots are dropped, and trailing dots and spaces are dropped too.
        QTest::newRow("hidden") << ".cam"
                                << "cam";
        QTest::newRow("trailing dot and space") << "cam. "
                                                << "cam";
        // When nothing remains after trimming, the result falls back to "camera".
        QTest::newRow("nothing left") << " . "
                                      << "camera";
        QTest::newRow("empty") << ""
                               << "camera";
        QTest::newRow("letters of any script") << "Камера"
                                               << "Камера";
        QTest::newRow("control character") << "a\tb"
                                           << "a_b";
        // The name is cut to 64 characters.
        QTest::newRow("too long") << QString(100, QLatin1Char('x')) << QString(64, QLatin1Char('x'));
        QTest::newRow("climbing out") << ".."
                                      << "camera";
        // The slashes become '_' first, giving ".._.._etc"; the leading dots are then dropped,
        // leaving "_.._etc".
        QTest::newRow("a path climbing out") << "../../etc"
                                             << "_.._etc";
        // A Windows device name gets '_' after its base name, and the same holds before an
        // extension.
        QTest::newRow("a device's name on Windows") << "con"
                                                    << "con_";
        QTest::newRow("a device's name with an extension") << "LPT1.txt"
                                                           << "LPT1_.txt";
        // Only a whole base name matches a device name, not one that merely begins like it.
        QTest::newRow("a name that only begins like one") << "Console"
                                                          << "Console";
        QTest::newRow("a card's label in Chinese") << "行车记录仪"
                                                   << "行车记录仪";
        // Both the newline and DEL (0x7f) become '_', the same as a tab.
        QTest::newRow("newline and DEL") << QStringLiteral("car\n\x7f" "1") << "car__1";
    }
    void safeFolderName()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(LuArchiveLayout::safeFolderName(text), expected);
        // A name given by a person is none at all when nothing is left of it.
        QCOMPARE(LuArchiveLayout::nameAsFolder(text), expected == QLatin1String("camera") ? QString() : expected);
    }
};

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_LuArchiveLayout)
#include "tst_LuArchiveLayout.moc"
