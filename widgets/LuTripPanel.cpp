#include "LuTripPanel.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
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
