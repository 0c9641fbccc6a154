// The transport controls of RovixMainWidget: play and pause, stop, speed,
// volume, zoom, snapshots and the position bar.
#include "RovixMainWidget.h"


#include "HWDefaultSettings.h"
#include "HWPlayWidget.h"
#include "LuFileInfoModel.h"
#include "LuProgressSlider.h"
#include "LuEvidenceActions.h"
#include "LuSnapshotTaker.h"
#include "RovixMainWidgetForm.h"

#include <QPushButton>

void RovixMainWidget::setupSpeedButtons()
{
    // The six speed buttons are paired with their factors from slowest to fastest, and each click
    // hands its own button and factor to setSpeed().
    const std::pair<QPushButton *, float> speeds[] = {
        {ui->pushBtn_speed_slow_2, 0.25f}, {ui->pushBtn_speed_slow_1, 0.5f}, {ui->pushBtn_speed_normal, 1.0f},
        {ui->pushBtn_speed_fast_1, 3.0f},  {ui->pushBtn_speed_fast_2, 15.0f}, {ui->pushBtn_speed_fast_3, 60.0f}};
    for (const auto &speed : speeds)
        connect(speed.first, &QPushButton::clicked, this,
                [this, button = speed.first, factor = speed.second] { setSpeed(button, factor); });
}

void RovixMainWidget::setSpeed(QObject *button, float factor)
{
    // This list serves only to find the clicked button and to set the group's checked state.
    QPushButton *buttons[] = {ui->pushBtn_speed_slow_2, ui->pushBtn_speed_slow_1, ui->pushBtn_speed_normal,
                              ui->pushBtn_speed_fast_1, ui->pushBtn_speed_fast_2, ui->pushBtn_speed_fast_3};
    if (!m_session->setSpeed(factor)) {
        // Undo the button's own toggle: the checked one stays the speed in force.
        for (QPushButton *b : buttons)
            if (b == button)
                b->setChecked(!b->isChecked());
        return;
    }
    // After success exactly one button is checked. Clicking the already-checked button toggles it
    // off, and this line checks it again.
    for (QPushButton *b : buttons)
        b->setChecked(b == button);
}

void RovixMainWidget::on_horizontalSlider_volume_valueChanged(int value)
{
    // Only the first display plays sound; the other two are held at zero whatever the slider says.
    ui->widget_display_1->setVolume(value);
    ui->widget_display_2->setVolume(0);
    ui->widget_display_3->setVolume(0);
    // The mute button follows the slider, so dragging the slider to 0 shows it as muted, and every
    // value is saved to the settings.
    ui->pushBtn_mute->setChecked(value == 0);
    HWDefaultSettings::instance()->setVolume(value);
}

void RovixMainWidget::on_pushBtn_mute_clicked()
{
    if (ui->pushBtn_mute->isChecked()) {
        // For example, muting with the slider at 40 saves 40 and sets the slider to 0, which
        // through valueChanged silences the display and saves 0; unmuting sets it back to 40.
        savedVolume = ui->horizontalSlider_volume->value();
        ui->horizontalSlider_volume->setValue(0);
    } else {
        ui->horizontalSlider_volume->setValue(savedVolume);
    }
}

void RovixMainWidget::zoomAll(bool in)
{
    // Stepping up moves each pane one zoom step; the other direction resets each pane through its
    // own minimum-zoom slot.
    for (HWPlayWidget *pane : panes()) {
        if (in)
            pane->zoomStepUp();
        else
            pane->on_pushBtn_zoomMin_clicked();
    }
}

void RovixMainWidget::on_pushBtn_zoom_in_clicked()
{
    zoomAll(false);
}

void RovixMainWidget::on_pushBtn_zoom_out_clicked()
{
    zoomAll(true);
}

void RovixMainWidget::on_pushBtn_capture_clicked()
{
    QVector<LuSnapshotTaker::Shot> shots;
    const auto all = panes();
    // Pane i pairs with playing()[i]; empty slots are skipped, and each shot is named after its
    // file without the suffix.
    for (int i = 0; i < 3; ++i)
        if (LuFileInfoModel *file = playing()[i])
            shots.append({all[i], file->nameWithoutSuffix()});
    // Each path the snapshot taker returns is added to the evidence.
    for (const QString &path : m_snapshots->take(shots))
        m_evidence->recordSnapshot(path);
}

void RovixMainWidget::on_horizontalSlider_progress_sliderPressed()
{
    // While scrubbing is on, value changes go to scrubTo() instead of seeking.
    m_session->setScrubbing(true);
}

void RovixMainWidget::on_horizontalSlider_progress_sliderReleased()
{
    m_session->setScrubbing(false);
    // A drag that ended in another recording of the trip goes there now,
    // once, rather than loading every file it passed.
    m_session->seekTrip(ui->horizontalSlider_progress->value());
}

void RovixMainWidget::on_horizontalSlider_progress_valueChanged(int value)
{
    m_session->scrubTo(value);
}

void RovixMainWidget::posChangedSlot(double fraction)
{
    // The slider counts trip seconds, so with a maximum of 600 a fraction of 0.25 seeks to second
    // 150.
    m_session->seekTrip(ui->horizontalSlider_progress->maximum() * fraction);
}
