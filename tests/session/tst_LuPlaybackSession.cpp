// The playback session against fake panes: what plays after a recording
// ends (by itself, by failing, by the user), switches and seeks across a
// trip, and reports that arrive late for a file already replaced.
#include "LuChannelClock.h"
#include "LuFileInfoModel.h"
#include "LuPlaybackSession.h"
#include "LuPrintSink.h"
#include "LuTripIndex.h"
#include "LuTripSession.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

class FakePane : public LuPlaybackPane
{
public:
    QString path;
    double openedAt = -1.0;
    int opens = 0;
    int closes = 0;
    bool paused = false;
    double position = 0.0;
    double duration = 60.0;
    bool isSettled = true;
    QVector<double> seeks;
    QVector<bool> steps;

    void openRecording(const QString &p, const QString &, double start) override
    {
        path = p;
        openedAt = start;
        position = start;
        ++opens;
    }
    void closeRecording() override
    {
        path.clear();
        ++closes;
    }
    double observedPosition() const override { return path.isEmpty() ? -1.0 : position; }
    double fileDuration() const override { return duration; }
    double frameInterval() const override { return 1.0 / 30.0; }
    bool settled() const override { return isSettled; }
    bool failed() const override { return false; }
    void applyPause(bool p) override { paused = p; }
    void applySpeed(double) override {}
    void seekExact(double s) override
    {
        seeks << s;
        position = s;
        isSettled = false;
    }
    void stepFrame(bool forward) override { steps << forward; }
    void applyDecoderLoad(DecoderLoad) override {}
};

QString fileName(const QString &stamp, const QString &channel)
{
    return QStringLiteral("%1_%2.MP4").arg(stamp, channel);
}

} // namespace

Q_DECLARE_METATYPE(LuPlaybackSession::State)
Q_DECLARE_METATYPE(LuPlaybackSession::Ending)

class tst_LuPlaybackSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void howARecordingEnds_data();
    void howARecordingEnds();
    void runsOfFailuresAreSaidOnce_data();
    void runsOfFailuresAreSaidOnce();
    void lateEndOfAReplacedFileStartsNothing();
    void switchWhileASeekIsOut();
    void seekAcrossATripBoundaryWhilePaused();
    void stepsPauseAndPreviousNextKeepThePause();
    void previousAndNextKeepTheLargeChannel_data();
    void previousAndNextKeepTheLargeChannel();
    void barSpansTheTripAndSeeksStayInside();
    void fileLeavingTheListStopsIt();

private:
    // The session over files of these names, one folder, one camera.
    void build(const QStringList &names);
    LuFileInfoModel *file(const QString &name) const;
    // The lead pane reports its file's length and plays to `second`.
    void report(double second, double length = 60.0);

    std::vector<std::unique_ptr<LuFileInfoModel>> m_models;
    QList<LuFileInfoModel *> m_list;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LuTripSession> m_trips;
    std::unique_ptr<LuPlaybackSession> m_session;
    FakePane m_panes[3];
};

void tst_LuPlaybackSession::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravelo.*.debug=false"));
    LuPrintSink::setTarget(LuPrintSink::Drop);
    qRegisterMetaType<LuPlaybackSession::State>();
}

void tst_LuPlaybackSession::init()
{
    // A trip of three one-minute recordings with a front and a rear file
    // each, and a lone front file of a later drive.
    QStringList names;
    for (const char *stamp : {"20240131_101500", "20240131_101600", "20240131_101700"})
        for (const char *channel : {"A", "B"})
            names << fileName(QLatin1String(stamp), QLatin1String(channel));
    names << fileName(QStringLiteral("20240131_150000"), QStringLiteral("A"));
    build(names);
    QCOMPARE(m_trips->index().count(), 2);
}

