// The picture a user draws on while hiding bystanders: boxes drawn, taken,
// moved and resized with the mouse land on the source picture's pixels
// whatever the pane's size and its black bars; the preview hides what the
// video will hide; the bars under the position bar sit where their frames are.
#include "LuPictureMapping.h"
#include "LuRedactionCanvas.h"
#include "LuRegionTimeline.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A picture with fine detail everywhere, so that hiding shows.
QImage checkerboard(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, ((x / 4 + y / 4) % 2) ? 0xffffffu : 0xff000000u);
    return image;
}

// How much neighbouring pixels differ inside `rect` of `image`.
double detail(const QImage &image, const QRect &rect)
{
    double sum = 0;
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x < rect.right(); ++x) {
            sum += std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x + 1, y)));
            ++n;
        }
    return n ? sum / n : 0;
}

// The mean length of the runs of one colour along the rows of `rect`:
// the picture's own squares, or the larger cells that hide them.
double meanRun(const QImage &image, const QRect &rect)
{
    int runs = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        ++runs;
        for (int x = rect.left() + 1; x <= rect.right(); ++x)
            if (image.pixel(x, y) != image.pixel(x - 1, y))
                ++runs;
    }
    return double(rect.width() * rect.height()) / runs;
}
}

class tst_LuRedactionCanvas : public QObject
{
    Q_OBJECT

private slots:
    void mapsWidgetToSource_data()
    {
        QTest::addColumn<QSize>("widget");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QRectF>("picture");
        QTest::addColumn<QRectF>("drawn");
        QTest::addColumn<QRect>("pixels");
        // 1920x1080 in 800x600: scale 800/1920, bars of 75 above and below.
        QTest::newRow("letterboxed") << QSize(800, 600) << QSize(1920, 1080) << true << QRectF(0, 75, 800, 450)
                                     << QRectF(100, 175, 200, 50) << QRect(240, 240, 480, 120);
        // 1280x720 in 1000x400: scale 400/720, bars left and right.
        QTest::newRow("pillarboxed") << QSize(1000, 400) << QSize(1280, 720) << true
                                     << QRectF(144.4444, 0, 711.1111, 400) << QRectF(144.4444, 0, 100, 100)
                                     << QRect(0, 0, 180, 180);
        QTest::newRow("stretched") << QSize(800, 600) << QSize(1920, 1080) << false << QRectF(0, 0, 800, 600)
                                   << QRectF(400, 300, 400, 300) << QRect(960, 540, 960, 540);
        // A box dragged past the picture into the black bar ends at its edge.
        QTest::newRow("into the bar") << QSize(800, 600) << QSize(1920, 1080) << true << QRectF(0, 75, 800, 450)
                                      << QRectF(700, 400, 150, 150) << QRect(1680, 780, 240, 300);
        QTest::newRow("only the bar") << QSize(800, 600) << QSize(1920, 1080) << true << QRectF(0, 75, 800, 450)
                                      << QRectF(10, 10, 50, 50) << QRect();
    }

    void mapsWidgetToSource()
    {
        QFETCH(QSize, widget);
        QFETCH(QSize, source);
        QFETCH(bool, keep);
        QFETCH(QRectF, picture);
        QFETCH(QRectF, drawn);
        QFETCH(QRect, pixels);
        const LuPictureMapping map(widget, source, keep);
        QVERIFY(std::abs(map.pictureRect().left() - picture.left()) < 0.01);
        QVERIFY(std::abs(map.pictureRect().top() - picture.top()) < 0.01);
        QVERIFY(std::abs(map.pictureRect().width() - picture.width()) < 0.01);
        QVERIFY(std::abs(map.pictureRect().height() - picture.height()) < 0.01);
        QCOMPARE(map.toSource(drawn), pixels);
        if (!pixels.isEmpty()) {
            // And back: the box shown covers what was drawn on the picture.
            const QRectF shown = map.toWidget(QRectF(pixels));
            QVERIFY(shown.adjusted(-0.01, -0.01, 0.01, 0.01).contains(drawn.intersected(picture)));
        }
    }

