#include "LuGsensorWidget.h"

#include "LuLog.h"

#include <QDebug>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kPixelsPerSample = 4;

const QColor kFrameColor(212, 221, 227);
const QColor kCursorColor(47, 179, 255);
const QColor kXColor(251, 247, 107);
const QColor kYColor(10, 224, 55);
const QColor kZColor(231, 44, 44);

void raiseTo(float &maximum, const QList<float> &values)
{
    for (float v : values)
        if (std::fabs(v) > maximum)
            maximum = std::fabs(v);
}
}

LuGsensorWidget::LuGsensorWidget(QWidget *parent)
    : QWidget(parent)
{
}

void LuGsensorWidget::setSeries(const LuGsensorSeries &series)
{
    if (!series.hasValues())
        return;
    m_series = series;
    m_hasSeries = true;
    update();
    raiseMaxima(m_series);
}

void LuGsensorWidget::clearSeries()
{
    m_series = LuGsensorSeries();
    m_hasSeries = false;
    update();
}

void LuGsensorWidget::raiseMaxima(const LuGsensorSeries &series)
{
    raiseTo(m_maxX, series.x);
    raiseTo(m_maxY, series.y);
    raiseTo(m_maxZ, series.z);
    // One scale for all three axes, and it never shrinks, so a calm
    // recording after a rough one is drawn as calm.
    m_maxX = std::max({m_maxX, m_maxY, m_maxZ});
    qCDebug(lcUi) << "LuGsensorWidget::setSeries gps X" << series.x << "and max" << m_maxX;
    qCDebug(lcUi) << "LuGsensorWidget::setSeries gps Y" << series.y << "and max" << m_maxY;
    qCDebug(lcUi) << "LuGsensorWidget::setSeries gps Z" << series.z << "and max" << m_maxZ;
}

void LuGsensorWidget::setCurrentIndex(int index)
{
    m_currentIndex = index;
    update();
}

int LuGsensorWidget::scrollOffset(int index, int width)
{
    return std::max(0, kPixelsPerSample * index - width);
}

qreal LuGsensorWidget::cursorX(int index, int width)
{
    const int x = kPixelsPerSample * index;
    // From the moment the current sample reaches the right edge the cursor
    // stays on the last pixel column; the half pixel keeps the line crisp.
    if (x < width)
        return x + 0.5;
    return x - 0.5 - scrollOffset(index, width);
}

void LuGsensorWidget::paintFrame(QPainter &painter, const QSize &size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    painter.setPen(QPen(kFrameColor, 1.0));
    painter.drawLine(QPointF(0, h * 0.5), QPointF(w, h * 0.5));
    painter.drawLine(QPointF(0, h - 0.5), QPointF(w, h - 0.5));
    painter.drawLine(QPointF(0.5, 0), QPointF(0.5, h));
}

void LuGsensorWidget::paintCurves(QPainter &painter, const QSize &size, int index, float maximum,
                                  const QList<float> &x, const QList<float> &y, const QList<float> &z)
{
    const int w = size.width();
    const int h = size.height();
    const int shift = scrollOffset(index, w);
    const qreal cursor = cursorX(index, w);
    painter.setPen(QPen(kCursorColor, 1));
    painter.drawLine(QPointF(cursor, 0), QPointF(cursor, h));

    // Without a single non-zero value there is no scale to draw with.
    if (!(maximum > 0))
        return;
    const double half = h * 0.5;
    const double scale = half / maximum;
    const auto toY = [&](float v) { return static_cast<int>(half - v * scale); };

    const int n = x.size();
    // Only the segments that can touch the widget (pen caps reach half a
    // pixel past their ends): an hour's track is 3600 of them per axis.
    const int first = std::max(0, shift / kPixelsPerSample - 2);
    const int last = std::min(n - 2, (shift + w) / kPixelsPerSample + 1);
    const struct {
        const QList<float> &values;
        QColor color;
    } axes[] = {{x, kXColor}, {y, kYColor}, {z, kZColor}};
    for (int i = first; i <= last; ++i) {
        const int x1 = kPixelsPerSample * i - shift;
        const int x2 = kPixelsPerSample * (i + 1) - shift;
        for (const auto &axis : axes) {
            // The three series come from one track, but a short one must
            // never be read past its end.
            if (i + 1 >= axis.values.size())
                continue;
            painter.setPen(QPen(axis.color, 1));
            painter.drawLine(QLine(x1, toY(axis.values.at(i)), x2, toY(axis.values.at(i + 1))));
        }
    }
}

void LuGsensorWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintFrame(painter, size());
    if (!m_hasSeries)
        return;
    paintCurves(painter, size(), m_currentIndex, maximum(), m_series.x, m_series.y, m_series.z);
}
