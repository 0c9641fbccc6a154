/*
 * Connects the form's transport buttons and sliders to the playback session. Each handler passes
 * the act on, and where the session refuses it, puts the checkable button back so that it shows
 * what is in force. Mute works through the volume slider, so setVolume() is the one place that
 * sets the panes' sound, the mute button and the kept setting. Snapshots go through the snapshot
 * taker, and each path it returns is recorded as evidence of the trip.
 */
#include "LuTransportControls.h"

#include "HWDefaultSettings.h"
#include "HWPlayWidget.h"
#include "LuEvidenceActions.h"
#include "LuFileInfoModel.h"
#include "LuPlaybackSession.h"
#include "LuProgressSlider.h"
#include "LuSnapshotTaker.h"
#include "RovixMainWidgetForm.h"

#include <QPushButton>
#include <QSlider>

#include <utility>

LuTransportControls::LuTransportControls(RovixMainWidgetForm *form, LuPlaybackSession &session,
                                         HWDefaultSettings &settings, LuSnapshotTaker &snapshots,
                                         LuEvidenceActions &evidence, QObject *parent)
    : QObject(parent)
    , ui(form)
    , m_session(session)
    , m_settings(settings)
    , m_snapshots(snapshots)
    , m_evidence(evidence)
{
    connectButtons();
}

void LuTransportControls::connectButtons()
{
    connect(ui->pushBtn_play, &QPushButton::clicked, this, &LuTransportControls::togglePlay);
    connect(ui->pushBtn_stop, &QPushButton::clicked, this, &LuTransportControls::stop);
    connect(ui->pushBtn_lastFrame, &QPushButton::clicked, this, &LuTransportControls::previous);
    connect(ui->pushBtn_nextFrame, &QPushButton::clicked, this, &LuTransportControls::next);
    // The buttons' names say what they look like, not what they do.
    connect(ui->pushBtn_zoom_in, &QPushButton::clicked, this, [this] { zoom(false); });
    connect(ui->pushBtn_zoom_out, &QPushButton::clicked, this, [this] { zoom(true); });
    connect(ui->pushBtn_capture, &QPushButton::clicked, this, &LuTransportControls::capture);
    connect(ui->pushBtn_mute, &QPushButton::clicked, this, &LuTransportControls::toggleMute);
    connect(ui->horizontalSlider_volume, &QSlider::valueChanged, this, &LuTransportControls::setVolume);
    LuProgressSlider *bar = ui->horizontalSlider_progress;
    // While the bar is held, the session knows it is scrubbing; the value changes meanwhile go to
    // scrubTo, and the release seeks once.
    connect(bar, &QSlider::sliderPressed, this, [this] { m_session.setScrubbing(true); });
    connect(bar, &QSlider::sliderReleased, this, [this, bar] {
        m_session.setScrubbing(false);
        // A drag that ended in another recording of the trip goes there
        // now, once, rather than loading every file it passed.
        m_session.seekTrip(bar->value());
    });
    // QSlider emits valueChanged for values set by code as well as by a drag, so scrubTo sees
    // both.
    connect(bar, &QSlider::valueChanged, &m_session, &LuPlaybackSession::scrubTo);
    connect(bar, &LuProgressSlider::posChangedSignal, this, &LuTransportControls::seekToFraction);
    // Speed factor per button; a button's checked state is settled by setSpeed(), not by its own
    // toggle.
    const std::pair<QPushButton *, float> speeds[] = {
        {ui->pushBtn_speed_slow_2, 0.25f}, {ui->pushBtn_speed_slow_1, 0.5f}, {ui->pushBtn_speed_normal, 1.0f},
        {ui->pushBtn_speed_fast_1, 3.0f},  {ui->pushBtn_speed_fast_2, 15.0f}, {ui->pushBtn_speed_fast_3, 60.0f}};
    for (const auto &speed : speeds)
        connect(speed.first, &QPushButton::clicked, this,
                [this, button = speed.first, factor = speed.second] { setSpeed(button, factor); });
}

void LuTransportControls::togglePlay()
{
    // A checkable button flips itself; with nothing loaded it must not.
    if (!m_session.togglePlay())
        ui->pushBtn_play->setChecked(false);
}

void LuTransportControls::stop()
{
    m_session.stop();
}

void LuTransportControls::previous()
{
    m_session.previous();
}

