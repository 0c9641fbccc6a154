// The library's searches against brute force over the generated drives:
// by place (each trip once, at its closest passing), by time range, by
// event, and their combinations; the view's drives by day and routes in
// a box.
#include "CatalogTestSupport.h"
#include "LuCatalogDatabase.h"

#include <QtTest>

using CatalogArchive::Expected;

// initTestCase builds one archive and library, and every test shares them. Each test only reads,
// comparing LuCatalogQuery's answers with the CatalogArchive brute-force functions over the
// generated drives.
class tst_LuCatalogQuery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void near_data();
    void near();
    void timeRange_data();
    void timeRange();
    void events_data();
    void events();
    void pages_data();
    void pages();
    void drivesByDay();
    void routesInBox();

private:
    // Owns the archive and library files for the whole run; they are removed when the test object
    // is destroyed.
    QTemporaryDir m_dir;
    // The generated drives the expected answers are computed from.
    std::unique_ptr<CatalogArchive::Builder> m_archive;
    // The single connection every test queries, opened with open(false) after indexing.
    std::unique_ptr<LuCatalogDatabase> m_db;
};

namespace {
// A moment as find prints it, in the answer's order.
QStringList inOrder(const QVector<LuCatalogQuery::Moment> &moments)
{
    // Builds one line per moment with all its fields, so a QCOMPARE of two lists shows the first
    // moment where order or content differs. Distance is printed to three decimals, that is to the
    // millimetre.
    QStringList out;
    for (const LuCatalogQuery::Moment &m : moments)
        out << QStringLiteral("%1 trip %2 %3 %4 s %5 m %6")
                   .arg(m.timeLocal)
                   .arg(m.tripId)
                   .arg(m.file)
                   .arg(m.second)
                   .arg(m.distance, 0, 'f', 3)
                   .arg(m.eventKind);
    return out;
}
}

void tst_LuCatalogQuery::initTestCase()
{
    CATALOG_NEEDS_ENGINE();
    CatalogTest::quiet();
    QVERIFY(m_dir.isValid());
    // near_data picks drive indices below 40, so it relies on this archive holding at least that
    // many drives.
    m_archive.reset(new CatalogArchive::Builder(m_dir.filePath(QStringLiteral("archive")), 26));
    CatalogTest::addDrives(*m_archive, 40, 7);
    const QString library = CatalogTest::newLibrary(m_dir);
    LuCatalogIndexer indexer(library, m_archive->root());
    const LuCatalogIndexer::Result r = indexer.run();
    QVERIFY2(r.ok, qPrintable(r.error));
    // Every generated drive must become exactly one trip.
    QCOMPARE(r.trips, m_archive->drives().size());
    m_db.reset(new LuCatalogDatabase(library));
    QVERIFY2(m_db->open(false), qPrintable(m_db->errorText()));
}

void tst_LuCatalogQuery::near_data()
{
    QTest::addColumn<int>("drive"); // whose point the place is taken near
    QTest::addColumn<int>("point");
    QTest::addColumn<double>("offsetMetres");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QString>("camera");
    QTest::addColumn<bool>("timeBound"); // only that drive's day

    // A fixed seed gives the same 24 random rows on every run, so a failure can be repeated.
    QRandomGenerator random(11);
    for (int i = 0; i < 24; ++i) {
        const int drive = int(random.bounded(40));
        // Each random row gives a drive, a point index that near() reduces modulo the drive's
        // points, an offset of 0 to 150 m and a radius of 30 to 630 m.
        QTest::addRow("random %d", i) << drive << int(random.bounded(120)) << random.bounded(150.0)
                                      << 30.0 + random.bounded(600.0) << QString() << false;
    }
    QTest::newRow("a crossroads, wide") << 0 << 0 << 0.0 << 2000.0 << QString() << false;
    QTest::newRow("one camera") << 2 << 30 << 20.0 << 1500.0 << QStringLiteral("Rear") << false;
    QTest::newRow("one day") << 5 << 10 << 0.0 << 3000.0 << QString() << true;
    // 50 km away with a 100 m radius, the expected answer is empty, and the query must agree.
    QTest::newRow("nowhere near") << 0 << 0 << 50000.0 << 100.0 << QString() << false;
    QTest::newRow("across midnight") << 0 << 150 << 0.0 << 50.0 << QString() << false;
}

