/*
 * Exercises HWDeviceTreeView with real widgets: rows built from flat file lists or grouped trips,
 * lists long enough to go into the model in slices between other events, in-place updates that
 * keep the scroll position, keeping the playing row in view, the delete hit area, double clicks,
 * painting, and the per-file track markers filled in the background and cached between starts.
 * Files are LuFileInfoModel objects whose paths lie in a temporary directory; most are never
 * written, so they count as gone. files() keeps every model alive in m_owned for the whole run,
 * because the view's rows hold only pointers to them. Most tests show the view and wait for
 * exposure before checking geometry or pixels.
 */
#include "DraveloResources.h"
#include "HWDeviceTreeView.h"
#include "HWTreeItemDelegate.h"
#include "LuFileInfoModel.h"
#include "LuPrintSink.h"
#include "LuTrackProbe.h"
#include "LuTrackStatusBoard.h"
#include "QuietLog.h"
#include "RecordingFixture.h"

#include <QScrollBar>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

class tst_HWDeviceTreeView : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Owns every model files() creates until the test object is destroyed; views hold raw
    // pointers, so these must outlive each view.
    std::vector<std::unique_ptr<LuFileInfoModel>> m_owned;

    // Names are prefix_NNN.mp4 with three padded digits, e.g. files(2, "two") gives two_000.mp4
    // and two_001.mp4; nothing is written to disk.
    QList<LuFileInfoModel *> files(int count, const QString &prefix = QStringLiteral("file"))
    {
        QList<LuFileInfoModel *> list;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("%1_%2.mp4").arg(prefix).arg(i, 3, 10, QLatin1Char('0'));
            m_owned.emplace_back(new LuFileInfoModel(name, m_dir.filePath(name)));
            list << m_owned.back().get();
        }
        return list;
    }

    static LuFileInfoModel *rowModel(HWDeviceTreeView &view, int row)
    {
        // An index past the last row yields an empty QVariant, whose value<LuFileInfoModel *>() is
        // a null pointer.
        return view.itemModel()->index(row, 0).data(HWDeviceTreeView::FileModelRole).value<LuFileInfoModel *>();
    }

    static QPoint rowPoint(HWDeviceTreeView &view, int row, int x)
    {
        const QRect r = view.visualRect(view.itemModel()->index(row, 0));
        // 20 pixels below the row's top lands inside a 44-pixel row; the caller picks x to hit or
        // miss the delete area.
        return QPoint(x, r.top() + 20);
    }