void LuTransportControls::next()
{
    m_session.next();
}

void LuTransportControls::setSpeed(QPushButton *button, float factor)
{
    // The same six buttons as the table in connectButtons(); a new speed button belongs in both.
    QPushButton *buttons[] = {ui->pushBtn_speed_slow_2, ui->pushBtn_speed_slow_1, ui->pushBtn_speed_normal,
                              ui->pushBtn_speed_fast_1, ui->pushBtn_speed_fast_2, ui->pushBtn_speed_fast_3};
    // Clicking an unchecked button checks it; if refused, it is unchecked again and the previous
    // one stays checked. Clicking the checked one unchecks it; if accepted, the loop below checks
    // it again.
    if (!m_session.setSpeed(factor)) {
        // Undo the button's own toggle: the checked one stays the speed in force.
        button->setChecked(!button->isChecked());
        return;
    }
    for (QPushButton *b : buttons)
        b->setChecked(b == button);
}

void LuTransportControls::setVolume(int value)
{
    // Only the first pane gives sound; the other two are set silent on every change.
    const auto panes = ui->panes();
    panes[0]->setVolume(value);
    panes[1]->setVolume(0);
    panes[2]->setVolume(0);
    // The mute button follows the slider, so dragging to 0 shows as muted.
    ui->pushBtn_mute->setChecked(value == 0);
    m_settings.setVolume(value);
}

void LuTransportControls::toggleMute()
{
    // The click has already flipped the button, so checked means the user just muted: the level is
    // kept and the slider goes to 0, which goes through setVolume() and keeps the button checked.
    if (ui->pushBtn_mute->isChecked()) {
        m_savedVolume = ui->horizontalSlider_volume->value();
        ui->horizontalSlider_volume->setValue(0);
    } else {
        ui->horizontalSlider_volume->setValue(m_savedVolume);
    }
}

void LuTransportControls::stepVolume(int step)
{
    // Louder while muted goes on from the level before the mute.
    if (step > 0 && ui->pushBtn_mute->isChecked() && m_savedVolume > 0) {
        ui->horizontalSlider_volume->setValue(m_savedVolume + step);
        return;
    }
    ui->horizontalSlider_volume->setValue(ui->horizontalSlider_volume->value() + step);
}

void LuTransportControls::zoom(bool in)
{
    // true zooms a step in, false goes back to the whole picture; the buttons connected above pass
    // the opposite value of their names.
    for (HWPlayWidget *pane : ui->panes()) {
        if (in)
            pane->zoomStepUp();
        else
            pane->on_pushBtn_zoomMin_clicked();
    }
}

void LuTransportControls::capture()
{
    QVector<LuSnapshotTaker::Shot> shots;
    const auto panes = ui->panes();
    // playing() is read by the same index as the three panes; an empty slot gives no shot, so the
    // shots keep pane order.
    for (int i = 0; i < 3; ++i)
        if (LuFileInfoModel *file = m_session.playing()[size_t(i)])
            shots.append({panes[size_t(i)], file->nameWithoutSuffix()});
    // An empty list (folder not made) records nothing; the paths are recorded as soon as they are
    // asked for, before the panes answer.
    for (const QString &path : m_snapshots.take(shots))
        m_evidence.recordSnapshot(path);
}

void LuTransportControls::seekToFraction(double fraction)
{
    // The fraction is turned into the bar's units, the same units the release of a drag passes:
    // with a maximum of 600, a click at 0.25 seeks to 150.
    m_session.seekTrip(ui->horizontalSlider_progress->maximum() * fraction);
}

void LuTransportControls::setEnabled(bool enabled)
{
    // The volume slider and the mute button are not in the list and stay usable.
    for (QWidget *control : std::initializer_list<QWidget *>{
             ui->pushBtn_capture, ui->pushBtn_fullscreen, ui->pushBtn_play, ui->pushBtn_stop, ui->pushBtn_lastFrame,
             ui->pushBtn_nextFrame, ui->pushBtn_zoom_in, ui->pushBtn_zoom_out, ui->pushBtn_speed_slow_2,
             ui->pushBtn_speed_slow_1, ui->pushBtn_speed_normal, ui->pushBtn_speed_fast_1, ui->pushBtn_speed_fast_2,
             ui->pushBtn_speed_fast_3, ui->horizontalSlider_progress})
        control->setEnabled(enabled);
}
