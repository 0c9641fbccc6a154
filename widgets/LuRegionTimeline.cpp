/*
 * Draws the regions as bars, one row per Bar in the given order, on a frame axis inset by a
 * 4-pixel margin, and maps mouse presses back to a region and frame. xOfFrame and frameAt are the
 * two directions of one linear mapping. barRect and checkRects build on that mapping with rows
 * from rowHeight. Both paintEvent and mousePressEvent use barRect, so what is drawn and what is
 * hit agree. setBars also updates the geometry because the size hint grows with the number of
 * bars.
 */
#include "LuRegionTimeline.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr int kMargin = 4;
constexpr int kMaxRowHeight = 8;
constexpr int kMinRowHeight = 2;
}

LuRegionTimeline::LuRegionTimeline(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("regionTimeline"));
    setMinimumHeight(18);
    setFocusPolicy(Qt::NoFocus);
}

QSize LuRegionTimeline::sizeHint() const
{
    // Each row wants 8 pixels plus a 1-pixel gap, so 3 bars ask for 8 + 3*9 = 35 pixels, and never
    // fewer than 18.
    return {300, qMax(18, 2 * kMargin + int(m_bars.size()) * (kMaxRowHeight + 1))};
}

void LuRegionTimeline::setFrameCount(int frames)
{
    m_frames = qMax(0, frames);
    update();
}

void LuRegionTimeline::setBars(const QVector<Bar> &bars)
{
    m_bars = bars;
    updateGeometry();
    update();
}

void LuRegionTimeline::setCurrentFrame(int frame)
{
    m_current = frame;
    update();
}

void LuRegionTimeline::setSelected(int id)
{
    m_selected = id;
    update();
}

double LuRegionTimeline::xOfFrame(int frame) const
{
    const double span = width() - 2.0 * kMargin;
    if (m_frames <= 0 || span <= 0)
        return kMargin;
    // Example: width 208 and 100 frames give a span of 200, so frame 50 sits at x 104 and frame
    // 100, one past the last, sits at the right margin.
    return kMargin + span * double(frame) / double(m_frames);
}

int LuRegionTimeline::frameAt(double x) const
{
    const double span = width() - 2.0 * kMargin;
    if (m_frames <= 0 || span <= 0)
        return 0;
    // The inverse of xOfFrame, floored and clamped to 0..frames-1, so a press in either margin
    // picks the first or last frame. In the example above, x 104 gives frame 50.
    const int frame = int(std::floor((x - kMargin) / span * m_frames));
    return qBound(0, frame, m_frames - 1);
}

double LuRegionTimeline::rowHeight() const
{
    if (m_bars.isEmpty())
        return kMaxRowHeight;
    // Rows share the inner height with a 1-pixel gap each, clamped to 2..8 pixels, so with many
    // bars the rows can run past the bottom edge.
    const double h = (height() - 2.0 * kMargin) / m_bars.size() - 1.0;
    return qBound(double(kMinRowHeight), h, double(kMaxRowHeight));
}

int LuRegionTimeline::rowOf(int id) const
{
    for (int i = 0; i < m_bars.size(); ++i)
        if (m_bars.at(i).id == id)
            return i;
    return -1;
}

QRectF LuRegionTimeline::barRect(int id) const
{
    const int row = rowOf(id);
    if (row < 0)
        return {};
    const Bar &bar = m_bars.at(row);
    const double left = xOfFrame(bar.first);
    // A bar covers its last frame whole: at least a pixel wide.
    const double right = qMax(left + 1.0, xOfFrame(bar.last + 1));
    return QRectF(left, kMargin + row * (rowHeight() + 1.0), right - left, rowHeight());
}

QVector<QRectF> LuRegionTimeline::checkRects(int id) const
{
    QVector<QRectF> rects;
    const int row = rowOf(id);
    if (row < 0)
        return rects;
    const QRectF bar = barRect(id);
    for (const QPair<int, int> &span : m_bars.at(row).checks) {
        const double left = xOfFrame(span.first);
        // A check span is at least 2 pixels wide so a one-frame span still shows, and it takes its
        // bar's row and height.
        const double right = qMax(left + 2.0, xOfFrame(span.second + 1));
        rects << QRectF(left, bar.top(), right - left, bar.height());
    }
    return rects;
}

void LuRegionTimeline::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(30, 30, 30));
    for (const Bar &bar : m_bars) {
        const QRectF r = barRect(bar.id);
        QColor fill = bar.suggested ? QColor(150, 150, 150) : QColor(47, 179, 255);
        if (bar.id == m_selected)
            fill = fill.lighter(140);
        p.fillRect(r, fill);
        if (bar.suggested) {
            p.setPen(QPen(QColor(220, 220, 220), 1, Qt::DashLine));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        // The spans to check stand out in the warning colour, hatched, so
        // that they read as "look here" even in grey.
        for (const QRectF &c : checkRects(bar.id)) {
            p.fillRect(c, QColor(255, 140, 0));
            p.fillRect(c, QBrush(QColor(120, 40, 0), Qt::BDiagPattern));
        }
    }
    // The line is left out while no frame is current (negative) or the frame count is unknown.
    if (m_current >= 0 && m_frames > 0) {
        const double x = xOfFrame(m_current);
        p.setPen(QPen(Qt::white, 1));
        p.drawLine(QPointF(x, 0), QPointF(x, height()));
    }
}

void LuRegionTimeline::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_frames <= 0)
        return;
    const int frame = frameAt(event->localPos().x());
    for (const Bar &bar : m_bars) {
        const QRectF r = barRect(bar.id);
        // A bar is hit only inside its row and within its own frames. The first such bar in order
        // wins; otherwise only the frame is reported.
        if (event->localPos().y() >= r.top() && event->localPos().y() <= r.bottom() && frame >= bar.first
            && frame <= bar.last) {
            emit barClicked(bar.id, frame);
            return;
        }
    }
    emit frameClicked(frame);
}
