// The library view: drives by day with their zone, length and distance in
// the user's unit; the filters as the library is asked them; what a
// double-click plays, a drive from its start or a moment of it; and the
// rebuild it offers for a damaged library; the line that says a library
// is offline or read-only, over the lists it keeps.
#include "LuLibraryView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

class tst_LuLibraryView : public QObject
{
    Q_OBJECT

private slots:
    void drivesByDay();
    void filters();
    void doubleClickPlays();
    void damagedLibraryOffersRebuild();
    void noticeOverTheLists_data();
    void noticeOverTheLists();
    void archiveNotMountedIsSaid();
};

namespace {
qint64 local(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC).toSecsSinceEpoch();
}

QVector<LuCatalogQuery::Day> twoDays()
{
    LuCatalogQuery::Drive evening{7, QStringLiteral("Front"), true, local(2026, 3, 2, 17, 5), local(2026, 3, 2, 17, 40),
                                  3600, 35 * 60, 16093.44, 80, 2, true};
    LuCatalogQuery::Drive morning{5, QStringLiteral("Rear"), true, local(2026, 3, 2, 8, 0), local(2026, 3, 2, 8, 20),
                                  std::nullopt, 20 * 60, 5000, 60, 0, false};
    LuCatalogQuery::Drive older{3, QStringLiteral("Front"), true, local(2026, 3, 1, 9, 0), local(2026, 3, 1, 10, 30),
                                -5 * 3600, 90 * 60, 1000, 50, 0, false};
    return {{QDate(2026, 3, 2), {evening, morning}}, {QDate(2026, 3, 1), {older}}};
}

QTreeWidget *tree(LuLibraryView &view)
{
    return view.findChild<QTreeWidget *>();
}
}

void tst_LuLibraryView::drivesByDay()
{
    LuLibraryView view;
    view.showDays(twoDays());
    QTreeWidget *t = tree(view);
    QCOMPARE(t->topLevelItemCount(), 2);
    QCOMPARE(t->topLevelItem(0)->childCount(), 2);
    QTreeWidgetItem *evening = t->topLevelItem(0)->child(0);
    QCOMPARE(evening->text(0), QStringLiteral("17:05–17:40 UTC+1"));
    QCOMPARE(evening->text(1), QStringLiteral("35:00"));
    QVERIFY2(evening->text(2).startsWith(QStringLiteral("16.1")), qPrintable(evening->text(2)));
    QVERIFY(evening->text(4).contains(QStringLiteral("Front")));
    // No zone known: none made up.
    QCOMPARE(t->topLevelItem(0)->child(1)->text(0), QStringLiteral("08:00–08:20"));
    QCOMPARE(t->topLevelItem(1)->child(0)->text(0), QStringLiteral("09:00–10:30 UTC-5"));
    QCOMPARE(t->topLevelItem(1)->child(0)->text(1), QStringLiteral("1:30:00"));
    QCOMPARE(view.listedTrips(), (QVector<qint64>{7, 5, 3}));

    view.setMiles(true);
    view.showDays(twoDays());
    QVERIFY2(tree(view)->topLevelItem(0)->child(0)->text(2).startsWith(QStringLiteral("10.0")),
             qPrintable(tree(view)->topLevelItem(0)->child(0)->text(2)));
}

