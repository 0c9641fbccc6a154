// What the window asks of the list's trips: the file behind a path as the
// list changes, the trip and the next recording of a file, what the panel
// shows of the recording playing, and where a route export goes.
#include "LuFileInfoModel.h"
#include "LuTripIndex.h"
#include "LuTripSession.h"
#include "TripTestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <memory>
#include <vector>

class tst_LuTripSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TripTest::quiet(); }
    void filesFollowTheListAndFindTheirTrip();
    void overviewAndRouteOfTheRecordingPlaying();

private:
    // Three recordings of a minute, front and rear, in the list's order.
    void makeList(LuTripSession &session);
    std::vector<std::unique_ptr<LuFileInfoModel>> m_models;
    QList<LuFileInfoModel *> m_list;
};

void tst_LuTripSession::makeList(LuTripSession &session)
{
    m_models.clear();
    m_list.clear();
    for (const char *stamp : {"20240131_101500", "20240131_101600", "20240131_101700"})
        for (const char *channel : {"A", "B"}) {
            const QString name = QStringLiteral("%1_%2.MP4").arg(QLatin1String(stamp), QLatin1String(channel));
            m_models.emplace_back(new LuFileInfoModel(name, QStringLiteral("/cam/") + name));
            m_list << m_models.back().get();
            session.add(m_models.back().get());
        }
    QStringList paths;
    for (const LuFileInfoModel *model : qAsConst(m_list))
        paths << model->filePath();
    session.rebuild(paths);
}

void tst_LuTripSession::filesFollowTheListAndFindTheirTrip()
{
    LuTripSession session([](const QString &) { return std::optional<double>(60.0); });
    makeList(session);
    QVERIFY(session.contains(QStringLiteral("/cam/20240131_101600_B.MP4")));
    QCOMPARE(session.modelOf(QStringLiteral("/cam/20240131_101600_B.MP4")), m_list[3]);
    QCOMPARE(session.modelOf(QStringLiteral("/cam/other.MP4")), nullptr);
    // A file without its track is not one to read a route from.
    QCOMPARE(session.loadedModel(QStringLiteral("/cam/20240131_101600_B.MP4")), nullptr);

    QCOMPARE(session.index().count(), 1);
    QCOMPARE(session.tripOf(QStringLiteral("/cam/20240131_101700_A.MP4")), 0);
    QCOMPARE(session.tripOf(QString()), -1);
    // The next recording in the same channel; none after the last.
    QCOMPARE(session.nextInTrip(QStringLiteral("/cam/20240131_101500_B.MP4")), m_list[3]);
    QCOMPARE(session.nextInTrip(QStringLiteral("/cam/20240131_101700_A.MP4")), nullptr);

    // Another file of the same path leaving does not take the list's one;
    // the list's own leaving does.
    LuFileInfoModel stranger(QStringLiteral("20240131_101600_B.MP4"), QStringLiteral("/cam/20240131_101600_B.MP4"));
    session.remove(&stranger);
    QCOMPARE(session.modelOf(QStringLiteral("/cam/20240131_101600_B.MP4")), m_list[3]);
    session.remove(m_list[3]);
    QVERIFY(!session.contains(QStringLiteral("/cam/20240131_101600_B.MP4")));
    // Nor does a file that left come back as the next recording.
    QCOMPARE(session.nextInTrip(QStringLiteral("/cam/20240131_101500_B.MP4")), nullptr);
    session.clear();
    QCOMPARE(session.modelOf(QStringLiteral("/cam/20240131_101500_A.MP4")), nullptr);
}

void tst_LuTripSession::overviewAndRouteOfTheRecordingPlaying()
{
    LuTripSession session([](const QString &) { return std::optional<double>(60.0); });
    makeList(session);
    const LuTripSession::Overview overview =
        session.overview(0, QStringLiteral("/cam/20240131_101600_A.MP4"), m_list,
                         [](const QString &) { return false; }, [](const LuFileInfoModel &) { return QJsonArray(); });
    QCOMPARE(overview.duration, 180.0);
    QCOMPARE(overview.recording, 1);
    QCOMPARE(overview.playingFrom, 60.0);
    QCOMPARE(overview.playingTo, 120.0);
    QCOMPARE(overview.files, m_list);
    QVERIFY(session.overview(7, QString(), m_list, {}, {}).files.isEmpty());

    // The whole trip, or the recordings that hold the files chosen; beside
    // the first of them, named after it.
    LuTripSession::Route route = session.route(0, {}, QStringLiteral("GPX"));
    QCOMPARE(route.leads, (QStringList{"/cam/20240131_101500_A.MP4", "/cam/20240131_101600_A.MP4",
                                       "/cam/20240131_101700_A.MP4"}));
    QCOMPARE(route.format, LuTripRouteExport::Gpx);
    QCOMPARE(route.suggestedPath, QStringLiteral("/cam/20240131_101500_A.gpx"));
    route = session.route(0, {QStringLiteral("/cam/20240131_101600_B.MP4")}, QStringLiteral("KML"));
    QCOMPARE(route.leads, QStringList{"/cam/20240131_101600_A.MP4"});
    QCOMPARE(route.suggestedPath, QStringLiteral("/cam/20240131_101600_A.kml"));
    QCOMPARE(session.route(0, {}, QStringLiteral("CSV")).format, LuTripRouteExport::Csv);
    QVERIFY(session.route(3, {}, QStringLiteral("GPX")).leads.isEmpty());
}

QTEST_GUILESS_MAIN(tst_LuTripSession)
#include "tst_LuTripSession.moc"
