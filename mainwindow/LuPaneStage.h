#pragma once

#include <QObject>
#include <QRect>

#include <memory>

class HWDefaultSettings;
class LuFullScreen;
class LuPlaybackSession;
class LuTitleBar;
class RovixMainWidgetForm;
class QWidget;

// Where things go in the window: the side panels, the panes and the cover
// over them, the panes' arrangement for the recording's channels, the
// pictures' aspect, and full screen. Laid out again whenever one changes.
class LuPaneStage : public QObject
{
    Q_OBJECT

public:
    LuPaneStage(QWidget *window, RovixMainWidgetForm *ui, LuTitleBar *titleBar, LuPlaybackSession &session,
                HWDefaultSettings &settings);
    ~LuPaneStage() override;

    // Places every part for the window's size.
    void layout();
    int channelCount() const { return m_channelCount; }
    int arrangement() const { return m_arrangement; }
    // A recording of `channels` opens: the arrangement of the settings
    // when it has one of them, else its first.
    void showChannels(int channels);
    // Nothing plays: one pane's place.
    void showStopped();
    // One of LuPaneLayout's arrangements, when the recording playing has it.
    void setArrangement(int arrangement);
    // The next arrangement of the panes (P, the pictures' menu).
    void nextArrangement();
    // The whole picture in its pane, or the pane filled; kept for next time.
    void toggleKeepRatio();
    // Paused pictures are looked at full screen too.
    void toggleFullScreen();
    bool fullScreen() const;
    void leaveFullScreen();
    // Where the window was at the last close, and keeping where it is now.
    void restorePlacement();
    void savePlacement();

private:
    void enterFullScreen();
    void layoutPanes(const QRect &area);

    QWidget *m_window;
    RovixMainWidgetForm *ui;
    LuTitleBar *m_titleBar;
    LuPlaybackSession &m_session;
    HWDefaultSettings &m_settings;
    std::unique_ptr<LuFullScreen> m_fullScreen;
    int m_channelCount = 1;
    int m_arrangement = 1;
};
