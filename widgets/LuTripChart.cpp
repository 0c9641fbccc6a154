/*
 * Draws a trip's speed band, G line, marks, highlight, marked range and playback cursor over a
 * time axis, and turns clicks and tool-tip requests back into trip seconds. setTrip sorts the
 * samples, records the speed and G maxima and calls reduce, which folds the samples into one
 * column per pixel of the plot area. resizeEvent runs reduce again, and paintEvent draws the
 * curves only from those columns. xOf and secondAt convert between seconds and x within plotArea;
 * markAt finds the nearest mark within 6 px for both clicks and tool tips. A negative value means
 * none for the position, the highlight and the marked range.
 */
#include "LuTripChart.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {
const QColor kBackground(26, 26, 26);
const QColor kGrid(70, 70, 70);
const QColor kText(170, 178, 184);
const QColor kSpeed(47, 179, 255);
const QColor kG(251, 247, 107);
const QColor kCursor(255, 255, 255);
const QColor kHighlight(255, 255, 255, 22);
// By the owner's kinds: braking, acceleration, impact, anything else.
const QColor kMarkColors[] = {QColor(255, 150, 40), QColor(10, 224, 55), QColor(231, 44, 44), QColor(200, 200, 200)};
// Pixels on either side of a mark within which markAt still picks it.
constexpr int kMarkReach = 6;
// Largest spacing between consecutive samples of one series that is still drawn as one continuous
// line.
constexpr double kJoinSeconds = 5.0;

// Rounds to whole seconds and treats negatives as 0. 3725.4 gives 1:02:05 and 125 gives 2:05.
QString clockText(double seconds)
{
    const int s = int(std::lround(std::max(0.0, seconds)));
    if (s >= 3600)
        return QString::asprintf("%d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
    return QString::asprintf("%d:%02d", s / 60, s % 60);
}

// A round step for about `count` ticks over `span`.
double niceStep(double span, int count)
{
    // Returns the first listed step that is at least span/count: a 2400 s trip with 5 ticks gives
    // 480, so 600 is chosen. Past the table it rounds up to whole hours: 30000 s over 3 ticks
    // gives 10000, then 3 times 3600, which is 10800.
    const double raw = span / std::max(1, count);
    const double steps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200};
    for (double s : steps)
        if (s >= raw)
            return s;
    return std::ceil(raw / 3600.0) * 3600.0;
}
}

