// The library view: drives by day with their times to the second and their
// zone, length and distance in the user's unit; cameras as they read; the
// filters as the library is asked them; the date calendars at the library's
// months; every column readable without scrolling in the picture area;
// what a double-click plays, a drive from its start or a moment of it; and
// the rebuild it offers for a damaged library; the line that says a library
// is offline or read-only, over the lists it keeps.
#include "LuArchiveLayout.h"
#include "LuLibraryView.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTreeWidget>
#include <QAction>
#include <QtTest>

class tst_LuLibraryView : public QObject
{
    Q_OBJECT

private slots:
    void drivesByDay();
    void driveTimes_data();
    void driveTimes();
    void cameraNames_data();
    void cameraNames();
    void fitsThePictureArea_data();
    void fitsThePictureArea();
    void calendarOpensAtTheLibrarysMonths_data();
    void calendarOpensAtTheLibrarysMonths();
    void filters();
    void doubleClickPlays();
    void nearInPages_data();
    void nearInPages();
    void photosUnderTheirDrive();
    void renameCameraOfARow();
    void damagedLibraryOffersRebuild();
    void noticeOverTheLists_data();
    void noticeOverTheLists();
    void archiveNotMountedIsSaid();

public slots:
    // Where the desktop would have opened a file.
    void opened(const QUrl &url) { m_opened << url; }

private:
    QList<QUrl> m_opened;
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

qint64 local(int y, int m, int d, int h, int min, int s)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC).toSecsSinceEpoch();
}

LuCatalogQuery::Drive drive(qint64 id, const QString &camera, qint64 start, qint64 end)
{
    LuCatalogQuery::Drive d;
    d.tripId = id;
    d.camera = camera;
    d.startLocal = start;
    d.endLocal = end;
    d.duration = double(end - start);
    return d;
}

// Where the filter's cameras offer `folder`.
int cameraEntry(LuLibraryView &view, const QString &folder)
{
    return view.findChildren<QComboBox *>().at(0)->findData(folder);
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
    QCOMPARE(evening->text(LuLibraryView::TimeColumn), QStringLiteral("17:05:00–17:40:00 UTC+1"));
    QCOMPARE(evening->text(LuLibraryView::LengthColumn), QStringLiteral("35:00"));
    QVERIFY2(evening->text(LuLibraryView::DistanceColumn).startsWith(QStringLiteral("16.1")),
             qPrintable(evening->text(LuLibraryView::DistanceColumn)));
    QCOMPARE(evening->text(LuLibraryView::CameraColumn), LuLibraryView::tr("%1 · 受保护").arg(QStringLiteral("Front")));
    QCOMPARE(evening->text(LuLibraryView::EventsColumn), LuLibraryView::tr("%n 个事件", nullptr, 2));
    // No zone known: none made up.
    QCOMPARE(t->topLevelItem(0)->child(1)->text(LuLibraryView::TimeColumn), QStringLiteral("08:00:00–08:20:00"));
    QCOMPARE(t->topLevelItem(0)->child(1)->text(LuLibraryView::CameraColumn), QStringLiteral("Rear"));
    QCOMPARE(t->topLevelItem(1)->child(0)->text(LuLibraryView::TimeColumn), QStringLiteral("09:00:00–10:30:00 UTC-5"));
    QCOMPARE(t->topLevelItem(1)->child(0)->text(LuLibraryView::LengthColumn), QStringLiteral("1:30:00"));
    QCOMPARE(view.listedTrips(), (QVector<qint64>{7, 5, 3}));

    view.setMiles(true);
    view.showDays(twoDays());
    QVERIFY2(tree(view)->topLevelItem(0)->child(0)->text(LuLibraryView::DistanceColumn).startsWith(QStringLiteral("10.0")),
             qPrintable(tree(view)->topLevelItem(0)->child(0)->text(LuLibraryView::DistanceColumn)));
}