void tst_LuCatalogQuery::near()
{
    QFETCH(int, drive);
    QFETCH(int, point);
    QFETCH(double, offsetMetres);
    QFETCH(double, radius);
    QFETCH(QString, camera);
    QFETCH(bool, timeBound);
    const CatalogArchive::Drive &d = m_archive->drives().at(drive);
    const CatalogArchive::Point &p = d.points.at(point % d.points.size());
    // Only latitude moves: the offset in metres divided by metres per degree shifts the place
    // north.
    const double latitude = p.latitude + offsetMetres / CatalogArchive::kMetresPerDegree;
    const double longitude = p.longitude;

    LuCatalogQuery::Filter filter;
    filter.camera = camera;
    if (timeBound) {
        // The day window runs from the drive's local midnight to 86400 seconds later. Local
        // seconds are read as UTC, so the date comes out as the wall-clock date.
        const QDate date = QDateTime::fromSecsSinceEpoch(d.startLocal, Qt::UTC).date();
        filter.fromLocal = QDateTime(date, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        filter.toLocal = *filter.fromLocal + 86400;
    }
    LuCatalogQuery query(*m_db);
    const QVector<LuCatalogQuery::Moment> moments = query.find(filter, LuCatalogQuery::Place{latitude, longitude, radius});
    QVERIFY(!query.failed());
    // Brute force over the generated drives, with the same place, bounds and camera, gives the
    // expected moments.
    const QVector<Expected> expected =
        CatalogArchive::nearest(m_archive->drives(), latitude, longitude, radius, filter.fromLocal, filter.toLocal, camera);
    QCOMPARE(CatalogTest::found(moments), expected);
    QSet<qint64> trips;
    for (const LuCatalogQuery::Moment &m : moments) {
        // Beyond matching the brute force, each trip appears once, and every moment has a place,
        // lies within the radius and carries a UTC offset.
        QVERIFY2(!trips.contains(m.tripId), "a trip twice");
        trips.insert(m.tripId);
        QVERIFY(m.hasPlace);
        QVERIFY(m.distance <= radius);
        QVERIFY(m.utcOffset);
    }
    // Moments come newest first; moments with equal times may come in either order.
    for (int i = 1; i < moments.size(); ++i)
        QVERIFY(moments[i - 1].timeLocal >= moments[i].timeLocal);
}

void tst_LuCatalogQuery::timeRange_data()
{
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<QString>("camera");
    using CatalogTest::day;
    // -1 stands for no bound, and timeRange leaves that side of the filter unset.
    QTest::newRow("everything") << qint64(-1) << qint64(-1) << QString();
    QTest::newRow("one day") << day(2026, 3, 2) << day(2026, 3, 3) << QString();
    QTest::newRow("a morning") << day(2026, 3, 3, 6) << day(2026, 3, 3, 12) << QString();
    QTest::newRow("from a date on") << day(2026, 3, 5) << qint64(-1) << QString();
    QTest::newRow("up to a date") << qint64(-1) << day(2026, 3, 2) << QString();
    // These two rows end and start at midnight of February 28.
    QTest::newRow("across midnight, before") << day(2026, 2, 27, 23, 0) << day(2026, 2, 28) << QString();
    QTest::newRow("across midnight, after") << day(2026, 2, 28) << day(2026, 2, 28, 1) << QString();
    QTest::newRow("one camera, several days") << day(2026, 3, 2) << day(2026, 3, 5) << QStringLiteral("Rear");
    QTest::newRow("nothing then") << day(2025, 1, 1) << day(2025, 1, 2) << QString();
}

void tst_LuCatalogQuery::timeRange()
{
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(QString, camera);
    LuCatalogQuery::Filter filter;
    if (from >= 0)
        filter.fromLocal = from;
    if (to >= 0)
        filter.toLocal = to;
    filter.camera = camera;
    // The brute force gets only the chosen camera's drives, since inRange takes no camera.
    QVector<CatalogArchive::Drive> drives;
    for (const CatalogArchive::Drive &d : m_archive->drives())
        if (camera.isEmpty() || d.camera == camera)
            drives.append(d);
    LuCatalogQuery query(*m_db);
    const QVector<LuCatalogQuery::Moment> moments = query.find(filter);
    QVERIFY(!query.failed());
    QCOMPARE(CatalogTest::found(moments), CatalogArchive::inRange(drives, filter.fromLocal, filter.toLocal));
}

void tst_LuCatalogQuery::events_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<double>("radius"); // around the first such event's place; 0: no place
    using CatalogTest::day;
    // Each kind is asked on its own, over two days, and within 3000 m of its first event.
    for (const QString &kind : {QStringLiteral("braking"), QStringLiteral("acceleration"), QStringLiteral("impact")}) {
        QTest::addRow("%s", qPrintable(kind)) << kind << qint64(-1) << qint64(-1) << 0.0;
        QTest::addRow("%s, two days", qPrintable(kind)) << kind << day(2026, 3, 2) << day(2026, 3, 4) << 0.0;
        QTest::addRow("%s, near one", qPrintable(kind)) << kind << qint64(-1) << qint64(-1) << 3000.0;
    }
}