LuTripChart::LuTripChart(QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(60);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // Safe to declare because paintEvent always fills the whole rectangle first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// A negative duration becomes 0, which turns off drawing and seeking. reduce joins each sample to
// the previous sample of its series, so it needs the samples sorted by second. Non-finite values
// stay out of the maxima, and G counts by magnitude, so -3.2 g sets the top G to 3.2.
void LuTripChart::setTrip(double duration, const QVector<Point> &points, const QVector<Gap> &gaps)
{
    m_duration = std::max(0.0, duration);
    m_points = points;
    m_gaps = gaps;
    std::sort(m_points.begin(), m_points.end(), [](const Point &a, const Point &b) { return a.second < b.second; });
    m_topSpeed = 0.0;
    m_topG = 0.0;
    for (const Point &p : qAsConst(m_points)) {
        if (std::isfinite(p.speed))
            m_topSpeed = std::max(m_topSpeed, p.speed);
        if (p.hasG && std::isfinite(p.g))
            m_topG = std::max(m_topG, std::abs(p.g));
    }
    reduce();
    update();
}

void LuTripChart::setMarks(const QVector<Mark> &marks)
{
    m_marks = marks;
    update();
}

// Repaints only when the cursor moves to a different pixel column. On 358 columns a 3-hour trip
// puts about 30 seconds in each column, so most per-second calls draw nothing.
void LuTripChart::setPosition(double second)
{
    if (second == m_position)
        return;
    const int before = xOf(m_position);
    m_position = second;
    // Only the cursor's old and new columns change.
    if (xOf(second) != before)
        update();
}

void LuTripChart::setSpeedUnit(const QString &unit)
{
    m_unit = unit;
    update();
}

void LuTripChart::setHighlight(double from, double to)
{
    m_highlightFrom = from;
    m_highlightTo = to;
    update();
}

// Identical values return early to spare a repaint.
void LuTripChart::setMarkedRange(double in, double out)
{
    if (in == m_markIn && out == m_markOut)
        return;
    m_markIn = in;
    m_markOut = out;
    update();
}

// Puts every value back to its none state. With the duration at 0, xOf returns -1 and paintEvent
// draws only the frame.
void LuTripChart::clear()
{
    m_duration = 0.0;
    m_position = -1.0;
    m_highlightFrom = m_highlightTo = -1.0;
    m_markIn = m_markOut = -1.0;
    m_points.clear();
    m_gaps.clear();
    m_marks.clear();
    m_columns.clear();
    m_topSpeed = m_topG = 0.0;
    update();
}

// For a 400x96 widget this is a 358x74 area whose top-left corner is at 34,6.
QRect LuTripChart::plotArea() const
{
    // Room for the speed scale on the left and the time line below.
    return rect().adjusted(34, 6, -8, -16);
}

// Maps 0 to the duration onto the first to last pixel column and clamps later seconds to the right
// edge. With 358 px and 600 s, second 300 gives 300/600 x 357 = 178.5, which rounds to left+179.
// Negative seconds, or no trip, give -1.
int LuTripChart::xOf(double second) const
{
    const QRect area = plotArea();
    if (m_duration <= 0.0 || second < 0.0)
        return -1;
    return area.left() + int(std::lround(std::min(second, m_duration) / m_duration * (area.width() - 1)));
}

// The inverse of xOf, clamped to the trip, so a click in the side margins seeks to the start or
// the end.
double LuTripChart::secondAt(int x) const
{
    const QRect area = plotArea();
    if (m_duration <= 0.0 || area.width() <= 1)
        return 0.0;
    const double share = double(x - area.left()) / (area.width() - 1);
    return std::clamp(share, 0.0, 1.0) * m_duration;
}

// The starting distance of reach+1 admits only marks within 6 px. The strict comparison keeps the
// first of two equally close marks.
int LuTripChart::markAt(int x) const
{
    int best = -1;
    int bestDistance = kMarkReach + 1;
    for (int i = 0; i < m_marks.size(); ++i) {
        const int d = std::abs(xOf(m_marks[i].second) - x);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Resizes the columns to the plot width and rebuilds them all. A speed sample widens its column's
// min/max; a G sample raises its column's largest magnitude.
void LuTripChart::reduce()
{
    const QRect area = plotArea();
    m_columns.fill(Column(), std::max(0, area.width()));
    if (m_columns.isEmpty() || m_duration <= 0.0)
        return;
    const int last = m_columns.size() - 1;
    // Scales by last, not by the width, so the trip's end lands on the final column just as it
    // does in xOf.
    const auto columnOf = [&](double second) { return std::clamp(int(std::lround(second / m_duration * last)), 0, last); };
    // Speed and G are two series that may come at different moments; each
    // fills its columns, and a short trip (more columns than seconds) the
    // columns between two joined samples too.
    const Point *previousSpeed = nullptr;
    const Point *previousG = nullptr;
    for (const Point &p : qAsConst(m_points)) {
        // Samples outside the timeline are skipped without clearing the previous sample of either
        // series.
        if (p.second < 0.0 || p.second > m_duration)
            continue;
        const int c = columnOf(p.second);
        if (std::isfinite(p.speed)) {
            const float speed = float(p.speed);
            Column &column = m_columns[c];
            if (!column.hasSpeed) {
                column.speedMin = column.speedMax = speed;
                column.hasSpeed = true;
            } else {
                column.speedMin = std::min(column.speedMin, speed);
                column.speedMax = std::max(column.speedMax, speed);
            }
            // For a 60 s trip on 358 columns, samples 1 s apart land about 6 columns apart. The
            // empty columns between them get a linear blend; halfway between 40 and 50 gives 45.
            // Columns that already hold a sample are left as they are.
            if (previousSpeed && joined(*previousSpeed, p)) {
                const int from = columnOf(previousSpeed->second);
                for (int between = from + 1; between < c; ++between) {
                    Column &fill = m_columns[between];
                    if (fill.hasSpeed)
                        continue;
                    const double share = double(between - from) / (c - from);
                    fill.hasSpeed = true;
                    fill.speedMin = fill.speedMax = float(previousSpeed->speed + share * (p.speed - previousSpeed->speed));
                }
            }
            // The pointer refers into m_points, which the loop does not change.
            previousSpeed = &p;
        }
        if (p.hasG && std::isfinite(p.g)) {
            const float g = float(std::abs(p.g));
            Column &column = m_columns[c];
            column.gMax = column.hasG ? std::max(column.gMax, g) : g;
            column.hasG = true;
            // Both ends of a G join use magnitudes, so a swing from -1 to +1 is drawn between 1
            // and 1.
            if (previousG && joined(*previousG, p)) {
                const int from = columnOf(previousG->second);
                for (int between = from + 1; between < c; ++between) {
                    Column &fill = m_columns[between];
                    if (fill.hasG)
                        continue;
                    const double share = double(between - from) / (c - from);
                    fill.hasG = true;
                    fill.gMax = float(std::abs(previousG->g) + share * (g - std::abs(previousG->g)));
                }
            }
            previousG = &p;
        }
    }
}

bool LuTripChart::joined(const Point &a, const Point &b) const
{
    // Samples a few seconds apart belong to one line; farther apart, or on
    // both sides of a part without track, they do not.
    if (b.second - a.second > kJoinSeconds)
        return false;
    // An overlap test. Samples at 10 and 14 with a gap from 12 to 13 are split. A gap from 14 to
    // 20 does not split them, because it only touches the later sample.
    for (const Gap &gap : m_gaps)
        if (a.second < gap.to && b.second > gap.from)
            return false;
    return true;
}

void LuTripChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Runs after the base class, so the columns match the new width.
    reduce();
}

// Draws in layers, each later one over the earlier ones: background and frame, highlight, marked
// range, time axis and scales, speed band, G line, marks, and the cursor last.
void LuTripChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    const QRect area = plotArea();
    QFont small = font();
    small.setPixelSize(10);
    painter.setFont(small);
    painter.setPen(kGrid);
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    // With no trip, or no room to plot, only the frame is drawn.
    if (m_duration <= 0.0 || area.width() <= 1 || area.height() <= 1)
        return;

    // Needs a start of at least 0 and an end after the start; the band is always at least 1 px
    // wide.
    if (m_highlightTo > m_highlightFrom && m_highlightFrom >= 0.0) {
        const int a = xOf(m_highlightFrom);
        const int b = xOf(m_highlightTo);
        painter.fillRect(QRect(a, area.top(), std::max(1, b - a), area.height()), kHighlight);
    }

    // The marked range, as the position bar shades it.
    if (m_markIn >= 0.0 || m_markOut >= 0.0) {
        const QColor mark(255, 170, 40);
        // The band needs both ends in order, but the loop below draws a line for each end that is
        // set, so an in mark on its own still shows.
        if (m_markIn >= 0.0 && m_markOut > m_markIn) {
            QColor band = mark;
            band.setAlpha(45);
            painter.fillRect(QRect(QPoint(xOf(m_markIn), area.top()), QPoint(xOf(m_markOut), area.bottom())), band);
        }
        painter.setPen(QPen(mark, 1));
        for (double at : {m_markIn, m_markOut})
            if (at >= 0.0)
                painter.drawLine(xOf(at), area.top(), xOf(at), area.bottom());
    }

    // The time line: a tick every round step, the trip's length at the end.
    const double step = niceStep(m_duration, std::max(2, area.width() / 90));
    painter.setPen(kText);
    // Ticks stop 0.4 of a step before the end, so none sits right next to the duration label at
    // the right edge. With 600 s and a 300 s step, the ticks fall at 0 and 300 only.
    for (double t = 0.0; t < m_duration - step * 0.4; t += step) {
        const int x = xOf(t);
        painter.setPen(kGrid);
        painter.drawLine(x, area.bottom(), x, area.bottom() + 3);
        painter.setPen(kText);
        painter.drawText(QRect(x - 30, area.bottom() + 2, 60, 14), Qt::AlignHCenter | Qt::AlignTop, clockText(t));
    }
    painter.drawText(QRect(area.right() - 60, area.bottom() + 2, 60, 14), Qt::AlignRight | Qt::AlignTop,
                     clockText(m_duration));

    // The top of the speed scale rounds up to the next 10, so 87.3 gives 90; with no speed it is
    // 10.
    const double topSpeed = m_topSpeed > 0.0 ? std::ceil(m_topSpeed / 10.0) * 10.0 : 10.0;
    painter.drawText(QRect(0, area.top() - 2, area.left() - 4, 12), Qt::AlignRight | Qt::AlignTop,
                     QString::number(int(topSpeed)));
    // The bottom label shows the unit in place of 0 when a unit is set.
    painter.drawText(QRect(0, area.bottom() - 12, area.left() - 4, 12), Qt::AlignRight | Qt::AlignBottom,
                     m_unit.isEmpty() ? QStringLiteral("0") : m_unit);

    // Both scales leave 2 px of headroom. The G scale is at least 2 g and rounds up to whole g.
    const auto yOfSpeed = [&](float v) { return area.bottom() - float(v / topSpeed * (area.height() - 2)); };
    const double topG = std::max(2.0, std::ceil(m_topG));
    const auto yOfG = [&](float v) { return area.bottom() - float(v / topG * (area.height() - 2)); };

    // Speed as a filled band, G as a line; both broken where no data is.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QColor fill = kSpeed;
    fill.setAlpha(90);
    // For each column a translucent line runs from the floor to the maximum, then an opaque
    // min-to-max stroke is drawn over it, which shows the spread within each pixel.
    for (int c = 0; c < m_columns.size(); ++c) {
        const Column &column = m_columns.at(c);
        if (!column.hasSpeed)
            continue;
        const int x = area.left() + c;
        painter.setPen(fill);
        painter.drawLine(x, area.bottom(), x, int(yOfSpeed(column.speedMax)));
        painter.setPen(kSpeed);
        painter.drawLine(x, int(yOfSpeed(column.speedMin)), x, int(yOfSpeed(column.speedMax)));
    }
    if (m_topG > 0.0) {
        painter.setPen(QPen(kG, 1));
        int lastX = -1;
        float lastY = 0;
        for (int c = 0; c < m_columns.size(); ++c) {
            const Column &column = m_columns.at(c);
            // A column without G resets the previous point, so the line breaks there and the next
            // value starts as a lone point.
            if (!column.hasG) {
                lastX = -1;
                continue;
            }
            const int x = area.left() + c;
            const float y = yOfG(column.gMax);
            if (lastX >= 0 && x - lastX <= 2)
                painter.drawLine(QPointF(lastX, lastY), QPointF(x, y));
            else
                painter.drawPoint(QPointF(x, y));
            lastX = x;
            lastY = y;
        }
        painter.setPen(kG);
        painter.drawText(QRect(area.right() - 40, area.top() + 1, 38, 12), Qt::AlignRight | Qt::AlignTop,
                         QStringLiteral("%1 g").arg(topG, 0, 'f', 0));
    }

    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const Mark &mark : qAsConst(m_marks)) {
        const int x = xOf(mark.second);
        // Kinds below 0 take the first colour and kinds above 3 take the last.
        const QColor color = kMarkColors[std::clamp(mark.kind, 0, 3)];
        painter.setPen(QPen(color, 1, Qt::DashLine));
        painter.drawLine(x, area.top() + 6, x, area.bottom());
        QPainterPath head;
        head.moveTo(x - 4, area.top());
        head.lineTo(x + 4, area.top());
        head.lineTo(x, area.top() + 7);
        head.closeSubpath();
        painter.fillPath(head, color);
    }

    if (m_position >= 0.0) {
        const int x = xOf(m_position);
        painter.setPen(QPen(kCursor, 1));
        painter.drawLine(x, area.top(), x, area.bottom());
    }
}

void LuTripChart::mousePressEvent(QMouseEvent *event)
{
    // Other buttons, and clicks with no trip, go to the base class. Otherwise a click within reach
    // of a mark seeks to the mark's exact second instead of the pixel's.
    if (event->button() != Qt::LeftButton || m_duration <= 0.0) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int mark = markAt(event->pos().x());
    emit seekRequested(mark >= 0 ? m_marks.at(mark).second : secondAt(event->pos().x()));
}

bool LuTripChart::event(QEvent *event)
{
    // Shows the nearest mark's text, otherwise the time under the pointer, or hides the tip when
    // there is no trip; every tool-tip event counts as handled.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int mark = markAt(help->pos().x());
        if (mark >= 0)
            QToolTip::showText(help->globalPos(), m_marks.at(mark).text, this);
        else if (m_duration > 0.0)
            QToolTip::showText(help->globalPos(), clockText(secondAt(help->pos().x())), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