// A drive as its row reads: to the second, so that a short drive does not
// read as starting and ending at once, with the recorder's zone.
void tst_LuLibraryView::driveTimes_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<QVariant>("offset");
    QTest::addColumn<bool>("dated");
    QTest::addColumn<QString>("shown");
    const qint64 start = local(2021, 6, 12, 18, 40, 5);
    QTest::newRow("within one minute") << start << local(2021, 6, 12, 18, 40, 50) << QVariant(3600) << true
                                       << "18:40:05–18:40:50 UTC+1";
    QTest::newRow("twelve minutes") << start << local(2021, 6, 12, 18, 52, 30) << QVariant(3600) << true
                                    << "18:40:05–18:52:30 UTC+1";
    QTest::newRow("zone of half an hour") << start << local(2021, 6, 12, 19, 0, 0) << QVariant(-(3 * 3600 + 1800))
                                          << true << "18:40:05–19:00:00 UTC-3:30";
    QTest::newRow("UTC itself") << start << local(2021, 6, 12, 19, 0, 0) << QVariant(0) << true
                                << "18:40:05–19:00:00 UTC";
    QTest::newRow("zone not known") << start << local(2021, 6, 12, 19, 0, 0) << QVariant() << true
                                    << "18:40:05–19:00:00";
    QTest::newRow("across midnight") << local(2021, 6, 12, 23, 59, 30) << local(2021, 6, 13, 0, 10, 2)
                                     << QVariant(9 * 3600) << true << "23:59:30–00:10:02 UTC+9";
    QTest::newRow("undated") << qint64(0) << qint64(0) << QVariant() << false << "–";
}

void tst_LuLibraryView::driveTimes()
{
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(QVariant, offset);
    QFETCH(bool, dated);
    QFETCH(QString, shown);
    LuCatalogQuery::Drive d = drive(1, QStringLiteral("Front"), start, end);
    d.dated = dated;
    if (offset.isValid())
        d.utcOffset = offset.toInt();
    LuLibraryView view;
    view.showDays({{dated ? QDate(2021, 6, 12) : QDate(), {d}}});
    QCOMPARE(tree(view)->topLevelItem(0)->child(0)->text(LuLibraryView::TimeColumn), shown);
}

// Cameras as their archive folders name them: a name given at the import
// as it is; a folder the import named after the form of the camera's file
// names in words; two such folders that would read alike by their names.
// The filter still asks for the folder.
void tst_LuLibraryView::cameraNames_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("shown");
    const auto keyOf = [](const char *fileName) { return LuArchiveLayout::cameraOf(QLatin1String(fileName)); };
    const QString key = keyOf("2024_0131_101502_001A.MP4");
    QTest::newRow("named at the import") << QStringList{QStringLiteral("Van")} << QStringList{QStringLiteral("Van")};
    QTest::newRow("named after its files' form")
        << QStringList{key} << QStringList{LuLibraryView::tr("相机（%1）").arg(QStringLiteral("MP4"))};
    QTest::newRow("a prefix before the stamp")
        << QStringList{keyOf("NO20240131-101502-000123F.MP4")}
        << QStringList{LuLibraryView::tr("相机（%1）").arg(QStringLiteral("NO…MP4"))};
    QTest::newRow("a short stamp")
        << QStringList{keyOf("FILE210611-123456F.MOV")}
        << QStringList{LuLibraryView::tr("相机（%1）").arg(QStringLiteral("FILE…MOV"))};
    QTest::newRow("names without a stamp")
        << QStringList{keyOf("movie.mp4")} << QStringList{LuLibraryView::tr("相机（%1，文件名无时间）").arg(QStringLiteral("MP4"))};
    QTest::newRow("beside a named one") << QStringList{QStringLiteral("Front"), key}
                                        << QStringList{QStringLiteral("Front"), LuLibraryView::tr("相机（%1）").arg(QStringLiteral("MP4"))};
    const QString other = keyOf("20240131_101502_A.MP4");
    QTest::newRow("two forms that read alike") << QStringList{key, other} << QStringList{key, other};
}

void tst_LuLibraryView::cameraNames()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, shown);
    QVERIFY(!folders.contains(QStringLiteral("camera")));
    QVector<LuCatalogQuery::Drive> drives;
    for (int i = 0; i < folders.size(); ++i)
        drives << drive(i + 1, folders[i], local(2024, 1, 31, 10, i, 0), local(2024, 1, 31, 10, i, 30));
    LuLibraryView view;
    view.showDays({{QDate(2024, 1, 31), drives}});
    auto *camera = view.findChildren<QComboBox *>().at(0);
    for (int i = 0; i < folders.size(); ++i) {
        QCOMPARE(tree(view)->topLevelItem(0)->child(i)->text(LuLibraryView::CameraColumn), shown[i]);
        const int entry = cameraEntry(view, folders[i]);
        QVERIFY(entry > 0);
        QCOMPARE(camera->itemText(entry), shown[i]);
        camera->setCurrentIndex(entry);
        QCOMPARE(view.filter().camera, folders[i]);
    }
}

