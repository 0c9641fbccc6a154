/*
 * Writes what LuDashboardState computes onto the form's dashboard widgets and moves the map
 * marker. Samples and the current second go into the state; redraw reads the speed unit from the
 * settings and the datum from the map each time, then copies the texts, gauge and heading, and
 * moves the marker only when the sample has a fix. File size, resolution, length and the time
 * label are set directly, outside the state.
 */
#include "LuDashboardPanel.h"

#include "HWDefaultSettings.h"
#include "LuCampassLabel.h"
#include "LuGPSSpeedLabel.h"
#include "LuGsensorWidget.h"
#include "LuMapView.h"
#include "LuProgressSlider.h"
#include "LuUnitTexts.h"
#include "RovixMainWidgetForm.h"

#include <QLabel>
#include <QPushButton>

LuDashboardPanel::LuDashboardPanel(RovixMainWidgetForm *form, LuMapView *map)
    : m_ui(form)
    , m_map(map)
{
}

void LuDashboardPanel::setSamples(const QVector<LuGPSModel> &samples)
{
    m_state.setSamples(samples);
}

void LuDashboardPanel::showSecond(int second)
{
    // The same second again returns before setSecond; a second the state refuses leaves the
    // widgets as they were. Positions come with every picture, so this keeps redraws to one per
    // second.
    if (second == m_state.second() || !m_state.setSecond(second))
        return;
    m_ui->widget_draw_gsensor->setCurrentIndex(second);
    redraw();
}

void LuDashboardPanel::redraw()
{
    // A speed unit of 1 means miles.
    m_state.setMiles(HWDefaultSettings::instance()->speedUnit() == 1);
    m_state.setMapDatum(m_map->usesMapDatum());
    const LuDashboardState::Shown s = m_state.shown();
    m_ui->pushBtn_gsensor_x->setText(s.gX);
    m_ui->pushBtn_gsensor_y->setText(s.gY);
    m_ui->pushBtn_gsensor_z->setText(s.gZ);
    m_ui->label_8->setText(s.maxCaption);
    m_ui->label_max_speed->setText(s.maxSpeed);
    m_ui->label_speed_unit->setText(s.speedUnit);
    m_ui->label_speed_value->setText(s.speedValue);
    m_ui->label_lat->setText(s.latitude);
    m_ui->label_lng->setText(s.longitude);
    m_ui->label_draw_speed->setSpeed(s.gauge);
    m_ui->label_campass->setHeading(s.heading);
    if (s.fix)
        m_map->moveMarker(s.marker);
}

void LuDashboardPanel::redrawIfShowing()
{
    // Paused, no new second would bring the marker back.
    if (m_state.second() >= 0)
        redraw();
}

void LuDashboardPanel::reset(const QVector<LuGPSModel> &samples)
{
    m_state.setSamples(samples);
    redraw();
    // The labels kept outside the state are cleared here; a dash stands for an unknown value.
    m_ui->label_play_time->setText(QStringLiteral("00:00/00:00"));
    const QString none = QStringLiteral("–");
    m_ui->label_file_size->setText(none);
    m_ui->label_duration->setText(none);
    m_ui->label_resolution->setText(none);
    m_ui->horizontalSlider_progress->setValue(0);
}

void LuDashboardPanel::showFileFacts(qint64 bytes, int width, int height)
{
    m_ui->label_resolution->setText(QStringLiteral("%1 * %2").arg(width).arg(height));
    m_ui->label_file_size->setText(LuUnitTexts::fileSize(bytes));
}

void LuDashboardPanel::showLength(int seconds)
{
    m_ui->label_duration->setText(LuDashboardState::formatPlayTime(seconds));
}

void LuDashboardPanel::showPosition(int shown, bool onBar)
{
    // The total is the slider's maximum, not the value given to showLength, so the bar's range
    // must be set before this.
    const int length = m_ui->horizontalSlider_progress->maximum();
    m_ui->label_play_time->setText(QStringLiteral("%1/%2").arg(LuDashboardState::formatPlayTime(shown),
                                                               LuDashboardState::formatPlayTime(length)));
    if (onBar)
        m_ui->horizontalSlider_progress->setValue(shown);
}

void LuDashboardPanel::showGsensorArea(bool show)
{
    // Its own state, not what shows: in full screen the whole dashboard is
    // hidden, and a change made then must hold when it comes back.
    if (m_ui->widget_gsensor->isHidden() != show)
        return;
    // Reached only when the widget's own state differs from the one asked.
    m_ui->widget_gsensor->setVisible(show);
    m_ui->label_gsensor_split->setVisible(show);
}
