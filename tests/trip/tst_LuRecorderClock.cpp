// The recorder's clock against GPS time: the zone derived, rounded to the
// quarter hour, the user's correction applied, and the times written out.
#include "LuRecorderClock.h"
#include "TestClips.h"

#include <QtTest>

namespace {
// Reads "yyyy-MM-dd HH:mm:ss" and labels the fields UTC without shifting them; empty text gives an
// invalid time, which rows use for "absent".
QDateTime at(const QString &text)
{
    if (text.isEmpty())
        return QDateTime();
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    t.setTimeSpec(Qt::UTC);
    return t;
}

// 2016-01-31 to 2024-01-31: eight years, two of them leap years.
constexpr qint64 kEightYears = qint64(8 * 365 + 2) * 24 * 3600;
}

// Registering CreationForm lets it be a QTest data column.
Q_DECLARE_METATYPE(LuRecorderClock::CreationForm)

class tst_LuRecorderClock : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the recorder's stamp, its creation time, a GPS fix taken fixSecond into the
    // recording, and a correction in seconds. It then expects the shown text, the drift against
    // GPS, and how the creation time was judged to be written.
    void derive_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("creation");
        QTest::addColumn<QString>("gps");
        QTest::addColumn<double>("fixSecond");
        QTest::addColumn<qint64>("correction");
        QTest::addColumn<QString>("shown"); // the stamp as the player shows it
        QTest::addColumn<double>("drift");
        QTest::addColumn<LuRecorderClock::CreationForm>("creationForm");

        // GPS 00:15:12 at second 10 puts the start at 00:15:02 UTC, exactly 8 h behind the stamp:
        // +8 with no drift. The creation time equals the stamp, so it counts as local.
        QTest::newRow("+8 h, creation in local time")
            << "2024-01-31 08:15:02" << "2024-01-31 08:15:02" << "2024-01-31 00:15:12" << 10.0 << qint64(0)
            << "2024-01-31 08:15:02 (UTC+8)" << 0.0 << LuRecorderClock::CreationLocal;
        // GPS 12:00:03 at second 3 gives 12:00:00 UTC, so the zone is −2. The creation time
        // 12:00:01 matches UTC, not the stamp.
        QTest::newRow("-2 h, creation in UTC") << "2024-07-01 10:00:00" << "2024-07-01 12:00:01" << "2024-07-01 12:00:03"
                                               << 3.0 << qint64(0) << "2024-07-01 10:00:00 (UTC-2)" << 0.0
                                               << LuRecorderClock::CreationUtc;
        QTest::newRow("-3:30") << "2024-01-31 09:30:00" << "" << "2024-01-31 13:00:05" << 5.0 << qint64(0)
                               << "2024-01-31 09:30:00 (UTC-3:30)" << 0.0 << LuRecorderClock::CreationUnknown;
        // The stamp runs 5:45:40 ahead of GPS. It rounds to the nearest quarter hour, +5:45, and
        // the remaining 40 s is drift, the clock fast.
        QTest::newRow("+5:45, the clock 40 s fast") << "2024-01-31 12:00:00" << "" << "2024-01-31 06:14:20" << 0.0
                                                    << qint64(0) << "2024-01-31 12:00:00 (UTC+5:45)" << 40.0
                                                    << LuRecorderClock::CreationUnknown;
        // 7:54 ahead rounds to 8:00, and the 6 minutes short become a drift of −360 s.
        QTest::newRow("the clock 6 min slow still rounds to its zone")
            << "2024-01-31 07:54:00" << "" << "2024-01-31 00:00:00" << 0.0 << qint64(0) << "2024-01-31 07:54:00 (UTC+8)"
            << -360.0 << LuRecorderClock::CreationUnknown;
        QTest::newRow("UTC itself") << "2024-01-31 08:15:02" << "" << "2024-01-31 08:15:02" << 0.0 << qint64(0)
                                    << "2024-01-31 08:15:02 (UTC)" << 0.0 << LuRecorderClock::CreationUnknown;
        // Eight years apart is further than any zone, so no zone is given and the stamp is shown
        // bare.
        QTest::newRow("a wrong year: no zone") << "2016-01-31 08:15:02" << "2016-01-31 08:15:02" << "2024-01-31 00:15:02"
                                               << 0.0 << qint64(0) << "2016-01-31 08:15:02" << 0.0
                                               << LuRecorderClock::CreationUnknown;
        // Adding eight years brings stamp and creation to 2024, where +8 resolves; the creation
        // time then equals the stamp again, so it counts as local.
        QTest::newRow("a wrong year, corrected") << "2016-01-31 08:15:02" << "2016-01-31 08:15:02" << "2024-01-31 00:15:02"
                                                 << 0.0 << kEightYears << "2024-01-31 08:15:02 (UTC+8)" << 0.0
                                                 << LuRecorderClock::CreationLocal;
        // Summer in Central Europe (UTC+2) on a camera left on winter time.
        QTest::newRow("daylight saving missed") << "2024-07-01 07:15:02" << "" << "2024-07-01 06:15:02" << 0.0 << qint64(0)
                                                << "2024-07-01 07:15:02 (UTC+1)" << 0.0 << LuRecorderClock::CreationUnknown;
        // The correction moves the stamp to 08:15:02, two hours past GPS, so the zone becomes +2.
        QTest::newRow("daylight saving missed, corrected") << "2024-07-01 07:15:02" << "" << "2024-07-01 06:15:02" << 0.0
                                                           << qint64(3600) << "2024-07-01 08:15:02 (UTC+2)" << 0.0
                                                           << LuRecorderClock::CreationUnknown;
        // A creation time one second from the stamp counts as local, which alone gives no zone.
        QTest::newRow("no GPS, creation in local time") << "2024-01-31 08:15:02" << "2024-01-31 08:15:03" << "" << 0.0
                                                        << qint64(0) << "2024-01-31 08:15:02" << 0.0
                                                        << LuRecorderClock::CreationLocal;
        // A creation time 8 h behind the stamp, within seconds, counts as UTC and yields +8.
        QTest::newRow("no GPS, creation in UTC: the zone from it")
            << "2024-01-31 08:15:02" << "2024-01-31 00:15:04" << "" << 0.0 << qint64(0) << "2024-01-31 08:15:02 (UTC+8)"
            << 0.0 << LuRecorderClock::CreationUtc;
        // Stamp and creation both shift by −3600 and keep their 2 h gap, so the zone stays −2
        // while the shown time moves to 07:15:02.
        QTest::newRow("no GPS, corrected, creation in UTC")
            << "2024-01-31 08:15:02" << "2024-01-31 10:15:02" << "" << 0.0 << qint64(-3600) << "2024-01-31 07:15:02 (UTC-2)"
            << 0.0 << LuRecorderClock::CreationUtc;
        // A gap of 4:07:02 is no whole quarter hour near the stamp, so the creation time gives
        // neither a zone nor a form.
        QTest::newRow("no GPS, creation off by no zone") << "2024-01-31 08:15:02" << "2024-01-31 04:08:00" << "" << 0.0
                                                         << qint64(0) << "2024-01-31 08:15:02" << 0.0
                                                         << LuRecorderClock::CreationUnknown;
        QTest::newRow("nothing but the stamp") << "2024-01-31 08:15:02" << "" << "" << 0.0 << qint64(0)
                                               << "2024-01-31 08:15:02" << 0.0 << LuRecorderClock::CreationUnknown;
    }
    void derive()
    {
        QFETCH(QString, stamp);
        QFETCH(QString, creation);
        QFETCH(QString, gps);
        QFETCH(double, fixSecond);
        QFETCH(qint64, correction);
        QFETCH(QString, shown);
        QFETCH(double, drift);
        QFETCH(LuRecorderClock::CreationForm, creationForm);
        // The correction argument is given explicitly here; other tests rely on its default.
        const LuRecorderClock clock =
            LuRecorderClock::derive({at(stamp), at(creation), at(gps), fixSecond}, correction);
        // A fix that puts the recorder further from UTC than any zone gives
        // it no zone: its times are shown as they are, without one.
        if (!gps.isEmpty())
            QCOMPARE(bool(clock.utcOffset()), shown.contains(QLatin1String("UTC")));
        // Formats the uncorrected stamp, so any correction must show in the result.
        QCOMPARE(clock.format(at(stamp), QStringLiteral("yyyy-MM-dd HH:mm:ss")), shown);
        QCOMPARE(clock.drift(), drift);
        QCOMPARE(clock.creationForm(), creationForm);
        QCOMPARE(clock.correction(), correction);
        // Local and UTC undo each other, a second into the recording too.
        const QDateTime later = at(stamp).addSecs(1);
        // Where a zone exists, converting to UTC and back must agree to the second with the offset
        // in both directions.
        if (clock.utcOffset()) {
            const QDateTime utc = clock.utc(later);
            QCOMPARE(utc.secsTo(clock.local(later)), qint64(*clock.utcOffset()));
            QCOMPARE(clock.localFromUtc(utc), clock.local(later));
        } else {
            // Without a zone, no UTC time can be given, so both conversions return invalid times
            // rather than guesses.
            QVERIFY(!clock.utc(later).isValid());
            QVERIFY(!clock.localFromUtc(later).isValid());
        }
    }

    // Whole hours carry no minutes, other offsets carry them after a colon, and zero is plain
    // "UTC". The sign is kept below one hour too: −1800 gives "UTC-0:30".
    void offsetTexts_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("+8") << 8 * 3600 << "UTC+8";
        QTest::newRow("-2") << -2 * 3600 << "UTC-2";
        QTest::newRow("-3:30") << -(3 * 3600 + 1800) << "UTC-3:30";
        QTest::newRow("+5:45") << 5 * 3600 + 2700 << "UTC+5:45";
        QTest::newRow("+14") << 14 * 3600 << "UTC+14";
        QTest::newRow("-0:30") << -1800 << "UTC-0:30";
        QTest::newRow("0") << 0 << "UTC";
    }
    void offsetTexts()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(LuRecorderClock::offsetText(seconds), text);
    }

    // Round-trips a creation time through a real file, then derives a zone from it with no GPS at
    // all.
    void creationTimeAsWritten()
    {
        // ffmpeg writes the creation time it is given into "mvhd", as
        // cameras write their clock's reading.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("2024_0131_081502_001A.MP4"));
        QVERIFY(TestClips::runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                      QStringLiteral("testsrc=size=64x64:rate=25:duration=1"), QStringLiteral("-metadata"),
                                      QStringLiteral("creation_time=2024-01-31T00:15:03Z"), path}));
        // The time ffmpeg wrote comes back as a UTC QDateTime.
        QCOMPARE(LuRecorderClock::creationTime(path), at("2024-01-31 00:15:03"));
        // With the stamp of the name: a camera that writes UTC there, at +8.
        const LuRecorderClock clock =
            LuRecorderClock::derive({at("2024-01-31 08:15:02"), LuRecorderClock::creationTime(path), QDateTime(), 0});
        // Stamp 08:15:02 against creation 00:15:03 is 8 h within a second, so the creation time is
        // taken as UTC and the zone is +8.
        QCOMPARE(clock.utcOffset(), std::optional<int>(8 * 3600));
        // A missing file gives an invalid time rather than a failure.
        QVERIFY(!LuRecorderClock::creationTime(dir.filePath(QStringLiteral("missing.MP4"))).isValid());
    }

    void theDefaultPattern()
    {
        const LuRecorderClock clock =
            LuRecorderClock::derive({at("2024-01-31 08:15:02"), QDateTime(), at("2024-01-31 00:15:02"), 0});
        // The default pattern shows only the time of day, with the zone after it.
        QCOMPARE(clock.format(at("2024-01-31 08:15:02")), QStringLiteral("08:15:02 (UTC+8)"));
        // An invalid time formats as an empty string.
        QCOMPARE(clock.format(QDateTime()), QString());
        // A stamp the desktop read as local time counts as the clock reads it.
        const QDateTime localSpec = QDateTime(QDate(2024, 1, 31), QTime(8, 15, 2), Qt::LocalTime);
        // A time marked local is formatted by its fields as they read, not converted by the
        // desktop's own zone, so it reads the same as the UTC-marked stamp.
        QCOMPARE(clock.format(localSpec), QStringLiteral("08:15:02 (UTC+8)"));
    }
};

QTEST_GUILESS_MAIN(tst_LuRecorderClock)
#include "tst_LuRecorderClock.moc"
