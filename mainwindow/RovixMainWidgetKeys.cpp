// The keys of RovixMainWidget, the same whether the window or a picture has
// them: what each does, seeks within the trip, and the list of them all.
#include "RovixMainWidget.h"

#include "LuShortcutOverlay.h"
#include "RovixMainWidgetForm.h"

#include <QHash>
#include <QPushButton>
#include <QSlider>


// Picture keys take the same path as window keys; whether runKey handled the key is not used here.
void RovixMainWidget::playWidgetKeyEventSlot(int key)
{
    runKey(key);
}

// Returns false for a key nobody handles, so a caller can let it go on.
bool RovixMainWidget::runKey(int combination)
{
    const int modifiers = combination & int(Qt::KeyboardModifierMask);
    // Any modifier but Shift refuses the key, so Ctrl+Space returns false without playing.
    if (modifiers & ~int(Qt::ShiftModifier))
        return false;
    const int key = combination & ~int(Qt::KeyboardModifierMask);
    // With Shift the arrows seek within the trip; without, they switch
    // recordings and zoom.
    if (modifiers && runSeekKey(key))
        return true;
    // Shift with a key that runSeekKey does not know falls through to this table: Shift+Space
    // still plays, and a Question key sent with Shift still shows the list.
    const QHash<int, std::function<void()>> actions{
        {Qt::Key_Space, [this] { on_pushBtn_play_clicked(); }},
        {Qt::Key_Left, [this] { on_pushBtn_lastFrame_clicked(); }},
        {Qt::Key_Right, [this] { on_pushBtn_nextFrame_clicked(); }},
        {Qt::Key_Down, [this] { on_pushBtn_zoom_in_clicked(); }},
        {Qt::Key_Up, [this] { on_pushBtn_zoom_out_clicked(); }},
        {Qt::Key_Home, [this] { m_session->seekClamped(0); }},
        {Qt::Key_End, [this] { m_session->seekClamped(m_session->length()); }},
        {Qt::Key_Period, [this] { stepForwardSlot(); }},
        {Qt::Key_Comma, [this] { stepBackwardSlot(); }},
        {Qt::Key_I, [this] { setInMarkSlot(); }},
        {Qt::Key_O, [this] { setOutMarkSlot(); }},
        {Qt::Key_P, [this] { on_pushBtn_pipe_clicked(); }},
        {Qt::Key_M, [this] { ui->pushBtn_mute->click(); }},
        {Qt::Key_9, [this] { stepVolume(-kVolumeStep); }},
        {Qt::Key_0, [this] { stepVolume(kVolumeStep); }},
        {Qt::Key_F, [this] { on_pushBtn_fullscreen_clicked(); }},
        {Qt::Key_Question, [this] { showShortcuts(); }},
        {Qt::Key_F1, [this] { showShortcuts(); }},
        {Qt::Key_H, [this] { hideBystanders(panes()[0]); }},
    };
    const auto action = actions.constFind(key);
    if (action == actions.constEnd())
        return false;
    (*action)();
    return true;
}

// Muted with savedVolume 40, a louder step sets 40 + step rather than raising the current value; a
// quieter step always starts from the slider's value.
void RovixMainWidget::stepVolume(int step)
{
    // Louder while muted goes on from the level before the mute.
    if (step > 0 && ui->pushBtn_mute->isChecked() && savedVolume > 0) {
        ui->horizontalSlider_volume->setValue(savedVolume + step);
        return;
    }
    ui->horizontalSlider_volume->setValue(ui->horizontalSlider_volume->value() + step);
}

bool RovixMainWidget::runSeekKey(int key)
{
    // Offsets handed to seekBy: Left and Right move by 5, Down and Up by 60, each sign giving the
    // direction.
    static const QHash<int, double> kSeeks{{Qt::Key_Left, -5}, {Qt::Key_Right, 5}, {Qt::Key_Down, -60}, {Qt::Key_Up, 60}};
    const auto seek = kSeeks.constFind(key);
    if (seek == kSeeks.constEnd())
        return false;
    m_session->seekBy(*seek);
    return true;
}

void RovixMainWidget::showShortcuts()
{
    // Made on first use and kept, so later calls show the same overlay again.
    if (!m_shortcuts)
        m_shortcuts = new LuShortcutOverlay(this);
    m_shortcuts->popUp();
}