private slots:
    // Runs once before all tests; resources are set up here so every view can paint.
    void initTestCase()
    {
        LuPrintSink::setTarget(LuPrintSink::Drop);
        QuietLog::install();
        initDraveloResources();
    }

    void rowsFollowTheList()
    {
        HWDeviceTreeView view;
        // An empty list gives no rows.
        view.setFileModels({});
        QCOMPARE(view.itemModel()->rowCount(), 0);

        const QList<LuFileInfoModel *> five = files(5, QStringLiteral("five"));
        view.setFileModels(five);
        QCOMPARE(view.itemModel()->rowCount(), 5);
        // Each model learns its own row in the view through listIndex.
        QCOMPARE(five.at(3)->listIndex().row(), 3);

        const QList<LuFileInfoModel *> two = files(2, QStringLiteral("two"));
        // A new list replaces the old one whole rather than appending: 5 rows become 2.
        view.setFileModels(two);
        QCOMPARE(view.itemModel()->rowCount(), 2);
        QCOMPARE(rowModel(view, 0), two.at(0));
        QCOMPARE(rowModel(view, 1), two.at(1));
        // The path first, then what is known of the track.
        QVERIFY(view.itemModel()->item(1)->toolTip().startsWith(two.at(1)->filePath() + QLatin1Char('\n')));
        // The item carries no display text of its own.
        QCOMPARE(view.itemModel()->item(0)->text(), QString());
    }

    void aLongListShowsAtOnceAndItsMarkersFollow()
    {
        // Files that are gone are known at once; past the first screenful
        // of rows they are marked a slice at a time after the list shows
        // (itself a slice of rows at a time).
        HWDeviceTreeView view;
        const QList<LuFileInfoModel *> many = files(1000, QStringLiteral("many"));
        view.setFileModels(many);
        // Reads the status the view keeps for a row in TrackStatusRole.
        const auto state = [&](int row) {
            return view.itemModel()->index(row, 0).data(HWDeviceTreeView::TrackStatusRole).value<LuTrackStatus>().state;
        };
        // Right after the call only part of the 1000 rows need be in, but more than 450; row 0 is
        // already Unreadable since its file is missing, while row 450 is still Pending.
        QVERIFY(view.itemModel()->rowCount() > 450);
        QCOMPARE(int(state(0)), int(LuTrackStatus::Unreadable));
        QCOMPARE(int(state(450)), int(LuTrackStatus::Pending));
        // QTRY_COMPARE keeps processing events until the value matches or it times out, which lets
        // the remaining slices run.
        QTRY_COMPARE(view.itemModel()->rowCount(), 1000);
        QTRY_COMPARE(int(state(999)), int(LuTrackStatus::Unreadable));
        for (int row = 0; row < 1000; ++row)
            QCOMPARE(int(state(row)), int(LuTrackStatus::Unreadable));
        // A rebuild in the middle starts the slices over for the new rows.
        view.setFileModels(many.mid(0, 900));
        // Replaces a list still going in; the new list is many[100..999], so its row 899 holds
        // many[999].
        view.setFileModels(many.mid(100));
        QTRY_COMPARE(int(state(899)), int(LuTrackStatus::Unreadable));
        QCOMPARE(rowModel(view, 899), many.at(999));
    }

    // Thousands of rows go into the model a slice at a time: what is queued
    // meanwhile runs before the last slice, and the list ends whole, in
    // order; a list given meanwhile replaces the one going in.
    void aLongListGoesInBetweenOtherEvents()
    {
        HWDeviceTreeView view;
        view.resize(300, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVector<HWDeviceTreeView::TripRow> rows;
        QList<LuFileInfoModel *> all;
        // 1500 trips of two files each, 3000 files in all, collected in order in all.
        for (int t = 0; t < 1500; ++t) {
            HWDeviceTreeView::TripRow row;
            row.trip = t;
            row.key = QStringLiteral("cam@%1").arg(t);
            row.title = QStringLiteral("trip %1").arg(t);
            row.files = files(2, QStringLiteral("slice%1_").arg(t));
            all += row.files;
            rows << row;
        }
        // The spy exists before setTripRows so the rowsShown emitted at the end is not missed.
        QSignalSpy shown(&view, &HWDeviceTreeView::rowsShown);
        view.setTripRows(rows);
        QVERIFY(view.rowsPending());
        bool ranBetween = false;
        // Queued, this lambda runs on a later pass of the event loop; it records that the model
        // was still incomplete then, showing the insertion yields to other events.
        QMetaObject::invokeMethod(
            &view, [&] { ranBetween = view.rowsPending() && view.itemModel()->rowCount() < rows.size(); }, Qt::QueuedConnection);
        // A trip described again before its row is in goes in with its new
        // texts.
        HWDeviceTreeView::TripRow later = rows.last();
        later.title = QStringLiteral("trip last (UTC+2)");
        // The last trip is not yet in the model when its update arrives.
        view.updateTripRow(later);
        QVERIFY(shown.wait(30000));
        QVERIFY(ranBetween);
        QCOMPARE(view.itemModel()->rowCount(), rows.size());
        // Steps of 97 sample rows 0, 97, … 1455 across the whole list.
        for (int t = 0; t < rows.size(); t += 97) {
            const QModelIndex trip = view.itemModel()->index(t, 0);
            QCOMPARE(trip.data(HWDeviceTreeView::TripKeyRole).toString(), rows.at(t).key);
            QCOMPARE(view.itemModel()->rowCount(trip), 2);
            QCOMPARE(view.itemModel()->index(1, 0, trip).data(HWDeviceTreeView::FileModelRole).value<LuFileInfoModel *>(),
                     rows.at(t).files.at(1));
            // Each file's listIndex must point at its child row under its trip.
            QCOMPARE(rows.at(t).files.at(1)->listIndex(), QPersistentModelIndex(view.itemModel()->index(1, 0, trip)));
        }
        QCOMPARE(view.itemModel()->index(rows.size() - 1, 0).data(HWDeviceTreeView::TripTitleRole).toString(),
                 QStringLiteral("trip last (UTC+2)"));
        // The last file of all belongs to the last trip, row 1499.
        QCOMPARE(view.indexOfFile(all.last()).parent().row(), rows.size() - 1);

        // Rows given while a list still goes in replace it whole.
        view.setTripRows(rows.mid(1));
        QVERIFY(view.rowsPending());
        // Three rows replace the pending list and are in at once; the processEvents below shows no
        // slice of the old list adds rows later.
        view.setTripRows(rows.mid(0, 3));
        QVERIFY(!view.rowsPending());
        QCOMPARE(view.itemModel()->rowCount(), 3);
        QCoreApplication::processEvents();
        QCOMPARE(view.itemModel()->rowCount(), 3);
    }

    void rowsAre44PixelsHigh()
    {
        HWDeviceTreeView view;
        view.resize(300, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setFileModels(files(3));
        // With row 2's top at 88 = 2 × 44, rows are stacked with no gap, the first starting at 0.
        QCOMPARE(view.visualRect(view.itemModel()->index(1, 0)).height(), 44);
        QCOMPARE(view.visualRect(view.itemModel()->index(2, 0)).top(), 88);
    }

    void scrollsToThePlayingRow()
    {
        HWDeviceTreeView view;
        // Only about four 44-pixel rows fit in 200 pixels, so row 39 is visible only if
        // setFileModels scrolled to it.
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QList<LuFileInfoModel *> list = files(50, QStringLiteral("long"));
        list.at(39)->setPlayingMark(true);
        view.setFileModels(list);
        const QRect row = view.visualRect(view.itemModel()->index(39, 0));
        QVERIFY2(view.viewport()->rect().contains(row), "row 40 is not visible");
    }

    // The same trips again (a length measured, a zone found): their texts
    // change in place and nothing moves under the pointer; trips grouped
    // anew keep the row that was at the top there.
    void tripRowsUpdateInPlace()
    {
        HWDeviceTreeView view;
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVector<HWDeviceTreeView::TripRow> rows;
        for (int t = 0; t < 20; ++t) {
            HWDeviceTreeView::TripRow row;
            row.trip = t;
            row.key = QStringLiteral("cam@%1").arg(t);
            row.title = QStringLiteral("trip %1").arg(t);
            row.files = files(3, QStringLiteral("trip%1").arg(t));
            rows << row;
        }
        view.setTripRows(rows);
        const QModelIndex sixth = view.itemModel()->index(5, 0);
        view.scrollTo(sixth, QAbstractItemView::PositionAtTop);
        // Confirms the sixth trip really sits at the top before the update.
        QCOMPARE(view.indexAt(QPoint(1, 1)), sixth);
        const QRect before = view.visualRect(sixth);
        QStandardItem *item = view.itemModel()->item(5);
        // Counts model resets to tell an in-place update from a rebuild.
        QSignalSpy resets(view.itemModel(), &QAbstractItemModel::modelReset);

        rows[5].title = QStringLiteral("trip 5 (UTC+1)");
        rows[5].detail = QStringLiteral("0:30 · 1.2 km");
        // Same keys and files with new texts only: no reset, the same QStandardItem, the same
        // rectangle.
        view.setTripRows(rows);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(view.itemModel()->item(5), item);
        QCOMPARE(view.visualRect(view.itemModel()->index(5, 0)), before);
        QCOMPARE(item->data(HWDeviceTreeView::TripTitleRole).toString(), QStringLiteral("trip 5 (UTC+1)"));
        QCOMPARE(item->data(HWDeviceTreeView::TripDetailRole).toString(), QStringLiteral("0:30 · 1.2 km"));

        // Two trips joined into one: the list is built anew, the sixth
        // trip still at the top.
        rows[0].files += rows[1].files;
        // Trip 1's files go to trip 0 and trips are renumbered: 19 trips in a new grouping, which
        // rebuilds the model once.
        rows.remove(1);
        for (int t = 0; t < rows.size(); ++t)
            rows[t].trip = t;
        view.setTripRows(rows);
        QCOMPARE(resets.count(), 1);
        // cam@5 now sits at index 4, yet it is still the row under the top-left corner.
        QCOMPARE(view.indexAt(QPoint(1, 1)).data(HWDeviceTreeView::TripKeyRole).toString(), QStringLiteral("cam@5"));
    }

    // As a trip plays on, the rows of the recording playing stay in view.
    void aTripPlayingOnKeepsItsRowsInView()
    {
        HWDeviceTreeView view;
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        HWDeviceTreeView::TripRow row;
        row.trip = 0;
        row.key = QStringLiteral("cam@0");
        row.title = QStringLiteral("trip");
        row.files = files(12, QStringLiteral("ongoing"));
        row.files.first()->setPlayingMark(true);
        // One trip with twelve files: with the trip row, 13 rows of 44 pixels, more than 200
        // pixels can show.
        view.setTripRows({row});
        // A trip holding the playing file is expanded, so its file rows are visible.
        QVERIFY(view.isExpanded(view.itemModel()->index(0, 0)));
        for (int playing = 1; playing < row.files.size(); ++playing) {
            row.files.at(playing - 1)->setPlayingMark(false);
            row.files.at(playing)->setPlayingMark(true);
            // Called after each move of the playing mark; the view then has to scroll the new row
            // into view.
            view.refreshPlaying();
            const QRect shown = view.visualRect(view.itemModel()->index(playing, 0, view.itemModel()->index(0, 0)));
            // On failure the message gives the row, its rectangle, the viewport size and the
            // scroll value.
            QVERIFY2(view.viewport()->rect().contains(shown),
                     qPrintable(QStringLiteral("%1: %2,%3 %4x%5 in %6x%7, scrolled %8").arg(playing).arg(shown.x()).arg(shown.y())
                                    .arg(shown.width()).arg(shown.height()).arg(view.viewport()->width())
                                    .arg(view.viewport()->height()).arg(view.verticalScrollBar()->value())));
        }
    }

    void deleteButtonAndSelection()
    {
        HWDeviceTreeView view;
        view.resize(300, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setFileModels(files(3, QStringLiteral("press")));
        QSignalSpy deletes(&view, &HWDeviceTreeView::willDeleteFileSignal);
        // The hit area is measured from the widget's width, not the viewport's.
        const int w = view.width();

        // Inside the hit area (W-38 .. W-9): a press and a release delete row 2.
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, rowPoint(view, 1, w - 30));
        // The press alone deletes nothing; the signal comes on the release.
        QCOMPARE(deletes.count(), 0);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, rowPoint(view, 1, w - 30));
        QCOMPARE(deletes.count(), 1);
        QCOMPARE(deletes.at(0).at(0).value<QModelIndex>().row(), 1);
        // A press in the hit area does not select the row.
        QVERIFY(view.selectionModel()->selectedIndexes().isEmpty());

        // Left of the hit area, on the drawn button: an ordinary row press.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rowPoint(view, 2, w - 45));
        QCOMPARE(deletes.count(), 1);
        QCOMPARE(view.selectionModel()->selectedIndexes().size(), 1);
        QCOMPARE(view.selectionModel()->selectedIndexes().at(0).row(), 2);

        // Below the last row: the selection goes.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(50, 44 * 3 + 30));
        QVERIFY(view.selectionModel()->selectedIndexes().isEmpty());
        QCOMPARE(deletes.count(), 1);
    }

    void doubleClickReachesTheView()
    {
        HWDeviceTreeView view;
        view.resize(300, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setFileModels(files(2, QStringLiteral("dbl")));
        QSignalSpy doubles(&view, &QAbstractItemView::doubleClicked);
        // A real double click: press, release, then the second press as a double click.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rowPoint(view, 1, 60));
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, rowPoint(view, 1, 60));
        // Exactly one signal, for row 1, from the whole click and double-click sequence.
        QCOMPARE(doubles.count(), 1);
        QCOMPARE(doubles.at(0).at(0).value<QModelIndex>().row(), 1);
    }

    void paintsPlayingRowsBlueWithTheirIcon()
    {
        HWDeviceTreeView view;
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QList<LuFileInfoModel *> list = files(2, QStringLiteral("paint"));
        list.at(1)->setPlayingMark(true);
        view.setFileModels(list);
        const QImage image = view.viewport()->grab().toImage();
        // Counts pixels in the inclusive rectangle that are strongly blue, low in red and fairly
        // green.
        const auto bluePixels = [&](const QRect &area) {
            int n = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.blue() > 200 && c.red() < 120 && c.green() > 120)
                        ++n;
                }
            return n;
        };
        QCOMPARE(bluePixels(QRect(0, 0, 20, 44)), 0);        // no icon on the idle row
        // Row 1 spans y 44 to 87; the icon area starts 13 pixels down at the left edge.
        QVERIFY(bluePixels(QRect(0, 44 + 13, 14, 18)) > 20);  // the play icon
        QCOMPARE(bluePixels(QRect(21, 0, 200, 44)), 0);       // idle text is grey
        QVERIFY(bluePixels(QRect(21, 44, 200, 44)) > 20);     // playing text is blue
    }

    // Each row's marker and tool tip through the real list: filled in the
    // background, painted by the delegate, and known at once from the cache
    // on the next start.
    void trackMarkers_data()
    {
        using namespace Fixture;
        QTest::addColumn<QByteArray>("bytes"); // empty: no such file
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QColor>("colour");
        // A readable recording: its tool tip gives the point count, stream and time span.
        QTest::newRow("track") << gps0Recording(drive(3)).bytes() << int(LuTrackStatus::Track)
                               << QStringLiteral("3 个点 (gps0)，2021-06-11 12:00:00 – 2021-06-11 12:00:02")
                               << QColor(76, 195, 106);
        QTest::newRow("no track") << ftyp() + box("mdat", QByteArray(64, 'v')) + box("moov", mvhd())
                                  << int(LuTrackStatus::NoTrack) << QStringLiteral("没有轨迹") << QColor(107, 112, 117);
        QTest::newRow("damaged: cut before its index")
            << ftyp() + box("mdat", QByteArray(64, 'v'), 100000) << int(LuTrackStatus::Unreadable)
            << QStringLiteral("文件已损坏") << QColor(231, 44, 44);
        QTest::newRow("unplayable: not a video") << QByteArray("shopping list: milk, eggs\n")
                                                 << int(LuTrackStatus::Unreadable) << QStringLiteral("不是视频文件")
                                                 << QColor(231, 44, 44);
        QTest::newRow("gone") << QByteArray() << int(LuTrackStatus::Unreadable) << QStringLiteral("文件不存在")
                              << QColor(231, 44, 44);
    }

    void trackMarkers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, state);
        QFETCH(QString, toolTip);
        QFETCH(QColor, colour);
        // The file name comes from the data tag up to any ':' with spaces made '_', e.g. "damaged:
        // cut before its index" gives damaged.MP4 and "no track" gives no_track.MP4.
        const QString name = QStringLiteral("%1.MP4").arg(QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(':'), 0, 0).replace(QLatin1Char(' '), QLatin1Char('_')));
        const QString path = m_dir.filePath(name);
        // Empty bytes mean no file is written, which is the gone case.
        if (!bytes.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        }
        LuFileInfoModel file(name, path);
        const auto statusOf = [](HWDeviceTreeView &view) {
            return view.itemModel()->index(0, 0).data(HWDeviceTreeView::TrackStatusRole).value<LuTrackStatus>();
        };
        {
            // This view is destroyed at the end of the block, so the one below starts fresh.
            HWDeviceTreeView view;
            view.resize(300, 100);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            view.setFileModels({&file});
            // The status is filled in the background, so the test waits for it.
            QTRY_COMPARE(int(statusOf(view).state), state);
            const QString tip = view.itemModel()->index(0, 0).data(Qt::ToolTipRole).toString();
            QVERIFY2(tip.startsWith(path + QLatin1Char('\n')) && tip.contains(toolTip), qPrintable(tip));
            // Row 0's marker rectangle; the pixel at its centre must be exactly the row's colour.
            const QRect marker = HWTreeItemDelegate::trackMarkerRect(view.viewport()->width(), 0);
            QTRY_COMPARE(view.viewport()->grab().toImage().pixelColor(marker.center()), colour);
        }
        // The next start: a read track (or none) is known without reading
        // the recording again, the others are checked again.
        HWDeviceTreeView again;
        again.setFileModels({&file});
        // Only Track and NoTrack leave a status file beside the track path; unreadable outcomes
        // are not cached.
        const bool cached = state == LuTrackStatus::Track || state == LuTrackStatus::NoTrack;
        QCOMPARE(QFileInfo::exists(LuTrackProbe::statusPath(file.trackPath())), cached);
        // A missing file is skipped here; the damaged and non-video files show Pending because
        // they are read again.
        if (cached || !bytes.isEmpty())
            QCOMPARE(int(statusOf(again).state), cached ? state : int(LuTrackStatus::Pending));
    }

    void pendingRowsShowNoMarker()
    {
        HWDeviceTreeView view;
        view.resize(300, 100);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QString path = m_dir.filePath(QStringLiteral("slow.MP4"));
        // A real two-point recording, so its status is known only after it is read.
        QVERIFY(Fixture::gps0Recording(Fixture::drive(2)).write(path));
        LuFileInfoModel file(QStringLiteral("slow.MP4"), path);
        view.setFileModels({&file});
        // Checked right after setFileModels without processing events, so reading has not finished
        // yet.
        QCOMPARE(int(view.itemModel()->index(0, 0).data(HWDeviceTreeView::TrackStatusRole).value<LuTrackStatus>().state),
                 int(LuTrackStatus::Pending));
        QVERIFY(view.itemModel()->index(0, 0).data(Qt::ToolTipRole).toString().endsWith(QStringLiteral("正在读取轨迹…")));
    }
};

// Builds a full QApplication, since the tests show and paint widgets.
QTEST_MAIN(tst_HWDeviceTreeView)
#include "tst_HWDeviceTreeView.moc"
