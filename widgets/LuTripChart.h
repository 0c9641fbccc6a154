#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

// The speed of a whole trip along its timeline, with the G values where the
// camera records them, marks where something happened and a cursor at the
// moment playing. A click seeks there; a click on a mark seeks to the mark.
//
// A three-hour trip holds some ten thousand seconds: the curves are reduced
// to one minimum/maximum column per pixel whenever the data or the width
// changes, so that a repaint costs the width, not the length of the trip.
class LuTripChart : public QWidget
{
    Q_OBJECT

public:
    struct Point {
        double second = 0.0;  // on the trip's timeline
        double speed = 0.0;   // in the unit shown
        bool hasG = false;
        double g = 0.0;       // the largest axis, in g
    };
    struct Mark {
        double second = 0.0;
        int kind = 0;         // the owner's kinds; colours by kind
        QString text;         // tool tip
    };
    // Where the chart's data breaks: no track between the two seconds. The
    // line stops there rather than joining across.
    struct Gap {
        double from = 0.0;
        double to = 0.0;
    };

    explicit LuTripChart(QWidget *parent = nullptr);

    void setTrip(double duration, const QVector<Point> &points, const QVector<Gap> &gaps);
    void setMarks(const QVector<Mark> &marks);
    void setPosition(double second);
    void setSpeedUnit(const QString &unit);
    // The part of the timeline of the recording playing, drawn stronger.
    void setHighlight(double from, double to);
    // The range between an export's in and out marks; negative for none.
    void setMarkedRange(double in, double out);
    void clear();

    double duration() const { return m_duration; }
    double position() const { return m_position; }
    const QVector<Mark> &marks() const { return m_marks; }
    // The trip second under x, and the mark (index) within reach of x, or -1.
    double secondAt(int x) const;
    int markAt(int x) const;
    int xOf(double second) const;

    QSize sizeHint() const override { return {400, 96}; }

signals:
    void seekRequested(double second);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Column {
        float speedMin = 0, speedMax = 0;
        float gMax = 0;
        bool hasSpeed = false;
        bool hasG = false;
    };
    QRect plotArea() const;
    bool joined(const Point &a, const Point &b) const;
    void reduce();

    double m_duration = 0.0;
    double m_position = -1.0;
    double m_highlightFrom = -1.0;
    double m_highlightTo = -1.0;
    double m_markIn = -1.0;
    double m_markOut = -1.0;
    QVector<Point> m_points;
    QVector<Gap> m_gaps;
    QVector<Mark> m_marks;
    QString m_unit;
    QVector<Column> m_columns;
    double m_topSpeed = 0.0;
    double m_topG = 0.0;
};