void tst_LuLibraryView::filters()
{
    LuLibraryView view;
    view.showDays(twoDays());
    QSignalSpy changed(&view, &LuLibraryView::filterChanged);
    LuCatalogQuery::Filter f = view.filter();
    QVERIFY(!f.fromLocal && !f.toLocal && f.camera.isEmpty() && f.eventKind.isEmpty() && !f.isProtected);

    const auto dates = view.findChildren<QDateEdit *>();
    QCOMPARE(dates.size(), 2);
    dates[0]->setDate(QDate(2026, 3, 2));
    dates[1]->setDate(QDate(2026, 3, 2));
    // The cameras are the library's own, offered once each.
    auto *camera = view.findChildren<QComboBox *>().at(0);
    QCOMPARE(camera->count(), 3);
    camera->setCurrentIndex(camera->findText(QStringLiteral("Rear")));
    auto *event = view.findChildren<QComboBox *>().at(1);
    event->setCurrentIndex(event->findData(QStringLiteral("impact")));
    view.findChild<QCheckBox *>()->setChecked(true);
    QVERIFY(changed.size() >= 3);

    f = view.filter();
    // A whole day by the recorder's clock: from its midnight to the next.
    QCOMPARE(*f.fromLocal, local(2026, 3, 2, 0, 0));
    QCOMPARE(*f.toLocal, local(2026, 3, 3, 0, 0));
    QCOMPARE(f.camera, QStringLiteral("Rear"));
    QCOMPARE(f.eventKind, QStringLiteral("impact"));
    QCOMPARE(f.isProtected, std::optional<bool>(true));

    // A new answer keeps the camera chosen.
    view.showDays(twoDays());
    QCOMPARE(camera->currentText(), QStringLiteral("Rear"));
}

void tst_LuLibraryView::doubleClickPlays()
{
    LuLibraryView view;
    view.showDays(twoDays());
    QSignalSpy play(&view, &LuLibraryView::playRequested);
    emit tree(view)->itemActivated(tree(view)->topLevelItem(0), 0); // a day plays nothing
    QVERIFY(play.isEmpty());
    emit tree(view)->itemActivated(tree(view)->topLevelItem(0)->child(1), 0);
    QCOMPARE(play.size(), 1);
    QCOMPARE(play.first().at(0).toLongLong(), qint64(5));
    QVERIFY(play.first().at(1).toString().isEmpty());

    LuCatalogQuery::Moment m;
    m.tripId = 7;
    m.file = QStringLiteral("Front/2026/03/02/2026_0302_171500_003A.MP4");
    m.second = 42.5;
    m.timeLocal = local(2026, 3, 2, 17, 15);
    m.utcOffset = 3600;
    m.distance = 12;
    view.showNear({m});
    QVERIFY(view.showingNear());
    // Drives answered late do not replace the moments.
    view.showDays(twoDays());
    QCOMPARE(tree(view)->topLevelItemCount(), 1);
    emit tree(view)->itemActivated(tree(view)->topLevelItem(0), 0);
    QCOMPARE(play.size(), 2);
    QCOMPARE(play.last().at(1).toString(), m.file);
    QCOMPARE(play.last().at(2).toDouble(), 42.5);

    QSignalSpy changed(&view, &LuLibraryView::filterChanged);
    QPushButton *back = nullptr;
    for (QPushButton *b : view.findChildren<QPushButton *>())
        if (!b->isHidden())
            back = b;
    QVERIFY(back);
    back->click();
    QVERIFY(!view.showingNear());
    QCOMPARE(changed.size(), 1);
}

void tst_LuLibraryView::damagedLibraryOffersRebuild()
{
    LuLibraryView view;
    view.show();
    QSignalSpy rebuild(&view, &LuLibraryView::rebuildRequested);
    view.showProblem(QStringLiteral("The library is damaged."), false);
    for (QPushButton *b : view.findChildren<QPushButton *>())
        QVERIFY(!b->isVisible());
    view.showProblem(QStringLiteral("The library is damaged."), true);
    QPushButton *offered = nullptr;
    for (QPushButton *b : view.findChildren<QPushButton *>())
        if (b->isVisible())
            offered = b;
    QVERIFY(offered);
    offered->click();
    QCOMPARE(rebuild.size(), 1);
    LuCatalogIndexer::Result done;
    done.ok = true;
    done.trips = 4;
    view.showIndexed(done);
    QVERIFY(!offered->isVisible());
}

