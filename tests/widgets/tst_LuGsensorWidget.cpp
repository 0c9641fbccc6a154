#include "HWFileManager.h"
#include "LuFileInfoModel.h"
#include "LuGsensorWidget.h"
#include "LuPrintSink.h"
#include "PointerImages.h"
#include "QuietLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QColor kFrame(212, 221, 227);
const QColor kCursor(47, 179, 255);
const QColor kX(251, 247, 107);
const QColor kY(10, 224, 55);
const QColor kZ(231, 44, 44);

constexpr int kWidth = 400;
constexpr int kHeight = 100;

// On black, an antialiased line leaves its own colour at some strength.
bool tinted(QRgb p, const QColor &c, double least = 0.45)
{
    const double k = double(qRed(p) + qGreen(p) + qBlue(p)) / (c.red() + c.green() + c.blue());
    return k >= least && std::abs(qRed(p) - k * c.red()) <= 30 && std::abs(qGreen(p) - k * c.green()) <= 30
        && std::abs(qBlue(p) - k * c.blue()) <= 30;
}

QList<int> rowsOf(const QImage &image, int column, const QColor &c, double least = 0.45)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (tinted(image.pixel(column, y), c, least))
            rows << y;
    return rows;
}

bool nearRow(const QList<int> &rows, double y, double within = 1.5)
{
    for (int r : rows)
        if (std::abs(r + 0.5 - y) <= within)
            return true;
    return false;
}

int count(const QImage &image, const QColor &c)
{
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        n += rowsOf(image, x, c).size();
    return n;
}

void expectFrameOnly(const QImage &image)
{
    QVERIFY(rowsOf(image, 0, kFrame, 0.9).size() >= kHeight - 2);
    for (const QColor &c : {kCursor, kX, kY, kZ})
        QCOMPARE(count(image, c), 0);
}

struct Curve {
    LuGsensorWidget widget;
    Curve()
    {
        widget.resize(kWidth, kHeight);
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Window, Qt::black);
        widget.setPalette(palette);
        widget.setAutoFillBackground(true);
    }
    QImage image() { return renderOf(&widget); }
};

using Series = LuGsensorSeries;

// What the window hands over from a recording.
Series seriesOf(const LuFileInfoModel &model)
{
    return {model.gsensorXValues(), model.gsensorYValues(), model.gsensorZValues(), model.gsensorResolution()};
}

Series ramp(int samples)
{
    Series s;
    for (int i = 0; i < samples; ++i) {
        s.x << i / 256.0f;
        s.y << -i / 256.0f;
        s.z << 0;
    }
    return s;
}

// The constant `peak / 2` on one axis after one sample of `peak`.
Series plateau(char axis, float peak, int samples = 120)
{
    Series s;
    for (int i = 0; i < samples; ++i) {
        const float v = i == 0 ? peak : peak / 2;
        s.x << (axis == 'X' ? v : 0);
        s.y << (axis == 'Y' ? v : 0);
        s.z << (axis == 'Z' ? v : 0);
    }
    return s;
}
}

class tst_LuGsensorWidget : public QObject
{
    Q_OBJECT

    QTemporaryDir m_videos;
    int m_recordings = 0;

    // A recording whose track already sits in the cache, so loading it reads
    // these values back (at the coarse resolution: 256 counts per g).
    std::unique_ptr<LuFileInfoModel> recording(const Series &g)
    {
        const QString name = QStringLiteral("g%1.mp4").arg(m_recordings++);
        const QString video = m_videos.filePath(name);
        QFile v(video);
        v.open(QIODevice::WriteOnly);
        v.write(QByteArray(10, 'x'));
        v.close();
        const QString gps = HWFileManager::instance()->gpsDir();
        QDir().mkpath(gps);
        QFile track(gps + QStringLiteral("/g%1_10.txt").arg(m_recordings - 1));
        track.open(QIODevice::WriteOnly);
        const QDateTime start(QDate(2021, 6, 11), QTime(12, 0));
        for (int i = 0; i < g.x.size(); ++i)
            track.write(QStringLiteral("A%1,3958.123456,N,11623.456789,E,30.00,90.50,%2,%3,%4\n")
                            .arg(start.addSecs(i).toString(QStringLiteral("yyyyMMddhhmmss")))
                            .arg(qRound(g.x.at(i) * 256))
                            .arg(qRound(g.y.at(i) * 256))
                            .arg(qRound(g.z.at(i) * 256))
                            .toLatin1());
        track.close();
        auto model = std::make_unique<LuFileInfoModel>(name, video);
        LuTrackCache tracks;
        model->loadTrack(tracks);
        return model;
    }

private slots:
    void initTestCase()
    {
        LuPrintSink::setTarget(LuPrintSink::Drop);
        QuietLog::install();
        QVERIFY(m_videos.isValid());
    }