// The view where the picture area puts it, on screens from a small laptop's
// up: every column in sight without scrolling sideways, and no text cut,
// for long but usual values (a camera named after its files, protected; a
// zone of half an hour; an hour's drive of a thousand kilometres; many
// events), and for the drives through a place.
void tst_LuLibraryView::fitsThePictureArea_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("near");
    // The window's width less the map's column beside the pictures.
    QTest::newRow("1366x768") << QSize(1366 - 422, 768 - 280) << false;
    QTest::newRow("1366x768, drives through here") << QSize(1366 - 422, 768 - 280) << true;
    QTest::newRow("1920x1080") << QSize(1920 - 422, 1080 - 340) << false;
}

void tst_LuLibraryView::fitsThePictureArea()
{
    QFETCH(QSize, size);
    QFETCH(bool, near);
    const QString folder = LuArchiveLayout::cameraOf(QStringLiteral("2024_0131_101502_001A.MP4"));
    LuCatalogQuery::Drive longest = drive(11, folder, local(2024, 1, 31, 22, 58, 7), local(2024, 2, 1, 23, 59, 59));
    longest.utcOffset = -(3 * 3600 + 1800);
    longest.distance = 1234567.0;
    longest.duration = 86399;
    longest.events = 128;
    longest.isProtected = true;
    LuCatalogQuery::Drive named = drive(12, QStringLiteral("Delivery van 2"), local(2024, 1, 31, 8, 0, 0),
                                        local(2024, 1, 31, 8, 45, 12));
    named.utcOffset = 5 * 3600 + 2700;
    named.distance = 48000;
    named.events = 3;
    QVector<LuCatalogQuery::Day> days;
    for (int d = 0; d < 40; ++d)
        days.append({QDate(2024, 1, 31).addDays(-d), {longest, named}});

    LuLibraryView view;
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The drives through a place may come before the drives of the
    // library: the columns are made for them.
    if (!near)
        view.showDays(days);
    else {
        QVector<LuCatalogQuery::Moment> moments;
        for (const LuCatalogQuery::Drive &d : {longest, named}) {
            LuCatalogQuery::Moment m;
            m.tripId = d.tripId;
            m.camera = d.camera;
            m.timeLocal = d.startLocal + 65;
            m.utcOffset = d.utcOffset;
            m.distance = 87.4;
            moments << m;
        }
        view.showNear(moments);
    }
    QTreeWidget *t = tree(view);
    QTRY_VERIFY(t->viewport()->width() > 0);
    QVERIFY2(t->header()->length() <= t->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(t->header()->length()).arg(t->viewport()->width())));
    QCOMPARE(t->horizontalScrollBar()->maximum(), 0);
    for (int c = 0; c < LuLibraryView::ColumnCount; ++c)
        QVERIFY(!t->isColumnHidden(c) && t->columnWidth(c) > 0);
    // Each text as wide as the tree would draw it whole, in its cell.
    QStyleOptionViewItem option;
    option.initFrom(t);
    option.font = t->font();
    option.features = QStyleOptionViewItem::HasDisplay;
    QAbstractItemModel *model = t->model();
    int checked = 0;
    const auto check = [&](const QModelIndex &index) {
        const QString text = index.data().toString();
        if (text.isEmpty())
            return;
        const int needed = t->itemDelegate()->sizeHint(option, index).width();
        QVERIFY2(needed <= t->visualRect(index).width(),
                 qPrintable(QStringLiteral("\"%1\" needs %2, has %3").arg(text).arg(needed).arg(t->visualRect(index).width())));
        ++checked;
    };
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex top = model->index(r, 0);
        if (model->rowCount(top) == 0)
            for (int c = 0; c < LuLibraryView::ColumnCount; ++c)
                check(model->index(r, c));
        for (int child = 0; child < std::min(model->rowCount(top), 4); ++child)
            for (int c = 0; c < LuLibraryView::ColumnCount; ++c)
                check(model->index(child, c, top));
    }
    QVERIFY(checked >= 6);
}