void tst_LuPlaybackSession::build(const QStringList &names)
{
    cleanup();
    m_dir.reset(new QTemporaryDir);
    m_trips.reset(new LuTripSession([](const QString &) { return std::optional<double>(60.0); }));
    // The channel files of a moment find each other on the disk.
    for (const QString &name : names)
        QFile(m_dir->filePath(name)).open(QIODevice::WriteOnly);
    for (const QString &name : names) {
        m_models.emplace_back(new LuFileInfoModel(name, m_dir->filePath(name)));
        m_list << m_models.back().get();
        m_trips->add(m_models.back().get());
    }
    LuFileInfoModel::groupRecordings(m_list);
    QStringList paths;
    for (const LuFileInfoModel *model : qAsConst(m_list))
        paths << model->filePath();
    m_trips->rebuild(paths);

    m_session.reset(new LuPlaybackSession(*m_trips));
    for (FakePane &pane : m_panes)
        pane = FakePane();
    m_session->setPanes({{&m_panes[0], &m_panes[1], &m_panes[2]}});
    m_session->setRecordings(&m_list);
    double now = 0.0;
    m_session->clock()->setTimeSource([now]() { return now; });
}

void tst_LuPlaybackSession::cleanup()
{
    m_session.reset();
    m_trips.reset();
    m_list.clear();
    m_models.clear();
    m_dir.reset();
}

LuFileInfoModel *tst_LuPlaybackSession::file(const QString &name) const
{
    for (LuFileInfoModel *model : m_list)
        if (model->fileName() == name)
            return model;
    qFatal("no file %s", qPrintable(name));
    return nullptr;
}

void tst_LuPlaybackSession::report(double second, double length)
{
    m_session->leadLength(length);
    m_panes[0].position = second;
    m_session->leadPosition(second);
}

void tst_LuPlaybackSession::howARecordingEnds_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("chosen");
    // "natural", "error", "stop": how the lead's file ends.
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("nextLead");
    QTest::addColumn<LuPlaybackSession::State>("state");
    QTest::addColumn<LuPlaybackSession::Ending>("ending");
    QTest::addColumn<bool>("atListEnd");
    QTest::addColumn<int>("failuresSaid");

    using S = LuPlaybackSession::State;
    using E = LuPlaybackSession::Ending;
    QTest::newRow("natural end: the trip's next recording")
        << "20240131_101500_A.MP4" << false << "natural" << "20240131_101600_A.MP4" << S::Playing << E::Natural << false << 0;
    QTest::newRow("natural end of a trip: the list's next recording")
        << "20240131_101700_A.MP4" << false << "natural" << "20240131_150000_A.MP4" << S::Playing << E::Natural << false << 0;
    QTest::newRow("end of the list: paused on the last picture")
        << "20240131_150000_A.MP4" << false << "natural" << "20240131_150000_A.MP4" << S::Paused << E::Natural << true << 0;
    QTest::newRow("user stop")
        << "20240131_101600_A.MP4" << false << "stop" << "" << S::Stopped << E::UserStop << false << 0;
    QTest::newRow("failing file passed over")
        << "20240131_101600_A.MP4" << false << "error" << "20240131_101700_A.MP4" << S::Playing << E::Failure << false << 1;
    QTest::newRow("failing file the user chose: nothing else starts")
        << "20240131_101600_A.MP4" << true << "error" << "" << S::Stopped << E::Failure << false << 1;
    QTest::newRow("failing last file: stopped")
        << "20240131_150000_A.MP4" << false << "error" << "" << S::Stopped << E::Failure << false << 1;
}