    void cursorAndScroll_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("cursor");
        QTest::addColumn<int>("shift");
        QTest::newRow("early") << 10 << 40.5 << 0;
        QTest::newRow("index 50") << 50 << 200.5 << 0;
        // The current sample is on the edge: the cursor stays on the last
        // column, not half a pixel past it.
        QTest::newRow("reaching the edge") << 100 << 399.5 << 0;
        QTest::newRow("index 150 at the right edge") << 150 << 399.5 << 200;
        QTest::newRow("last sample") << 199 << 399.5 << 396;
    }

    void cursorAndScroll()
    {
        QFETCH(int, index);
        QFETCH(double, cursor);
        QFETCH(int, shift);
        auto model = recording(ramp(200));
        QCOMPARE(model->gsensorXValues().size(), 200);
        Curve curve;
        curve.widget.setSeries(seriesOf(*model));
        curve.widget.setCurrentIndex(index);
        QCOMPARE(curve.widget.cursorX(), cursor);
        QCOMPARE(curve.widget.scrollOffset(), shift);

        const QImage image = curve.image();
        const int column = int(cursor);
        QVERIFY(rowsOf(image, column, kCursor, 0.9).size() >= kHeight - 10);
        QVERIFY(rowsOf(image, column - 2, kCursor).size() < 5);
        // The ramp tells the samples apart: just left of the cursor lies the
        // segment that ends at the current sample and, once scrolled, the
        // left edge shows the samples the scroll has reached.
        QList<int> probes{column - 2};
        if (shift > 0)
            probes << 2;
        const double maximum = 199 / 256.0;
        const double half = kHeight * 0.5;
        for (int probe : probes) {
            const double sample = (probe + 0.5 + shift) / 4.0;
            QVERIFY2(nearRow(rowsOf(image, probe, kX), half - (sample / 256.0) * half / maximum),
                     qPrintable(QStringLiteral("X at column %1").arg(probe)));
            QVERIFY(nearRow(rowsOf(image, probe, kY), half + (sample / 256.0) * half / maximum));
        }
    }

    // A track of one second has no segment to draw: frame and cursor only.
    // The recordings themselves keep no G series for fewer than two fixes,
    // so such a recording is not taken at all.
    void oneSampleDrawsNoSegments()
    {
        QImage image(kWidth, kHeight, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        LuGsensorWidget::paintFrame(painter, image.size());
        LuGsensorWidget::paintCurves(painter, image.size(), 0, 1.0f, {0.5f}, {-0.5f}, {0.25f});
        painter.end();
        QVERIFY(rowsOf(image, 0, kCursor, 0.9).size() >= kHeight - 2);
        for (const QColor &c : {kX, kY, kZ})
            QCOMPARE(count(image, c), 0);

        auto single = recording(plateau('X', 1.0f, 1));
        QCOMPARE(single->samples().size(), 1);
        Curve curve;
        curve.widget.setSeries(seriesOf(*single));
        QVERIFY(!curve.widget.hasSeries());
        expectFrameOnly(curve.image());
    }

    // The three series come from one track and match in length; should one
    // ever be shorter, it is drawn as far as it goes and never read past.
    void shorterSeriesEndsEarly()
    {
        QImage image(kWidth, kHeight, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        LuGsensorWidget::paintCurves(painter, image.size(), 50, 1.0f, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
                                     {-0.5f, -0.5f}, {});
        painter.end();
        QVERIFY(nearRow(rowsOf(image, 14, kX), 25.5));
        QVERIFY(nearRow(rowsOf(image, 2, kY), 75.5));
        QCOMPARE(rowsOf(image, 10, kY).size(), 0);
        QCOMPARE(count(image, kZ), 0);
    }

    void recordingWithoutGIsPassedOver()
    {
        auto withG = recording(ramp(60));
        auto flat = recording(plateau('X', 0.0f, 60));
        QVERIFY(withG->hasGsensorData());
        QVERIFY(!flat->hasGsensorData());
        Curve curve;
        curve.widget.setCurrentIndex(30);

        curve.widget.setSeries(seriesOf(*withG));
        const QImage shown = curve.image();
        QVERIFY(count(shown, kX) > 0);
        curve.widget.setSeries(seriesOf(*flat));
        QVERIFY(curve.widget.hasSeries());
        QCOMPARE(curve.widget.series().x, withG->gsensorXValues());
        QCOMPARE(curve.image(), shown);

        // After a stop nothing is shown, and a flat recording changes nothing.
        curve.widget.clearSeries();
        QVERIFY(!curve.widget.hasSeries());
        expectFrameOnly(curve.image());
        curve.widget.setSeries(seriesOf(*flat));
        QVERIFY(!curve.widget.hasSeries());
        expectFrameOnly(curve.image());
        // Nor do series of no length at all.
        curve.widget.setSeries(Series());
        QVERIFY(!curve.widget.hasSeries());
        expectFrameOnly(curve.image());
    }

    // One scale for all axes, from the largest value ever seen: a calm
    // recording after a rough one is drawn small.
    void scaleKeptAcrossRecordings_data()
    {
        QTest::addColumn<QStringList>("peaks"); // axis and peak of each recording, in order
        QTest::addColumn<float>("maximum");
        QTest::newRow("0.5 g alone") << QStringList{"X0.5"} << 0.5f;
        QTest::newRow("2 g then 0.5 g") << QStringList{"X2", "X0.5"} << 2.0f;
        QTest::newRow("-2 g on Z then 0.5 g") << QStringList{"Z-2", "X0.5"} << 2.0f;
        QTest::newRow("Y 1 g then 0.5 g") << QStringList{"Y1", "X0.5"} << 1.0f;
        QTest::newRow("0.5 g then 1 g") << QStringList{"X0.5", "X1"} << 1.0f;
    }

    void scaleKeptAcrossRecordings()
    {
        QFETCH(QStringList, peaks);
        QFETCH(float, maximum);
        std::vector<std::unique_ptr<LuFileInfoModel>> models;
        Curve curve;
        curve.widget.setCurrentIndex(20);
        for (const QString &p : peaks) {
            models.push_back(recording(plateau(p.at(0).toLatin1(), p.mid(1).toFloat())));
            curve.widget.setSeries(seriesOf(*models.back()));
        }
        QCOMPARE(curve.widget.maximum(), maximum);

        // The last recording's plateau (half its peak) at the kept scale.
        const float plateauValue = peaks.last().mid(1).toFloat() / 2;
        const double half = kHeight * 0.5;
        QVERIFY(nearRow(rowsOf(curve.image(), 40, kX), half - plateauValue * half / maximum));
    }

    // The curve keeps its own copy of the series: the recording may be
    // deleted while shown and the curve still paints what it was given.
    void deletedRecordingLeavesTheCurve()
    {
        auto model = recording(ramp(60));
        Curve curve;
        curve.widget.setSeries(seriesOf(*model));
        curve.widget.setCurrentIndex(30);
        const QImage shown = curve.image();
        QVERIFY(count(shown, kX) > 0);
        model.reset();
        QVERIFY(curve.widget.hasSeries());
        QCOMPARE(curve.image(), shown);
        curve.widget.setCurrentIndex(31);
        QVERIFY(count(curve.image(), kX) > 0);
    }
};

QTEST_MAIN(tst_LuGsensorWidget)
#include "tst_LuGsensorWidget.moc"