// The calendar of a date filter opens where the user will look: at the
// library's newest month while neither bound is set, at the other bound's
// month when one is, at its own date once set; today's month for an empty
// library. Opening it chooses nothing.
void tst_LuLibraryView::calendarOpensAtTheLibrarysMonths_data()
{
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("opened"); // 0: from, 1: to
    QTest::addColumn<QDate>("page");
    const QDate newest(2021, 6, 12);
    QTest::newRow("from, nothing set") << false << QDate() << QDate() << 0 << newest;
    QTest::newRow("to, nothing set") << false << QDate() << QDate() << 1 << newest;
    QTest::newRow("to, after from") << false << QDate(2020, 2, 3) << QDate() << 1 << QDate(2020, 2, 3);
    QTest::newRow("from, before to") << false << QDate() << QDate(2020, 11, 30) << 0 << QDate(2020, 11, 30);
    QTest::newRow("from, set") << false << QDate(2019, 4, 1) << QDate(2020, 11, 30) << 0 << QDate(2019, 4, 1);
    QTest::newRow("an empty library") << true << QDate() << QDate() << 0 << QDate::currentDate();
}

void tst_LuLibraryView::calendarOpensAtTheLibrarysMonths()
{
    QFETCH(bool, empty);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, opened);
    QFETCH(QDate, page);
    LuLibraryView view;
    view.resize(900, 500);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (!empty)
        view.showDays({{QDate(2021, 6, 12), {drive(2, QStringLiteral("Front"), local(2021, 6, 12, 18, 40, 5),
                                                  local(2021, 6, 12, 18, 52, 30))}},
                       {QDate(2019, 1, 2), {drive(1, QStringLiteral("Front"), local(2019, 1, 2, 8, 0, 0),
                                                 local(2019, 1, 2, 8, 30, 0))}}});
    const auto dates = view.findChildren<QDateEdit *>();
    if (from.isValid())
        dates[0]->setDate(from);
    if (to.isValid())
        dates[1]->setDate(to);
    const LuCatalogQuery::Filter before = view.filter();

    // Opened as the user opens it: a click on its arrow.
    QDateEdit *edit = dates[opened];
    QStyleOptionComboBox arrow;
    arrow.initFrom(edit);
    arrow.editable = true;
    arrow.subControls = QStyle::SC_All;
    const QRect at = edit->style()->subControlRect(QStyle::CC_ComboBox, &arrow, QStyle::SC_ComboBoxArrow, edit);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, at.center());
    QCalendarWidget *calendar = edit->calendarWidget();
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->yearShown(), page.year());
    QCOMPARE(calendar->monthShown(), page.month());
    QCOMPARE(view.filter().fromLocal, before.fromLocal);
    QCOMPARE(view.filter().toLocal, before.toLocal);
    calendar->window()->hide();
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
    camera->setCurrentIndex(cameraEntry(view, QStringLiteral("Rear")));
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

// The drives through a busy place come a page at a time: the view says how
// many of how many it shows, and Show more asks for the next ones.
void tst_LuLibraryView::nearInPages_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<qint64>("total"); // -1: not told
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("more");
    QTest::newRow("more than shown") << 2 << qint64(5) << QStringLiteral("显示 2 次行程，共 5 次经过此处") << true;
    QTest::newRow("a page of one") << 1 << qint64(2) << QStringLiteral("显示 1 次行程，共 2 次经过此处") << true;
    QTest::newRow("all of them") << 2 << qint64(2) << QStringLiteral("2 次行程经过此处") << false;
    QTest::newRow("not told") << 2 << qint64(-1) << QStringLiteral("2 次行程经过此处") << false;
    QTest::newRow("none") << 0 << qint64(0) << QStringLiteral("没有行程经过此处。") << false;
}

void tst_LuLibraryView::nearInPages()
{
    QFETCH(int, shown);
    QFETCH(qint64, total);
    QFETCH(QString, status);
    QFETCH(bool, more);
    LuLibraryView view;
    view.showDays(twoDays());
    QVector<LuCatalogQuery::Moment> moments;
    for (int i = 0; i < shown; ++i) {
        LuCatalogQuery::Moment m;
        m.tripId = 10 - i;
        m.timeLocal = local(2026, 3, 2, 17, 15 - i);
        m.distance = 12;
        moments << m;
    }
    view.showNear(moments, total);
    QCOMPARE(tree(view)->topLevelItemCount(), shown);
    QStringList texts;
    for (QLabel *label : view.findChildren<QLabel *>())
        texts << label->text();
    QVERIFY2(texts.contains(status), qPrintable(texts.join(QLatin1Char('|'))));
    QPushButton *showMore = view.findChild<QPushButton *>(QStringLiteral("libraryMore"));
    QVERIFY(showMore);
    QCOMPARE(!showMore->isHidden(), more);
    QSignalSpy asked(&view, &LuLibraryView::moreRequested);
    if (more) {
        showMore->click();
        QCOMPARE(asked.size(), 1);
    }
    // Back to the drives: nothing more to ask for there.
    for (QPushButton *b : view.findChildren<QPushButton *>())
        if (!b->isHidden() && b != showMore)
            b->click();
    QVERIFY(!view.showingNear());
    QVERIFY(showMore->isHidden());
}

