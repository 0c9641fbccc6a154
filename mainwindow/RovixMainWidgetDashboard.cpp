// The dashboard of RovixMainWidget: what the dashboard state makes of the
// lead file's second, on the labels, gauges, G-sensor curve and map marker.
#include "RovixMainWidget.h"

#include "HWDefaultSettings.h"
#include "LuCampassLabel.h"
#include "LuFileInfoModel.h"
#include "LuGPSSpeedLabel.h"
#include "LuGsensorSeries.h"
#include "LuGsensorWidget.h"
#include "LuMapView.h"
#include "LuProgressSlider.h"
#include "LuTripView.h"
#include "RovixMainWidgetForm.h"

#include <QPushButton>

QString RovixMainWidget::formatPlayTime(int seconds)
{
    return LuDashboardState::formatPlayTime(seconds);
}

QString RovixMainWidget::speedUnitText()
{
    return LuDashboardState::unitText(HWDefaultSettings::instance()->speedUnit() == 1);
}

void RovixMainWidget::showPosition(double tripSecond, int shown, double fileSecond)
{
    Q_UNUSED(fileSecond);
    const int length = ui->horizontalSlider_progress->maximum();
    ui->label_play_time->setText(QStringLiteral("%1/%2").arg(formatPlayTime(shown), formatPlayTime(length)));
    if (!m_session->scrubbing())
        ui->horizontalSlider_progress->setValue(shown);
    m_tripView->showPosition(tripSecond);
}

void RovixMainWidget::updateProgress(int index)
{
    // The position comes with every picture; the dashboard, the chart and
    // the map's marker change once a second.
    if (!m_session->lead() || index == m_dashboard.second() || !m_dashboard.setSecond(index))
        return;
    ui->widget_draw_gsensor->setCurrentIndex(index);
    showDashboard();
}

void RovixMainWidget::showDashboard()
{
    m_dashboard.setMiles(HWDefaultSettings::instance()->speedUnit() == 1);
    m_dashboard.setMapDatum(m_map->usesMapDatum());
    const LuDashboardState::Shown s = m_dashboard.shown();
    ui->pushBtn_gsensor_x->setText(s.gX);
    ui->pushBtn_gsensor_y->setText(s.gY);
    ui->pushBtn_gsensor_z->setText(s.gZ);
    ui->label_8->setText(s.maxCaption);
    ui->label_max_speed->setText(s.maxSpeed);
    ui->label_speed_unit->setText(s.speedUnit);
    ui->label_speed_value->setText(s.speedValue);
    ui->label_lat->setText(s.latitude);
    ui->label_lng->setText(s.longitude);
    ui->label_draw_speed->setSpeed(s.gauge);
    ui->label_campass->setHeading(s.heading);
    if (s.fix)
        m_map->moveMarker(s.marker);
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

void RovixMainWidget::requestTrack(LuFileInfoModel *file)
{
    connect(file, &LuFileInfoModel::trackLoadFinished, this, &RovixMainWidget::trackArrived, Qt::UniqueConnection);
    file->loadTrackAsync();
}

// A track has come in: what shows it is drawn again, when its file still
// plays.
void RovixMainWidget::trackArrived()
{
    auto *file = qobject_cast<LuFileInfoModel *>(sender());
    if (!file || playState() == Stopped)
        return;
    if (file == playing()[0]) {
        const bool shown = !ui->widget_gsensor->isHidden();
        showGsensorArea(file->hasGsensorData());
        if (shown != !ui->widget_gsensor->isHidden())
            layoutWindow();
        ui->widget_draw_gsensor->setSeries(gsensorSeriesOf(*file));
        m_dashboard.setSamples(file->samples());
        drawRoute();
        return;
    }
    // Another recording of the trip playing: its part of the route and the
    // chart. One that could not be loaded is not asked for again from here.
    const int trip = playingTrip();
    if (file->trackLoaded() && trip >= 0 && m_tripSession->tripOf(file->filePath()) == trip)
        updateTripOverview();
}

LuGsensorSeries RovixMainWidget::gsensorSeriesOf(const LuFileInfoModel &file)
{
    return {file.gsensorXValues(), file.gsensorYValues(), file.gsensorZValues(), file.gsensorResolution()};
}

void RovixMainWidget::resetDashboard()
{
    if (!m_session->lead())
        m_dashboard.clear();
    else
        m_dashboard.setSamples(m_session->lead()->samples());
    showDashboard();
    ui->label_play_time->setText(QStringLiteral("00:00/00:00"));
    // No number is shown rather than a made-up one.
    const QString none = QStringLiteral("–");
    ui->label_file_size->setText(none);
    ui->label_duration->setText(none);
    ui->label_resolution->setText(none);
    ui->horizontalSlider_progress->setValue(0);
}
