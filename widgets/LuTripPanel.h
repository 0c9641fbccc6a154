#pragma once

#include "LuRecorderClock.h"
#include "LuTripChart.h"
#include "LuTripOverview.h"

#include <QWidget>

class QLabel;
class QListWidget;

// Under the map while a trip plays: the trip's chart, how much of its route
// is known, its clock, and the events found on it. Clicking the chart, a
// mark or an event asks to play that moment.
class LuTripPanel : public QWidget
{
    Q_OBJECT

public:
    struct Event {
        double second = 0.0;
        int kind = 0;
        QString text; // what, when and where
    };

    explicit LuTripPanel(QWidget *parent = nullptr);

    // A whole trip: its chart in the dashboard's unit, the recording playing
    // shaded, its events (on the chart and in the list), and how much of
    // its route is known.
    struct Trip {
        double duration = 0;
        LuTripOverview::Series series;
        QVector<LuTripOverview::Located> events;
        LuRecorderClock clock;
        bool mph = false;
        QString unit; // "KM/H", "MPH"
        double playingFrom = 0;
        double playingTo = 0;
    };
    void showTrip(const Trip &trip);

    LuTripChart *chart() const { return m_chart; }
    // "Route: 3 of 5 recordings"; empty hides the line.
    void setStatusText(const QString &text);
    void setClockText(const QString &text);
    void setEvents(const QVector<Event> &events);
    int eventCount() const;
    QString statusText() const;
    QString clockText() const;

signals:
    void seekRequested(double second);

private:
    LuTripChart *m_chart;
    QLabel *m_status;
    QLabel *m_clock;
    QListWidget *m_events;
};