void tst_LuPlaybackSession::howARecordingEnds()
{
    QFETCH(QString, start);
    QFETCH(bool, chosen);
    QFETCH(QString, end);
    QFETCH(QString, nextLead);
    QFETCH(LuPlaybackSession::State, state);
    QFETCH(LuPlaybackSession::Ending, ending);
    QFETCH(bool, atListEnd);
    QFETCH(int, failuresSaid);

    QSignalSpy failures(m_session.get(), &LuPlaybackSession::playFailed);
    QSignalSpy passedOver(m_session.get(), &LuPlaybackSession::passedOver);
    QSignalSpy stops(m_session.get(), &LuPlaybackSession::stopped);
    if (chosen)
        m_session->choose(file(start));
    else
        m_session->start(file(start));
    QCOMPARE(m_session->lead(), file(start));
    QCOMPARE(m_panes[0].path, file(start)->filePath());
    QVERIFY(file(start)->playingMark());
    if (end == QLatin1String("error")) {
        // A file that cannot play never reports its length.
        m_session->leadEnded(true, true);
    } else if (end == QLatin1String("natural")) {
        report(59.9);
        m_session->leadEnded(true, false);
    } else {
        report(12.0);
        m_session->stop();
    }
    QCOMPARE(m_session->state(), state);
    QCOMPARE(m_session->lastEnding(), ending);
    QCOMPARE(m_session->atListEnd(), atListEnd);
    // The file the user chose is said at once; one passed over once the
    // next plays, or playback stops.
    QCOMPARE(failures.size(), chosen ? failuresSaid : 0);
    if (chosen && failuresSaid)
        QCOMPARE(failures.first().at(0).toString(), file(start)->filePath());
    const auto passedOverSaid = [&] {
        QCOMPARE(passedOver.size(), 1);
        QCOMPARE(passedOver.first().at(0).toStringList(), QStringList{file(start)->filePath()});
        QCOMPARE(passedOver.first().at(1).toBool(), false);
    };
    if (nextLead.isEmpty()) {
        QCOMPARE(m_session->lead(), nullptr);
        QCOMPARE(stops.size(), 1);
        QVERIFY(m_panes[0].path.isEmpty());
        QVERIFY(!file(start)->playingMark());
        if (failuresSaid && !chosen)
            passedOverSaid();
        else
            QCOMPARE(passedOver.size(), 0);
        return;
    }
    QCOMPARE(stops.size(), 0);
    QCOMPARE(m_session->lead(), file(nextLead));
    QCOMPARE(m_panes[0].path, file(nextLead)->filePath());
    QCOMPARE(m_panes[0].paused, state == LuPlaybackSession::State::Paused);
    // The rear file of the same moment plays beside a front one; a lone
    // front file plays alone.
    const bool hasRear = !nextLead.startsWith(QLatin1String("20240131_15"));
    QCOMPARE(m_session->channelCount(), hasRear ? 2 : 1);
    if (hasRear)
        QCOMPARE(m_panes[1].path, file(QString(nextLead).replace(QLatin1String("_A."), QLatin1String("_B.")))->filePath());
    if (nextLead != start)
        QVERIFY(!file(start)->playingMark());
    QCOMPARE(passedOver.size(), 0);
    report(1.0);
    if (failuresSaid)
        passedOverSaid();
    else
        QCOMPARE(passedOver.size(), 0);
}

void tst_LuPlaybackSession::runsOfFailuresAreSaidOnce_data()
{
    // What each file does when its turn comes: 'x' fails, 'o' plays. A
    // drive of twelve one-minute recordings, the first played.
    QTest::addColumn<QString>("files");
    QTest::addColumn<QList<int>>("runsSaid"); // the files of each note, in turn
    QTest::addColumn<bool>("gaveUp");
    QTest::addColumn<int>("tried"); // files opened in all
    QTest::newRow("none plays: stopped after a few, one summary")
        << "xxxxxxxxxxxx" << QList<int>{LuPlaybackSession::FailuresInARow} << true << LuPlaybackSession::FailuresInARow;
    QTest::newRow("a few fail, then one plays: one note for them")
        << "xxxooo" << QList<int>{3} << false << 6;
    QTest::newRow("runs apart are said apart")
        << "oxxoxo" << QList<int>{2, 1} << false << 6;
    QTest::newRow("one short of stopping")
        << "xxxxo" << QList<int>{4} << false << 5;
    QTest::newRow("the list ends in failures: said as it stops")
        << "oooooooooxxx" << QList<int>{3} << false << 12;
}