void tst_LuCatalogQuery::events()
{
    QFETCH(QString, kind);
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(double, radius);
    LuCatalogQuery::Filter filter;
    filter.eventKind = kind;
    if (from >= 0)
        filter.fromLocal = from;
    if (to >= 0)
        filter.toLocal = to;
    // Expected events by kind and time bounds; an empty list would let a broken query pass.
    QVector<Expected> expected = CatalogArchive::eventsOf(m_archive->drives(), kind, filter.fromLocal, filter.toLocal);
    QVERIFY2(!expected.isEmpty(), "the archive has no such event: the case proves nothing");
    std::optional<LuCatalogQuery::Place> place;
    if (radius > 0) {
        // first.file stays empty until the first event of that kind, in archive order, is taken.
        CatalogArchive::Event first{};
        for (const CatalogArchive::Drive &d : m_archive->drives())
            for (const CatalogArchive::Event &e : d.events)
                if (e.kind == kind && first.file.isEmpty())
                    first = e;
        place = LuCatalogQuery::Place{first.latitude, first.longitude, radius};
        expected.clear();
        // With a place, the expected list is rebuilt by distance alone, measured to the event's
        // coordinates after CatalogArchive::rounded. gpsDistance takes longitude before latitude.
        // These rows set no time bounds, so dropping them changes nothing.
        for (const CatalogArchive::Drive &d : m_archive->drives())
            for (const CatalogArchive::Event &e : d.events)
                if (e.kind == kind
                    && LuChinaLocation::gpsDistance(place->longitude, place->latitude, CatalogArchive::rounded(e.longitude),
                                                    CatalogArchive::rounded(e.latitude))
                           <= radius)
                    expected.append({e.file, e.second});
        std::sort(expected.begin(), expected.end());
    }
    LuCatalogQuery query(*m_db);
    const QVector<LuCatalogQuery::Moment> moments = query.find(filter, place);
    QVERIFY(!query.failed());
    QCOMPARE(CatalogTest::found(moments), expected);
    // Each moment found must be of the asked kind and have a place.
    for (const LuCatalogQuery::Moment &m : moments) {
        QCOMPARE(m.eventKind, kind);
        QVERIFY(m.hasPlace);
    }
}

// A page is the first moments of the whole answer in its order, and tells
// the whole answer's count: for each kind of question, at the edges of the
// page size.
void tst_LuCatalogQuery::pages_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("fromEnd"); // the page size from the whole answer's size; INT_MIN: 0, all
    // Page sizes are given relative to the whole answer's size n: INT_MAX stands for 1, -1 for n −
    // 1, 0 for n, 1 for n + 1, and INT_MIN for a limit of 0, meaning no limit. Seven questions
    // times five limits make 35 rows.
    const struct {
        const char *name;
        int fromEnd;
    } limits[] = {{"one", INT_MAX}, {"all but one", -1}, {"all", 0}, {"one more", 1}, {"zero", INT_MIN}};
    for (const char *question : {"near, wide", "near, one day", "events", "events near", "trip starts",
                                 "trip starts of one camera", "trip starts from midday"})
        for (const auto &limit : limits)
            QTest::addRow("%s, %s", question, limit.name) << QString::fromLatin1(question) << limit.fromEnd;
}