// Each step as the library actions call the view: what the line says
// (o: offline, r: read-only on a server, f: a read-only file, -: nothing),
// whether a rebuild is offered, and the drives stay listed throughout.
void tst_LuLibraryView::noticeOverTheLists_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<bool>("rebuildOffered");
    QTest::newRow("reviewer") << QStringList{"readOnlyServer"} << "r" << false;
    QTest::newRow("read-only file") << QStringList{"readOnlyFile"} << "f" << false;
    QTest::newRow("reviewer of a damaged library") << QStringList{"readOnlyServer", "damaged"} << "rr" << false;
    QTest::newRow("offline and back") << QStringList{"offline", "online"} << "o-" << false;
    QTest::newRow("reviewer offline and back") << QStringList{"readOnlyServer", "offline", "online"} << "ror" << false;
    QTest::newRow("offline, then refused") << QStringList{"offline", "refused"} << "o-" << false;
    QTest::newRow("writer, damaged") << QStringList{"writable", "damaged"} << "--" << true;
    QTest::newRow("another library") << QStringList{"readOnlyServer", "offline", "startOver"} << "ro-" << false;
}

void tst_LuLibraryView::noticeOverTheLists()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, lines);
    QFETCH(bool, rebuildOffered);
    LuLibraryView view;
    view.show();
    view.showDays(twoDays());
    const QString reason = QStringLiteral("The connection to the library's server (service=office) was lost.");
    QString said;
    for (const QString &step : steps) {
        if (step == QLatin1String("readOnlyServer"))
            view.setReadOnly(true, true);
        else if (step == QLatin1String("readOnlyFile"))
            view.setReadOnly(true, false);
        else if (step == QLatin1String("writable"))
            view.setReadOnly(false, true);
        else if (step == QLatin1String("offline"))
            view.showOffline(reason);
        else if (step == QLatin1String("online"))
            view.showOnline();
        else if (step == QLatin1String("damaged"))
            view.showProblem(QStringLiteral("The library is damaged."), true);
        else if (step == QLatin1String("refused"))
            view.showProblem(QStringLiteral("The server refused the connection."), false);
        else if (step == QLatin1String("startOver"))
            view.startOver();
        const QString line = view.notice();
        if (line.isEmpty())
            said += QLatin1Char('-');
        else if (line.contains(reason))
            said += QLatin1Char('o');
        else if (line == LuLibraryView::tr("此账户只能查看办公室的资料库；导入需要导入员的账户。"))
            said += QLatin1Char('r');
        else if (line == LuLibraryView::tr("此资料库文件是只读的：只能查看，不能导入或整理。"))
            said += QLatin1Char('f');
        else
            said += QLatin1Char('?');
        // Nothing of another library stays; otherwise the list does.
        if (step == QLatin1String("startOver"))
            QCOMPARE(view.listedTrips(), QVector<qint64>());
        else
            QCOMPARE(view.listedTrips(), (QVector<qint64>{7, 5, 3}));
    }
    QCOMPARE(said, lines);
    bool offered = false;
    for (QPushButton *b : view.findChildren<QPushButton *>())
        offered = offered || b->isVisible();
    QCOMPARE(offered, rebuildOffered);
}

QTEST_MAIN(tst_LuLibraryView)
#include "tst_LuLibraryView.moc"

// An index that found none of the library's recordings under the archive
// folder (its share not mounted) is said in the user's language, naming the
// folder; the drives stay listed and nothing is offered to rebuild.
void tst_LuLibraryView::archiveNotMountedIsSaid()
{
    LuLibraryView view;
    view.show();
    view.showDays(twoDays());
    LuCatalogIndexer::Result refused;
    refused.archiveAbsent = true;
    refused.known = 3;
    refused.folder = QStringLiteral("/mnt/fleet");
    refused.error = QStringLiteral("None of the 3 recordings the library holds is under /mnt/fleet.");
    view.showIndexed(refused);
    QStringList said;
    for (QLabel *label : view.findChildren<QLabel *>())
        if (label->isVisible() && label->text().contains(QLatin1String("/mnt/fleet")))
            said << label->text();
    QCOMPARE(said, QStringList{LuLibraryView::tr("存档文件夹 %1 中没有资料库的任何录像（文件夹是空的，或磁盘、网络共享未挂载？）。"
                                                 "资料库保持原样。")
                                   .arg(QStringLiteral("/mnt/fleet"))});
    QCOMPARE(view.listedTrips(), (QVector<qint64>{7, 5, 3}));
    for (QPushButton *b : view.findChildren<QPushButton *>())
        QVERIFY(!b->isVisible());
}