void tst_LuPlaybackSession::runsOfFailuresAreSaidOnce()
{
    QFETCH(QString, files);
    QFETCH(QList<int>, runsSaid);
    QFETCH(bool, gaveUp);
    QFETCH(int, tried);
    QStringList names;
    for (int i = 0; i < files.size(); ++i)
        names << fileName(QStringLiteral("20240131_10%1").arg(10 + i) + QStringLiteral("00"), QStringLiteral("A"));
    build(names);
    QSignalSpy chosenFailed(m_session.get(), &LuPlaybackSession::playFailed);
    QSignalSpy passedOver(m_session.get(), &LuPlaybackSession::passedOver);

    m_session->start(file(names.first()));
    int opened = 1;
    while (m_session->state() == LuPlaybackSession::State::Playing) {
        const int at = int(names.indexOf(m_session->lead()->fileName()));
        QVERIFY(at >= 0);
        const int opens = m_panes[0].opens;
        if (files.at(at) == QLatin1Char('x')) {
            m_session->leadEnded(true, true);
        } else {
            report(59.9);
            m_session->leadEnded(true, false);
        }
        if (m_panes[0].opens != opens)
            ++opened;
    }
    QCOMPARE(opened, tried);
    QCOMPARE(chosenFailed.size(), 0);
    QCOMPARE(passedOver.size(), runsSaid.size());
    for (int i = 0; i < runsSaid.size(); ++i) {
        QCOMPARE(passedOver.at(i).at(0).toStringList().size(), runsSaid.at(i));
        QCOMPARE(passedOver.at(i).at(1).toBool(), gaveUp && i == runsSaid.size() - 1);
    }
    QCOMPARE(m_session->state(), gaveUp || files.endsWith(QLatin1Char('x')) ? LuPlaybackSession::State::Stopped
                                                                            : LuPlaybackSession::State::Paused);
}

void tst_LuPlaybackSession::lateEndOfAReplacedFileStartsNothing()
{
    m_session->start(file(QStringLiteral("20240131_101500_A.MP4")));
    report(20.0);
    // The user asks for the next recording; the first file's own end is
    // reported after that, before the next file has its length.
    m_session->next();
    QCOMPARE(m_session->lead(), file(QStringLiteral("20240131_101600_A.MP4")));
    m_session->leadEnded(true, false);
    QCOMPARE(m_session->lead(), file(QStringLiteral("20240131_101600_A.MP4")));
    QCOMPARE(m_session->lastEnding(), LuPlaybackSession::Ending::Switch);
    // A stop report of a replaced file is never an end.
    m_session->leadLength(60.0);
    m_session->leadEnded(false, false);
    QCOMPARE(m_session->lead(), file(QStringLiteral("20240131_101600_A.MP4")));
    QCOMPARE(m_session->state(), LuPlaybackSession::State::Playing);
}

void tst_LuPlaybackSession::switchWhileASeekIsOut()
{
    m_session->start(file(QStringLiteral("20240131_101500_A.MP4")));
    report(5.0);
    m_panes[0].isSettled = false;
    m_session->seekTrip(30.0);
    QCOMPARE(m_panes[0].seeks.size(), 1);
    QVERIFY(m_session->clock()->isWaitingForSeek());
    // Before the seek lands, a seek into the next recording: a switch that
    // opens it where asked, with no seek of the old file left waiting.
    m_session->seekTrip(75.0);
    QCOMPARE(m_session->lead(), file(QStringLiteral("20240131_101600_A.MP4")));
    QCOMPARE(m_panes[0].openedAt, 15.0);
    QCOMPARE(m_panes[1].openedAt, 15.0);
    QVERIFY(!m_session->clock()->isWaitingForSeek());
    QCOMPARE(m_session->state(), LuPlaybackSession::State::Playing);
    QCOMPARE(m_session->lastEnding(), LuPlaybackSession::Ending::Switch);
}