    void drawsABoxWithTheMouseOnALetterboxedPicture()
    {
        LuRedactionCanvas canvas;
        canvas.resize(800, 600);
        canvas.setPicture(checkerboard(QSize(1920, 1080)));
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        QSignalSpy drawn(&canvas, &LuRedactionCanvas::boxDrawn);
        QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(100, 176));
        QTest::mouseMove(&canvas, QPoint(200, 200));
        QTest::mouseMove(&canvas, QPoint(300, 226));
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(300, 226));
        QCOMPARE(drawn.count(), 1);
        // (100, 176) is (240, 242.4) of the picture, (300, 226) is (720,
        // 362.4): the pixels touched, from 240 to 719 and from 242 to 362.
        QCOMPARE(drawn.at(0).at(0).toRect(), QRect(240, 242, 480, 121));

        // A click is no box.
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(400, 300));
        QCOMPARE(drawn.count(), 1);
    }

    void takesMovesAndResizesBoxes()
    {
        LuRedactionCanvas canvas;
        canvas.resize(800, 600);
        canvas.setSourceSize(QSize(1920, 1080));
        canvas.setBoxes({{7, QRect(240, 240, 480, 120)}, {8, QRect(1200, 600, 240, 240)}});
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        QSignalSpy selected(&canvas, &LuRedactionCanvas::boxSelected);
        QSignalSpy changed(&canvas, &LuRedactionCanvas::boxChanged);
        QSignalSpy drawn(&canvas, &LuRedactionCanvas::boxDrawn);

        // Box 7 is (100, 175)-(300, 225) on the widget: take it inside and
        // move it 50 right (120 source pixels).
        QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(200, 200));
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 7);
        canvas.setSelected(7);
        QTest::mouseMove(&canvas, QPoint(250, 200));
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(250, 200));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 7);
        QCOMPARE(changed.at(0).at(1).toRect(), QRect(360, 240, 480, 120));

        // Box 8's lower right corner is at (600, 425): pulled 25 further.
        canvas.setBoxes({{7, QRect(360, 240, 480, 120)}, {8, QRect(1200, 600, 240, 240)}});
        QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(600, 425));
        QTest::mouseMove(&canvas, QPoint(625, 450));
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(625, 450));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(1).at(0).toInt(), 8);
        QCOMPARE(changed.at(1).at(1).toRect(), QRect(1200, 600, 300, 300));
        QCOMPARE(drawn.count(), 0);

        // Armed for drawing, a drag over a box draws a new one.
        canvas.setDrawing(true);
        QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(210, 180));
        QTest::mouseMove(&canvas, QPoint(260, 210));
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(260, 210));
        QCOMPARE(drawn.count(), 1);
        QCOMPARE(changed.count(), 2);
    }

    void previewHidesWhatTheVideoHides_data()
    {
        QTest::addColumn<int>("preview");
        QTest::newRow("blur") << int(LuRedactionCanvas::Preview::Blur);
        QTest::newRow("pixelate") << int(LuRedactionCanvas::Preview::Pixelate);
        QTest::newRow("box") << int(LuRedactionCanvas::Preview::Box);
    }

    void previewHidesWhatTheVideoHides()
    {
        QFETCH(int, preview);
        LuRedactionCanvas canvas;
        canvas.resize(960, 540);
        canvas.setPicture(checkerboard(QSize(1920, 1080)));
        canvas.setBoxes({{1, QRect(400, 400, 400, 200)}});
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        // On the widget the box is (200, 200)-(400, 300); its inside, away
        // from the outline.
        const QRect inside(215, 215, 170, 70);
        const QRect outside(500, 215, 170, 70);
        const QImage outlined = canvas.grab().toImage();
        QVERIFY(detail(outlined, inside) > 50);
        canvas.setPreview(LuRedactionCanvas::Preview(preview));
        const QImage hidden = canvas.grab().toImage();
        if (preview == int(LuRedactionCanvas::Preview::Pixelate))
            QVERIFY(meanRun(hidden, inside) > 3 * meanRun(outlined, inside));
        else
            QVERIFY2(detail(hidden, inside) < 10, qPrintable(QString::number(detail(hidden, inside))));
        QCOMPARE(detail(hidden, outside), detail(outlined, outside));
    }

    void timelineShowsBarsAndChecksWhereTheirFramesAre()
    {
        LuRegionTimeline timeline;
        timeline.resize(408, 40);
        timeline.setFrameCount(400);
        timeline.setBars({{3, 100, 199, {{150, 159}}, false}, {4, 0, 399, {}, true}});
        timeline.setCurrentFrame(120);
        timeline.show();
        QVERIFY(QTest::qWaitForWindowExposed(&timeline));
        // 400 frames on 400 pixels after a margin of 4.
        QCOMPARE(timeline.barRect(3).left(), 104.0);
        QCOMPARE(timeline.barRect(3).right(), 204.0);
        QCOMPARE(timeline.checkRects(3).size(), 1);
        QCOMPARE(timeline.checkRects(3).at(0).left(), 154.0);
        QCOMPARE(timeline.checkRects(3).at(0).width(), 10.0);
        QVERIFY(timeline.barRect(4).top() > timeline.barRect(3).top());
        const QImage shown = timeline.grab().toImage();
        const QPoint inCheck = timeline.checkRects(3).at(0).center().toPoint();
        const QPoint inBar(130, int(timeline.barRect(3).center().y()));
        QVERIFY(shown.pixelColor(inCheck) != shown.pixelColor(inBar));
        QCOMPARE(shown.pixelColor(inBar), QColor(47, 179, 255));

        QSignalSpy bar(&timeline, &LuRegionTimeline::barClicked);
        QSignalSpy frame(&timeline, &LuRegionTimeline::frameClicked);
        QTest::mouseClick(&timeline, Qt::LeftButton, {}, QPoint(180, int(timeline.barRect(3).center().y())));
        QCOMPARE(bar.count(), 1);
        QCOMPARE(bar.at(0).at(0).toInt(), 3);
        QCOMPARE(bar.at(0).at(1).toInt(), 176);
        QTest::mouseClick(&timeline, Qt::LeftButton, {}, QPoint(300, int(timeline.barRect(3).center().y())));
        QCOMPARE(frame.count(), 1);
        QCOMPARE(frame.at(0).at(0).toInt(), 296);
    }
};

QTEST_MAIN(tst_LuRedactionCanvas)
#include "tst_LuRedactionCanvas.moc"
