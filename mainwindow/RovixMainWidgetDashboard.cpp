// The dashboard of RovixMainWidget: the lead file's sample for the current
// second on the labels, gauges, G-sensor curve and map marker.
#include "RovixMainWidget.h"

#include "LuTripSession.h"

#include "HWDefaultSettings.h"
#include "HWPlayWidget.h"
#include "LuCoverWidget.h"
#include "LuFileInfoModel.h"
#include "RovixMainWidgetForm.h"
#include "LuCampassLabel.h"
#include "LuGPSModel.h"
#include "LuGPSSpeedLabel.h"
#include "LuGsensorWidget.h"
#include "LuMapPage.h"
#include "LuProgressSlider.h"
#include "LuRecorderClock.h"
#include "LuTripIndex.h"
#include "LuTripPanel.h"
#include "LuUnitTexts.h"

#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>

#include <algorithm>
#include <cmath>

QString RovixMainWidget::formatPlayTime(int seconds)
{
    const int h = seconds / 3600;
    const int m = (seconds % 3600) / 60;
    const int s = seconds % 60;
    if (h < 1)
        return QString::asprintf("%.2d:%.2d", m, s);
    return QString::asprintf("%.2d:%.2d:%.2d", h, m, s);
}

QString RovixMainWidget::speedUnitText()
{
    return LuUnitTexts::speedUnit(HWDefaultSettings::instance()->speedUnit());
}

void RovixMainWidget::updateVideoProgressSlot(float seconds)
{
    LuFileInfoModel *lead = m_playing[0];
    if (!lead)
        return;
    const int s = int(seconds + 0.5f);
    // The bar and the time cover the whole trip; the dashboard its file.
    const double tripSecond = m_tripSession->index().tripSecond(lead->filePath(), seconds);
    m_tripSecond = tripSecond;
    // Whole seconds gone, as the recorder's clock beside it counts them.
    const int shown = int(std::floor(std::max(0.0, tripSecond >= 0.0 ? tripSecond : double(seconds))));
    const int length = ui->horizontalSlider_progress->maximum();
    ui->label_play_time->setText(QStringLiteral("%1/%2").arg(formatPlayTime(shown), formatPlayTime(length)));
    if (!sliderPressed)
        ui->horizontalSlider_progress->setValue(shown);
    advanceNearEnd(seconds);
    if (m_playing[0] != lead)
        return;
    if (tripSecond >= 0.0 && ui->widget_trip->isVisible()) {
        ui->widget_trip->chart()->setPosition(tripSecond);
        // The clock shows whole seconds: worked out once a second, not at
        // every picture.
        if (int(tripSecond) != m_clockSecond) {
            m_clockSecond = int(tripSecond);
            const int trip = playingTrip();
            ui->widget_trip->setClockText(clockOfTrip(trip).format(m_tripSession->index().timeline(trip).clockAt(tripSecond)));
        }
    }
    updateProgress(s);
}

void RovixMainWidget::updateProgress(int index)
{
    QMutexLocker lock(&playMutex);
    LuFileInfoModel *lead = m_playing[0];
    if (!lead)
        return;
    const QVector<LuGPSModel> &samples = lead->samples();
    if (index < 0 || index >= samples.size())
        return;
    const LuGPSModel &sample = samples.at(index);
    ui->widget_draw_gsensor->setCurrentIndex(index);

    ui->pushBtn_gsensor_x->setText(QStringLiteral("X: %1").arg(double(sample.gsensorX()), 0, 'f', 4));
    ui->pushBtn_gsensor_y->setText(QStringLiteral("Y: %1").arg(double(sample.gsensorY()), 0, 'f', 4));
    ui->pushBtn_gsensor_z->setText(QStringLiteral("Z: %1").arg(double(sample.gsensorZ()), 0, 'f', 4));

    HWDefaultSettings *settings = HWDefaultSettings::instance();
    const bool mph = settings->speedUnit() == 1;
    const QString unit = speedUnitText();
    if (sample.status() == 'A') {
        const bool bd = LuMapPage::usesMapDatum(m_mapType);
        const double lng = bd ? sample.longitude() : sample.wgsLongitude();
        const double lat = bd ? sample.latitude() : sample.wgsLatitude();
        ui->label_lng->setText(QString::number(lng, 'f', 6));
        ui->label_lat->setText(QString::number(lat, 'f', 6));
        const QString marker = bd ? sample.mapPointText() : sample.wgsPointText();
        if (sample.speedKnots() > m_maxSpeed)
            m_maxSpeed = sample.speedKnots();
        const int current = int(mph ? sample.speedMph() : sample.speedKmh());
        const int maximum = int(m_maxSpeed * (mph ? 1.150779f : 1.852f));
        ui->label_max_speed->setText(QStringLiteral("%1 %2").arg(maximum).arg(unit));
        ui->label_speed_value->setText(QString::number(current));
        ui->label_speed_unit->setText(unit);
        ui->label_draw_speed->setSpeed(float(current));
        ui->label_campass->setHeading(double(sample.course()));
        runMapScript(QStringLiteral("moveGPS(%1)").arg(marker));
    } else {
        ui->label_lng->setText(QStringLiteral("–"));
        ui->label_lat->setText(QStringLiteral("–"));
        ui->label_draw_speed->setSpeed(0.0f);
        ui->label_speed_value->clear();
        ui->label_speed_unit->setText(unit);
        ui->label_campass->setHeading(double(sample.course()));
    }
}

// The G-sensor values and their curve take room only while the lead file
// has them; the caller lays the window out again.
void RovixMainWidget::showGsensorArea(bool show)
{
    // Its own state, not what shows: in full screen the whole dashboard is
    // hidden, and a change made then must hold when it comes back.
    if (ui->widget_gsensor->isHidden() != show)
        return;
    ui->widget_gsensor->setVisible(show);
    ui->label_gsensor_split->setVisible(show);
}

void RovixMainWidget::resetDashboard()
{
    // Nothing plays: no number is shown rather than a made-up one.
    const QString none = QStringLiteral("–");
    ui->label_play_time->setText(QStringLiteral("00:00/00:00"));
    ui->label_lng->setText(none);
    ui->label_lat->setText(none);
    ui->label_max_speed->setText(none);
    ui->label_draw_speed->setSpeed(0.0f);
    ui->label_speed_value->setText(none);
    ui->label_speed_unit->setText(speedUnitText());
    ui->label_campass->setHeading(0.0);
    ui->label_file_size->setText(none);
    ui->label_duration->setText(none);
    ui->label_resolution->setText(none);
    ui->pushBtn_gsensor_x->setText(QStringLiteral("X: 0"));
    ui->pushBtn_gsensor_y->setText(QStringLiteral("Y: 0"));
    ui->pushBtn_gsensor_z->setText(QStringLiteral("Z: 0"));
    ui->horizontalSlider_progress->setValue(0);
}