void tst_LuPlaybackSession::seekAcrossATripBoundaryWhilePaused()
{
    QSignalSpy changes(m_session.get(), &LuPlaybackSession::recordingChanged);
    m_session->start(file(QStringLiteral("20240131_101600_A.MP4")));
    report(30.0);
    m_session->pause();
    QVERIFY(m_panes[0].paused);
    m_session->seekTrip(10.0);
    QCOMPARE(m_session->lead(), file(QStringLiteral("20240131_101500_A.MP4")));
    QCOMPARE(m_panes[0].openedAt, 10.0);
    QCOMPARE(m_session->state(), LuPlaybackSession::State::Paused);
    QVERIFY(m_panes[0].paused);
    QVERIFY(m_panes[1].paused);
    // Within the trip the dashboard and the bar go on.
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.last().at(0).toBool(), true);
    // Across trips they start again.
    m_session->seekTrip(0.0, 1);
    QCOMPARE(m_session->lead(), file(QStringLiteral("20240131_150000_A.MP4")));
    QCOMPARE(changes.last().at(0).toBool(), false);
    QCOMPARE(m_session->channelCount(), 1);
    QVERIFY(m_panes[1].path.isEmpty());
}

void tst_LuPlaybackSession::stepsPauseAndPreviousNextKeepThePause()
{
    m_session->step(true);
    QVERIFY(m_panes[0].steps.isEmpty());
    m_session->start(file(QStringLiteral("20240131_101600_B.MP4")));
    // A rear file leads with its front file beside it.
    QCOMPARE(m_panes[1].path, file(QStringLiteral("20240131_101600_A.MP4"))->filePath());
    report(3.0);
    m_session->step(false);
    QCOMPARE(m_session->state(), LuPlaybackSession::State::Paused);
    // The moment before: the rear file goes on leading.
    m_session->previous();
    QCOMPARE(m_session->lead()->fileName(), QStringLiteral("20240131_101500_B.MP4"));
    QCOMPARE(m_session->state(), LuPlaybackSession::State::Paused);
    m_session->togglePlay();
    QCOMPARE(m_session->state(), LuPlaybackSession::State::Playing);
    // Moment by moment with the rear large; the lone front file of the later
    // drive has no rear.
    for (const char *name : {"20240131_101600_B.MP4", "20240131_101700_B.MP4", "20240131_150000_A.MP4"}) {
        m_session->next();
        QCOMPARE(m_session->lead()->fileName(), QLatin1String(name));
    }
    // Next wraps around the list, to the rear again.
    m_session->next();
    QCOMPARE(m_session->lead()->fileName(), QStringLiteral("20240131_101500_B.MP4"));
    QCOMPARE(m_session->setSpeed(15.0), true);
    QCOMPARE(m_session->clock()->speed(), 15.0);
    m_session->stop();
    QCOMPARE(m_session->setSpeed(3.0), false);
    QCOMPARE(m_session->togglePlay(), false);
}

void tst_LuPlaybackSession::previousAndNextKeepTheLargeChannel_data()
{
    // Keys pressed in turn ('>' next, '<' previous) from the file first
    // played, and the large pane's file after each. Stamped files: a drive
    // of four moments of a three-channel camera (the fourth of front and
    // rear only) and a later drive of one moment. Files without a stamp:
    // two moments, each file a row of its own.
    QTest::addColumn<bool>("stamped");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("leads");
    QTest::newRow("front: both ways stay on the front")
        << true << "101600_A" << "<>>" << QStringList{"101500_A", "101600_A", "101700_A"};
    QTest::newRow("rear: both ways stay on the rear")
        << true << "101600_B" << "<>>" << QStringList{"101500_B", "101600_B", "101700_B"};
    QTest::newRow("interior: both ways stay on the interior")
        << true << "101600_C" << "><<" << QStringList{"101700_C", "101600_C", "101500_C"};
    QTest::newRow("a moment without that channel plays its front, the next has it again")
        << true << "101700_C" << ">><" << QStringList{"101800_A", "150000_C", "101800_A"};
    QTest::newRow("wrapping around the list keeps the channel")
        << true << "101500_B" << "<>" << QStringList{"150000_B", "101500_B"};
    QTest::newRow("no stamps: the rear by moment")
        << false << "T1_B" << ">>" << QStringList{"T2_B", "T1_B"};
    QTest::newRow("no stamps: the interior by moment")
        << false << "T2_C" << "<<" << QStringList{"T1_C", "T2_C"};
}

