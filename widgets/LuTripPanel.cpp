/*
 * Turns a trip into one dark panel: a chart on top, a row with the status and clock labels, then a
 * list of events. showTrip converts speeds to the display unit, adds g-force magnitudes as
 * separate points, and hands gaps and the playing span to the chart. It then builds one text per
 * event, used both as a chart mark and as a list row. Clicks on the chart or on a list row both
 * leave as seekRequested with a second; the list keeps each second in its item under kSecondRole.
 */
#include "LuTripPanel.h"

#include <QLabel>
#include <cmath>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
// Item data role holding the event's second, read back when a row is clicked.
constexpr int kSecondRole = Qt::UserRole + 1;
}

LuTripPanel::LuTripPanel(QWidget *parent)
    : QWidget(parent)
    , m_chart(new LuTripChart(this))
    , m_status(new QLabel(this))
    , m_clock(new QLabel(this))
    , m_events(new QListWidget(this))
{
    setObjectName(QStringLiteral("LuTripPanel"));
    // A plain QWidget subclass paints the #LuTripPanel background rule only with this attribute
    // set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#LuTripPanel { background-color: rgb(26, 26, 26); }"
                                 "QLabel { color: rgb(170, 178, 184); font-size: 11px; }"
                                 "QListWidget { border: none; background-color: rgb(30, 30, 30);"
                                 " color: rgb(204, 204, 204); font-size: 11px; }"
                                 "QListWidget::item:selected { background-color: rgb(47, 90, 130); }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    m_chart->setFixedHeight(86);
    layout->addWidget(m_chart);
    auto *lines = new QHBoxLayout;
    lines->setSpacing(12);
    m_status->setObjectName(QStringLiteral("label_trip_status"));
    m_clock->setObjectName(QStringLiteral("label_trip_clock"));
    m_clock->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lines->addWidget(m_status);
    lines->addWidget(m_clock, 1, Qt::AlignRight);
    layout->addLayout(lines);
    m_events->setObjectName(QStringLiteral("list_trip_events"));
    m_events->setFixedHeight(54);
    m_events->setFocusPolicy(Qt::NoFocus);
    // Stays hidden until setEvents receives a non-empty list.
    m_events->hide();
    layout->addWidget(m_events);
    connect(m_chart, &LuTripChart::seekRequested, this, &LuTripPanel::seekRequested);
    connect(m_events, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { emit seekRequested(item->data(kSecondRole).toDouble()); });
}

void LuTripPanel::setStatusText(const QString &text)
{
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
}

void LuTripPanel::setClockText(const QString &text)
{
    m_clock->setText(text);
    m_clock->setToolTip(text);
}

void LuTripPanel::setEvents(const QVector<Event> &events)
{
    // Drops the previous rows; each new item joins the list through its constructor's parent
    // argument.
    m_events->clear();
    for (const Event &event : events) {
        auto *item = new QListWidgetItem(event.text, m_events);
        item->setData(kSecondRole, event.second);
        item->setToolTip(event.text);
    }
    m_events->setVisible(!events.isEmpty());
}

int LuTripPanel::eventCount() const
{
    return m_events->count();
}

QString LuTripPanel::statusText() const
{
    return m_status->text();
}

QString LuTripPanel::clockText() const
{
    return m_clock->text();
}

void LuTripPanel::showTrip(const Trip &trip)
{
    // Speeds arrive in km/h; for mph they are divided by 1.609344, so 100 km/h shows as about
    // 62.1. Event peaks below use the same factor.
    const double factor = trip.mph ? 1.0 / 1.609344 : 1.0;
    QVector<LuTripChart::Point> points;
    points.reserve(trip.series.speeds.size() + trip.series.gValues.size());
    for (const LuTripEvents::SpeedSample &s : trip.series.speeds)
        points.append({s.second, s.kmh * factor, false, 0.0});
    for (const LuTripEvents::GSample &g : trip.series.gValues)
        points.append({g.second, std::nan(""), true, std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z)});
    QVector<LuTripChart::Gap> gaps;
    for (const auto &gap : trip.series.gaps)
        gaps.append({gap.first, gap.second});
    m_chart->setSpeedUnit(trip.unit);
    m_chart->setTrip(trip.duration, points, gaps);
    m_chart->setHighlight(trip.playingFrom, trip.playingTo);

    // Each event with the recorder's time and, where a fix is, the place.
    QVector<LuTripChart::Mark> marks;
    QVector<Event> listed;
    for (const LuTripOverview::Located &located : trip.events) {
        const LuTripEvents::Event &e = located.event;
        QString what;
        switch (e.kind) {
        case LuTripEvents::HarshBraking:
            // The peak's sign is dropped; the label's wording already gives the direction, and the
            // unit gains "/s".
            what = tr("急刹车 %1 %2/s").arg(std::abs(e.peak * factor), 0, 'f', 1).arg(trip.unit);
            break;
        case LuTripEvents::HarshAcceleration:
            what = tr("急加速 +%1 %2/s").arg(std::abs(e.peak * factor), 0, 'f', 1).arg(trip.unit);
            break;
        case LuTripEvents::Impact:
            // Impact peaks are in g, so the speed factor is not applied.
            what = tr("碰撞 %1 g").arg(e.peak, 0, 'f', 1);
            break;
        }
        QString text = QStringLiteral("%1  %2").arg(trip.clock.format(located.recorderTime), what);
        if (located.hasPlace)
            text += QStringLiteral("  %1, %2").arg(located.latitude, 0, 'f', 5).arg(located.longitude, 0, 'f', 5);
        // The same text serves the chart mark and the list row.
        marks.append({e.second, int(e.kind), text});
        listed.append({e.second, int(e.kind), text});
    }
    m_chart->setMarks(marks);
    setEvents(listed);
    const LuTripOverview::Series &s = trip.series;
    // While some recordings are unread this shows known of total, e.g. 3/5; otherwise it shows a
    // plural-aware count.
    setStatusText(s.knownRecordings < s.recordings ? tr("路线：已读取 %1/%2 段录像").arg(s.knownRecordings).arg(s.recordings)
                                                   : tr("路线：%n 段录像", nullptr, s.recordings));
}
