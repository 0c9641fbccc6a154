// What the list says of a trip: its start and end (a trip past midnight
// ends on another day), and files that cannot be read said so instead of a
// length made up for them.
#include "LuFileInfoModel.h"
#include "LuPrintSink.h"
#include "LuRecorderClock.h"
#include "LuTripIndex.h"
#include "LuTripListRows.h"

#include <QCoreApplication>
#include <QtTest>

#include <memory>
#include <vector>

class tst_LuTripListRows : public QObject
{
    Q_OBJECT

private slots:
    // Turns off debug output of the "dravelo" categories and sends the print sink to Drop before
    // any row runs.
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("dravelo.*.debug=false"));
        LuPrintSink::setTarget(LuPrintSink::Drop);
    }

    void tripRow_data()
    {
        QTest::addColumn<QStringList>("stamps"); // one front file each, a minute long
        QTest::addColumn<QString>("unreadable"); // 'x' where the file cannot be read (the others have no track)
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        // Expected text is translated the way the code under test translates it, with `n` choosing
        // the plural form, so rows match with or without a translation loaded.
        const auto tr = [](const char *text, int n) { return QCoreApplication::translate("LuTripListRows", text, nullptr, n); };
        // Every file below ends in "_A.MP4", so each trip shows one channel.
        const QString oneChannel = tr("%n 路", 1);
        // Two starts a minute apart, each a minute long: 10:15:00 plus 2 minutes ends at 10:17:00,
        // length 2:00.
        QTest::newRow("a morning drive")
            << QStringList{"20240131_101500", "20240131_101600"} << ".."
            << "2024-01-31  10:15:00 – 10:17:00"
            << QStringLiteral("2:00 · %1 · %2 · 0.0 km").arg(oneChannel, tr("%n 段录像", 2));
        // 23:58 plus 3 minutes is 00:01 on the next day, so the end carries its own date.
        QTest::newRow("past midnight: the end's date too")
            << QStringList{"20240131_235800", "20240131_235900", "20240201_000000"} << "..."
            << "2024-01-31  23:58:00 – 2024-02-01 00:01:00"
            << QStringLiteral("3:00 · %1 · %2 · 0.0 km").arg(oneChannel, tr("%n 段录像", 3));
        // 23:59 plus one minute is exactly 00:00 on 2024-02-01, already the next day, so its date
        // is shown.
        QTest::newRow("ending at midnight sharp")
            << QStringList{"20240131_235900"} << "."
            << "2024-01-31  23:59:00 – 2024-02-01 00:00:00"
            << QStringLiteral("1:00 · %1 · %2 · 0.0 km").arg(oneChannel, tr("%n 段录像", 1));
        // With no file readable, the detail is only the unreadable count, with no length, channel
        // or distance.
        QTest::newRow("none can be read: said instead of a length")
            << QStringList{"20240131_101500", "20240131_101600"} << "xx"
            << "2024-01-31  10:15:00 – 10:17:00" << tr("%n 段录像无法读取", 2);
        // The length still counts all three minutes; a third part names the one unreadable file.
        QTest::newRow("one of three cannot be read")
            << QStringList{"20240131_101500", "20240131_101600", "20240131_101700"} << ".x."
            << "2024-01-31  10:15:00 – 10:18:00"
            << QStringLiteral("3:00 · %1 · %2 · %3 · 0.0 km").arg(oneChannel, tr("%n 段录像", 3), tr("其中 %n 段无法读取", 1));
    }

    void tripRow()
    {
        QFETCH(QStringList, stamps);
        QFETCH(QString, unreadable);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        // `owned` keeps the models alive for describe(); `files` lends it raw pointers.
        std::vector<std::unique_ptr<LuFileInfoModel>> owned;
        QList<LuFileInfoModel *> files;
        QStringList paths;
        QSet<QString> cannotRead;
        for (int i = 0; i < stamps.size(); ++i) {
            const QString name = stamps.at(i) + QStringLiteral("_A.MP4");
            // No file is created at this path; lengths and statuses come from the lambdas below.
            owned.emplace_back(new LuFileInfoModel(name, QStringLiteral("/card/DCIM/") + name));
            files << owned.back().get();
            paths << owned.back()->filePath();
            // `unreadable` needs one character per stamp, or at() runs past its end.
            if (unreadable.at(i) == QLatin1Char('x'))
                cannotRead.insert(owned.back()->filePath());
        }
        // Every file is given 60 seconds, so files a minute apart join into one trip.
        LuTripIndex index([](const QString &) { return std::optional<double>(60.0); });
        index.rebuild(paths);
        // Exactly one trip, also across midnight, so describe() reads trip 0.
        QCOMPARE(index.count(), 1);
        // Files marked 'x' read as Damaged; the others as NoTrack, which is why each row reports
        // 0.0 km.
        const auto statusOf = [&](const QString &path) {
            if (cannotRead.contains(path))
                return LuTrackStatus::unreadable(LuTrackStatus::Damaged);
            LuTrackStatus status;
            status.state = LuTrackStatus::NoTrack;
            return status;
        };
        const HWDeviceTreeView::TripRow row = LuTripListRows::describe(index, 0, files, false, LuRecorderClock(), statusOf);
        QCOMPARE(row.title, title);
        QCOMPARE(row.detail, detail);
    }
};

QTEST_GUILESS_MAIN(tst_LuTripListRows)
#include "tst_LuTripListRows.moc"