void tst_LuPlaybackSession::previousAndNextKeepTheLargeChannel()
{
    QFETCH(bool, stamped);
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QStringList, leads);
    QStringList names;
    if (stamped) {
        for (const char *stamp : {"20240131_101500", "20240131_101600", "20240131_101700", "20240131_150000"})
            for (const char *channel : {"A", "B", "C"})
                names << fileName(QLatin1String(stamp), QLatin1String(channel));
        names << fileName(QStringLiteral("20240131_101800"), QStringLiteral("A"))
              << fileName(QStringLiteral("20240131_101800"), QStringLiteral("B"));
    } else {
        names = QStringList{"T1_A.MP4", "T1_B.MP4", "T1_C.MP4", "T2_A.MP4", "T2_B.MP4", "T2_C.MP4"};
    }
    build(names);
    const auto name = [stamped](const QString &short_) {
        return stamped ? QStringLiteral("20240131_%1.MP4").arg(short_) : short_ + QStringLiteral(".MP4");
    };

    m_session->start(file(name(start)));
    for (int i = 0; i < keys.size(); ++i) {
        if (keys.at(i) == QLatin1Char('<'))
            m_session->previous();
        else
            m_session->next();
        QCOMPARE(m_session->lead()->fileName(), name(leads.at(i)));
        QCOMPARE(m_panes[0].path, file(name(leads.at(i)))->filePath());
        QCOMPARE(m_session->channelCount(), leads.at(i).startsWith(QLatin1String("101800")) ? 2 : 3);
    }
}

void tst_LuPlaybackSession::barSpansTheTripAndSeeksStayInside()
{
    QSignalSpy positions(m_session.get(), &LuPlaybackSession::positionChanged);
    m_session->start(file(QStringLiteral("20240131_101600_A.MP4")));
    report(7.6);
    QCOMPARE(m_session->length(), 180);
    QCOMPARE(m_session->tripSecond(), 67.6);
    QCOMPARE(positions.last().at(1).toInt(), 67);
    // Shift+Right and friends: from where it is, inside the trip.
    m_session->seekBy(5.0);
    QCOMPARE(m_panes[0].seeks.last(), 12.6);
    m_session->seekBy(-600.0);
    QCOMPARE(m_session->lead()->fileName(), QStringLiteral("20240131_101500_A.MP4"));
    QCOMPARE(m_panes[0].openedAt, 0.0);
    report(0.0);
    m_session->seekClamped(1e9);
    QCOMPARE(m_session->lead()->fileName(), QStringLiteral("20240131_101700_A.MP4"));
    QCOMPARE(m_panes[0].openedAt, 59.0);
    // While the handle is held, only the recording playing follows it.
    report(59.0);
    m_session->setScrubbing(true);
    m_session->scrubTo(10.0);
    QCOMPARE(m_session->lead()->fileName(), QStringLiteral("20240131_101700_A.MP4"));
    m_session->scrubTo(125.0);
    QCOMPARE(m_panes[0].seeks.last(), 5.0);
    // A lone file's bar is its own length.
    m_session->start(file(QStringLiteral("20240131_150000_A.MP4")));
    report(2.0, 42.0);
    QCOMPARE(m_session->length(), 42);
    QCOMPARE(m_session->tripSecond(), 2.0);
}

void tst_LuPlaybackSession::fileLeavingTheListStopsIt()
{
    m_session->start(file(QStringLiteral("20240131_101500_A.MP4")));
    m_session->forget(file(QStringLiteral("20240131_101700_A.MP4")));
    QCOMPARE(m_session->state(), LuPlaybackSession::State::Playing);
    // The rear file playing beside the lead leaves: the recording stops.
    m_session->forget(file(QStringLiteral("20240131_101500_B.MP4")));
    QCOMPARE(m_session->state(), LuPlaybackSession::State::Stopped);
    QCOMPARE(m_session->lastEnding(), LuPlaybackSession::Ending::UserStop);
    QCOMPARE(m_panes[0].closes, 1);
    QCOMPARE(m_panes[1].closes, 1);
}

QTEST_GUILESS_MAIN(tst_LuPlaybackSession)
#include "tst_LuPlaybackSession.moc"
