/*
 * Turns a key combination from the window or a picture pane into one player action, or declines it
 * by returning false. run() splits off the modifiers first and gives up on any modifier but Shift.
 * Shift with an arrow goes to runSeek(); every other key is looked up in a table of actions. The
 * shortcut overlay is made on first use and kept.
 */
#include "LuWindowKeys.h"

#include "HWPlayWidget.h"
#include "LuBystanderActions.h"
#include "LuEvidenceActions.h"
#include "LuPaneStage.h"
#include "LuPlaybackSession.h"
#include "LuShortcutOverlay.h"
#include "LuTransportControls.h"
#include "RovixMainWidgetForm.h"

#include <QHash>
#include <QPushButton>

#include <functional>

LuWindowKeys::LuWindowKeys(QWidget *window, RovixMainWidgetForm *form, LuPlaybackSession &session,
                           LuTransportControls &transport, LuPaneStage &stage, LuEvidenceActions &evidence,
                           LuBystanderActions &bystanders)
    : QObject(window)
    , m_window(window)
    , ui(form)
    , m_session(session)
    , m_transport(transport)
    , m_stage(stage)
    , m_evidence(evidence)
    , m_bystanders(bystanders)
{
}

bool LuWindowKeys::run(int combination)
{
    const int modifiers = combination & int(Qt::KeyboardModifierMask);
    // Any modifier besides Shift, such as Ctrl+Space, returns false so the caller can handle the
    // key itself.
    if (modifiers & ~int(Qt::ShiftModifier))
        return false;
    const int key = combination & ~int(Qt::KeyboardModifierMask);
    // With Shift the arrows seek within the trip; without, they switch
    // recordings and zoom.
    if (modifiers && runSeek(key))
        return true;
    // Shift with a key other than an arrow also reaches this table, so Shift+F toggles full screen
    // just as F does.
    const QHash<int, std::function<void()>> actions{
        {Qt::Key_Space, [this] { m_transport.togglePlay(); }},
        {Qt::Key_Left, [this] { m_transport.previous(); }},
        {Qt::Key_Right, [this] { m_transport.next(); }},
        {Qt::Key_Down, [this] { m_transport.zoom(false); }},
        {Qt::Key_Up, [this] { m_transport.zoom(true); }},
        {Qt::Key_Home, [this] { m_session.seekClamped(0); }},
        {Qt::Key_End, [this] { m_session.seekClamped(m_session.length()); }},
        {Qt::Key_Period, [this] { m_session.step(true); }},
        {Qt::Key_Comma, [this] { m_session.step(false); }},
        {Qt::Key_I, [this] { m_evidence.setIn(); }},
        {Qt::Key_O, [this] { m_evidence.setOut(); }},
        {Qt::Key_P, [this] { m_stage.nextArrangement(); }},
        {Qt::Key_M, [this] { ui->pushBtn_mute->click(); }},
        {Qt::Key_9, [this] { m_transport.stepVolume(-kVolumeStep); }},
        {Qt::Key_0, [this] { m_transport.stepVolume(kVolumeStep); }},
        {Qt::Key_F, [this] { m_stage.toggleFullScreen(); }},
        {Qt::Key_Question, [this] { showShortcuts(); }},
        {Qt::Key_F1, [this] { showShortcuts(); }},
        {Qt::Key_H, [this] { m_bystanders.hideOn(ui->widget_display_1); }},
    };
    // A key missing from the table returns false, and the window passes it on to its base class.
    const auto action = actions.constFind(key);
    if (action == actions.constEnd())
        return false;
    (*action)();
    return true;
}

bool LuWindowKeys::runSeek(int key)
{
    // Shift+Left and Shift+Right move 5 back or forward, and Shift+Down and Shift+Up move 60.
    static const QHash<int, double> kSeeks{{Qt::Key_Left, -5}, {Qt::Key_Right, 5}, {Qt::Key_Down, -60}, {Qt::Key_Up, 60}};
    const auto seek = kSeeks.constFind(key);
    if (seek == kSeeks.constEnd())
        return false;
    m_session.seekBy(*seek);
    return true;
}

void LuWindowKeys::showShortcuts()
{
    // Made once, as a child of the window, then reused on every later call.
    if (!m_shortcuts)
        m_shortcuts = new LuShortcutOverlay(m_window);
    m_shortcuts->popUp();
}