void tst_LuCatalogQuery::pages()
{
    QFETCH(QString, question);
    QFETCH(int, fromEnd);
    const CatalogArchive::Drive &d = m_archive->drives().at(5);
    const QDate date = QDateTime::fromSecsSinceEpoch(d.startLocal, Qt::UTC).date();
    const qint64 midnight = QDateTime(date, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    LuCatalogQuery::Filter filter;
    std::optional<LuCatalogQuery::Place> place;
    // The three place questions search within 20 km of the sixth drive's eleventh point.
    if (question.startsWith(QLatin1String("near")) || question == QLatin1String("events near"))
        place = LuCatalogQuery::Place{d.points.at(10).latitude, d.points.at(10).longitude, 20000.0};
    if (question == QLatin1String("near, one day")) {
        filter.fromLocal = midnight;
        filter.toLocal = midnight + 86400;
    }
    if (question.startsWith(QLatin1String("events")))
        filter.eventKind = QStringLiteral("braking");
    if (question == QLatin1String("trip starts of one camera"))
        filter.camera = QStringLiteral("Rear");
    // From midday means 43200 seconds after the sixth drive's local midnight, with no end.
    if (question == QLatin1String("trip starts from midday"))
        filter.fromLocal = midnight + 43200;

    LuCatalogQuery query(*m_db);
    const QVector<LuCatalogQuery::Moment> all = query.find(filter, place);
    QVERIFY(!query.failed());
    // At least three moments are needed so that "one", "all but one" and "all" ask for different
    // pages.
    QVERIFY2(all.size() >= 3, "too few moments: the pages prove nothing");
    // Worked: with 10 moments, "all but one" asks for 9 and "one more" for 11, which mid clips to
    // all 10. "zero" asks for 0 and is compared with the whole answer.
    const int limit = fromEnd == INT_MIN ? 0 : fromEnd == INT_MAX ? 1 : all.size() + fromEnd;
    const LuCatalogQuery::Page page = query.findPage(filter, place, limit);
    QVERIFY(!query.failed());
    // The total is the whole answer's count, whatever the limit.
    QCOMPARE(page.total, qint64(all.size()));
    QCOMPARE(inOrder(page.moments), inOrder(limit == 0 ? all : all.mid(0, limit)));
}

void tst_LuCatalogQuery::drivesByDay()
{
    LuCatalogQuery query(*m_db);
    LuCatalogQuery::Filter all;
    const QVector<LuCatalogQuery::Day> days = query.drivesByDay(all);
    QVERIFY(!query.failed());
    int drives = 0;
    // Days come newest first with no date twice. Within a day, drives go from latest start to
    // earliest, and each starts on its day's date.
    for (int i = 0; i < days.size(); ++i) {
        if (i > 0)
            QVERIFY(days[i - 1].date > days[i].date);
        for (int k = 0; k < days[i].drives.size(); ++k) {
            const LuCatalogQuery::Drive &d = days[i].drives[k];
            QCOMPARE(QDateTime::fromSecsSinceEpoch(d.startLocal, Qt::UTC).date(), days[i].date);
            if (k > 0)
                QVERIFY(days[i].drives[k - 1].startLocal >= d.startLocal);
            ++drives;
        }
    }
    QCOMPARE(drives, m_archive->drives().size());

    // Every drive's figures, matched by its start and camera.
    for (const CatalogArchive::Drive &g : m_archive->drives()) {
        const LuCatalogQuery::Drive *d = nullptr;
        for (const LuCatalogQuery::Day &day : days)
            for (const LuCatalogQuery::Drive &candidate : day.drives)
                if (candidate.startLocal == g.startLocal && candidate.camera == g.camera)
                    d = &candidate;
        QVERIFY2(d, qPrintable(g.files.first().relative));
        QCOMPARE(d->endLocal, g.endLocal);
        QCOMPARE(d->events, g.events.size());
        QCOMPARE(d->isProtected, g.isProtected);
        // An absent offset compares as -1.
        QCOMPARE(d->utcOffset.value_or(-1), g.utcOffset);
        // Duration is end minus start, in seconds.
        QCOMPARE(d->duration, double(g.endLocal - g.startLocal));
        // The expected distance sums gpsDistance over consecutive generated points; the library's
        // value may differ by under a metre.
        double metres = 0;
        for (int i = 1; i < g.points.size(); ++i)
            metres += LuChinaLocation::gpsDistance(g.points[i - 1].longitude, g.points[i - 1].latitude,
                                                   g.points[i].longitude, g.points[i].latitude);
        QVERIFY2(std::fabs(d->distance - metres) < 1.0, qPrintable(QStringLiteral("%1 against %2").arg(d->distance).arg(metres)));
        // Every drive's top speed must be the generated cruise speed, to within 0.05 km/h.
        QVERIFY(std::fabs(d->maxSpeed - CatalogArchive::kCruiseKmh) < 0.05);
    }

    LuCatalogQuery::Filter filter;
    filter.isProtected = true;
    const QVector<LuCatalogQuery::Day> guarded = query.drivesByDay(filter);
    // Exactly one generated drive is protected, so the filter lists one drive on one day.
    QCOMPARE(guarded.size(), 1);
    QCOMPARE(guarded.first().drives.size(), 1);
    filter = LuCatalogQuery::Filter();
    filter.eventKind = QStringLiteral("impact");
    int withImpact = 0;
    for (const CatalogArchive::Drive &g : m_archive->drives())
        withImpact += std::any_of(g.events.cbegin(), g.events.cend(),
                                  [](const CatalogArchive::Event &e) { return e.kind == QLatin1String("impact"); });
    int listed = 0;
    for (const LuCatalogQuery::Day &day : query.drivesByDay(filter))
        listed += day.drives.size();
    QCOMPARE(listed, withImpact);
}

void tst_LuCatalogQuery::routesInBox()
{
    // A box around the first crossroads: every drive with a fix in it.
    LuCatalogTrip::Box box;
    // Box::add widens the box to include each point, so these two corners fix its bounds.
    box.add(48.130, 11.565);
    box.add(48.145, 11.585);
    QSet<QString> expected;
    for (const CatalogArchive::Drive &d : m_archive->drives())
        for (const CatalogArchive::Point &p : d.points)
            if (p.latitude >= box.minLatitude && p.latitude <= box.maxLatitude && p.longitude >= box.minLongitude
                && p.longitude <= box.maxLongitude)
                expected.insert(d.files.first().relative);
    QVERIFY(expected.size() > 2);

    LuCatalogQuery query(*m_db);
    // The third argument is the 25 m distance the comment below reasons from.
    const QVector<LuCatalogQuery::Route> routes = query.routesIn(box, {}, 25.0);
    QVERIFY(!query.failed());
    // Whole parts come back: a route may reach out of the box, and a part
    // whose box only touches it counts too.
    QVERIFY(routes.size() >= expected.size());
    QVector<LuCatalogQuery::Moment> none;
    // full adds kFileSeconds for each part returned, and the simplified points must stay below
    // three quarters of it.
    int points = 0, full = 0;
    for (const LuCatalogQuery::Route &r : routes) {
        QVERIFY(!r.parts.isEmpty());
        for (const auto &part : r.parts) {
            QVERIFY(!part.isEmpty());
            points += part.size();
            full += CatalogArchive::kFileSeconds;
            // Within a part, seconds must strictly increase.
            for (int i = 1; i < part.size(); ++i)
                QVERIFY(part[i - 1].second < part[i].second);
        }
    }
    // 50 km/h is about 14 m a second: 25 m keeps about every other point.
    QVERIFY2(points < full * 3 / 4, qPrintable(QStringLiteral("%1 of %2").arg(points).arg(full)));
}

QTEST_GUILESS_MAIN(tst_LuCatalogQuery)
#include "tst_LuCatalogQuery.moc"