// A drive's photos: counted on its row beside its events, listed under it
// (closed until asked for) with their times, and opened by the desktop, not
// played.
void tst_LuLibraryView::photosUnderTheirDrive()
{
    QVector<LuCatalogQuery::Day> days = twoDays();
    LuCatalogQuery::Drive &evening = days[0].drives[0];
    evening.photos = {{QStringLiteral("/archive/Front/2026/03/02/2026_0302_171005_0001.JPG"), local(2026, 3, 2, 17, 10, 5)},
                      {QStringLiteral("/archive/Front/2026/03/02/PHOTO.JPG"), std::nullopt}};
    LuLibraryView view;
    view.showDays(days);
    QTreeWidgetItem *row = tree(view)->topLevelItem(0)->child(0);
    QCOMPARE(row->text(LuLibraryView::EventsColumn),
             QCoreApplication::translate("LuLibraryView", "%n 个事件", nullptr, 2) + QStringLiteral(" · ") +
                 QCoreApplication::translate("LuLibraryView", "%n 张照片", nullptr, 2));
    QVERIFY(row->text(LuLibraryView::EventsColumn).contains(QLatin1Char('2')));
    QCOMPARE(tree(view)->topLevelItem(0)->child(1)->text(LuLibraryView::EventsColumn), QString());
    QCOMPARE(row->childCount(), 2);
    QVERIFY(!row->isExpanded());
    QCOMPARE(row->child(0)->text(LuLibraryView::TimeColumn), QStringLiteral("17:10:05"));
    QCOMPARE(row->child(0)->text(LuLibraryView::CameraColumn), QStringLiteral("2026_0302_171005_0001.JPG"));
    QCOMPARE(row->child(1)->text(LuLibraryView::TimeColumn), QStringLiteral("–"));
    QCOMPARE(view.listedTrips(), (QVector<qint64>{7, 5, 3}));

    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "opened");
    QSignalSpy play(&view, &LuLibraryView::playRequested);
    emit tree(view)->itemActivated(row->child(1), 0);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QVERIFY(play.isEmpty());
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(evening.photos.at(1).path)});
    emit tree(view)->itemActivated(row, 0);
    QCOMPARE(play.size(), 1);
}

// "Rename camera folder…" in a row's context menu: the camera of the drive
// (or of the drive a photo is under, or of a moment), never of a day, and
// never on a library this account may only read.
void tst_LuLibraryView::renameCameraOfARow()
{
    QVector<LuCatalogQuery::Day> days = twoDays();
    days[0].drives[0].photos = {{QStringLiteral("/archive/Front/2026/03/02/PHOTO.JPG"), std::nullopt}};
    LuLibraryView view;
    view.showDays(days);
    auto *rename = tree(view)->findChild<QAction *>(QStringLiteral("action_renameCamera"));
    QVERIFY(rename && tree(view)->actions().contains(rename));
    QCOMPARE(tree(view)->contextMenuPolicy(), Qt::ActionsContextMenu);
    QSignalSpy asked(&view, &LuLibraryView::renameCameraRequested);
    tree(view)->setCurrentItem(tree(view)->topLevelItem(0));
    QVERIFY(!rename->isEnabled());
    tree(view)->setCurrentItem(tree(view)->topLevelItem(0)->child(1));
    QVERIFY(rename->isEnabled());
    rename->trigger();
    tree(view)->setCurrentItem(tree(view)->topLevelItem(0)->child(0)->child(0));
    rename->trigger();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(0).at(0).toString(), QStringLiteral("Rear"));
    QCOMPARE(asked.at(1).at(0).toString(), QStringLiteral("Front"));

    view.setReadOnly(true, true);
    QVERIFY(!rename->isEnabled());
    rename->trigger();
    QCOMPARE(asked.size(), 2);
    view.setReadOnly(false, false);
    QVERIFY(rename->isEnabled());

    LuCatalogQuery::Moment m;
    m.tripId = 9;
    m.camera = QStringLiteral("Van");
    view.showNear({m});
    tree(view)->setCurrentItem(tree(view)->topLevelItem(0));
    rename->trigger();
    QCOMPARE(asked.size(), 3);
    QCOMPARE(asked.at(2).at(0).toString(), QStringLiteral("Van"));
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
