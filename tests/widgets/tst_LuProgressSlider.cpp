#include "DraveloResources.h"
#include "LuProgressSlider.h"
#include "QuietLog.h"

#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>

namespace {
struct Bar {
    LuProgressSlider slider;
    QSignalSpy clicks{&slider, &LuProgressSlider::posChangedSignal};
    Bar(int minimum, int maximum)
    {
        slider.setGeometry(100, 100, 600, 22);
        slider.setRange(minimum, maximum);
        slider.show();
    }
};

QRect handleRect(const QSlider &slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.subControls = QStyle::SC_All;
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
}
}

class tst_LuProgressSlider : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initDraveloResources();
        QuietLog::install();
    }

    void startsAsTheFormDoes()
    {
        LuProgressSlider slider;
        QCOMPARE(slider.orientation(), Qt::Horizontal);
        QCOMPARE(slider.focusPolicy(), Qt::NoFocus);
        QCOMPARE(slider.minimum(), 0);
        QCOMPARE(slider.maximum(), 100);
        QCOMPARE(slider.value(), 0);
    }

    void clickJumpsThere_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("value");
        QTest::addColumn<double>("fraction");
        QTest::newRow("a quarter of 0..120") << 0 << 120 << 150 << 30 << 0.25;
        QTest::newRow("left edge") << 0 << 120 << 0 << 0 << 0.0;
        QTest::newRow("left edge keeps the minimum") << 20 << 120 << 0 << 20 << 0.0;
        QTest::newRow("half of 20..120") << 20 << 120 << 300 << 70 << 0.5;
        QTest::newRow("last pixel truncates") << 0 << 120 << 599 << 119 << 599 / 600.0;
        QTest::newRow("short recording truncates") << 0 << 3 << 450 << 2 << 0.75;
        QTest::newRow("before the duration is known") << 0 << 100 << 420 << 70 << 0.7;
    }

    void clickJumpsThere()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, x);
        QFETCH(int, value);
        QFETCH(double, fraction);
        Bar bar(minimum, maximum);
        // Start away from the target, so the value is really set by the click.
        bar.slider.setValue(minimum + (maximum - minimum) / 3);
        QTest::mouseClick(&bar.slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, 11));
        QCOMPARE(bar.slider.value(), value);
        QCOMPARE(bar.clicks.count(), 1);
        QCOMPARE(bar.clicks.first().first().toDouble(), fraction);
    }

    // The base slider sees the press first: on the handle it starts an
    // ordinary drag, which the main window follows while it is held.
    void pressOnTheHandleStillDrags()
    {
        Bar bar(0, 120);
        bar.slider.setValue(60);
        QSignalSpy pressed(&bar.slider, &QSlider::sliderPressed);
        const QPoint handle = handleRect(bar.slider).center();
        QTest::mousePress(&bar.slider, Qt::LeftButton, Qt::NoModifier, handle);
        QCOMPARE(pressed.count(), 1);
        QVERIFY(bar.slider.isSliderDown());
        QCOMPARE(bar.clicks.count(), 1);
        QCOMPARE(bar.slider.value(), int(120.0 * handle.x() / 600));
        QTest::mouseRelease(&bar.slider, Qt::LeftButton, Qt::NoModifier, handle);
        QVERIFY(!bar.slider.isSliderDown());
    }

    // While nothing plays the bar is disabled: no seek may come out of it.
    // A bar without width has no place to jump to.
    void clicksIgnored_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("width");
        QTest::newRow("disabled") << false << 600;
        QTest::newRow("no width yet") << true << 0;
    }

    void clicksIgnored()
    {
        QFETCH(bool, enabled);
        QFETCH(int, width);
        Bar bar(0, 120);
        bar.slider.setValue(10);
        bar.slider.setEnabled(enabled);
        bar.slider.resize(width, 22);
        QTest::mouseClick(&bar.slider, Qt::LeftButton, Qt::NoModifier, QPoint(width / 4, 11));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 11), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&bar.slider, &press);
        QCOMPARE(bar.clicks.count(), 0);
        QCOMPARE(bar.slider.value(), 10);
    }

    // The style sheet text is the one the bars of the main window share:
    // it must parse, and paint the played part left of the handle.
    void styleSheetPaintsPlayedAndRest()
    {
        Bar bar(0, 120);
        bar.slider.setStyleSheet(LuProgressSlider::styleSheetText());
        bar.slider.setValue(60);
        const QImage image = bar.slider.grab().toImage();
        // A sheet that did not parse would paint neither colour.
        const int row = image.height() / 2;
        QCOMPARE(QColor(image.pixel(150, row)), QColor(QStringLiteral("#2FB3FF")));
        QCOMPARE(QColor(image.pixel(450, row)), QColor(QStringLiteral("#444444")));
    }
};

QTEST_MAIN(tst_LuProgressSlider)
#include "tst_LuProgressSlider.moc"
