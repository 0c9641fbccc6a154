#pragma once

#include <QDateTime>
#include <QDialog>

#include <functional>

class QLabel;
class QSpinBox;

// A camera's clock side by side with the other clocks of its trip: the
// recorder's own (its file name), the movie's creation time and the GPS
// time of the first fix, the zone they give, and the user's correction of
// that camera's clock (days, hours, minutes, seconds), shown as it applies.
class LuTripClockDialog : public QDialog
{
    Q_OBJECT

public:
    struct Sources {
        QString camera;
        QDateTime recorder;
        QDateTime creation;
        QDateTime gpsUtc;
        double fixSecond = 0;
    };
    // What a correction gives: the corrected local time of the recording's
    // start with its zone, as the caller's clock formats it.
    using Preview = std::function<QString(qint64 correction)>;

    LuTripClockDialog(const Sources &sources, qint64 correction, Preview preview, QWidget *parent = nullptr);

    qint64 correction() const;
    void setCorrection(qint64 seconds);

public slots:
    void reset();

private:
    void showPreview();

    Preview m_preview;
    QSpinBox *m_days;
    QSpinBox *m_hours;
    QSpinBox *m_minutes;
    QSpinBox *m_seconds;
    QLabel *m_result;
};
