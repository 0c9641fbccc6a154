#pragma once

#include "LuPlaybackPane.h"

#include <QString>
#include <QWidget>

#include <cstdint>

namespace Ui {
class HWPlayWidget;
}
class PlayLabel;
class QLabel;

// One channel's video pane: the video surface filling the pane and a zoom
// badge in its lower right corner. The main window drives it through plain
// operations and hears back through its signals.
class HWPlayWidget : public QWidget, public LuPlaybackPane
{
    Q_OBJECT

public:
    // The key and the modifiers that change its meaning, as one int.
    static int keyCombination(const QKeyEvent *event);
    explicit HWPlayWidget(QWidget *parent = nullptr);
    ~HWPlayWidget() override;

    void openFile(const QString &path, double startSeconds = 0.0);
    void startVideo();
    void stopVideo();
    void pauseVideo();
    void resumeVideo();
    void seekTo(int seconds);
    void setSpeed(float factor);
    void setVolume(int volume);
    void setKeepRatio(bool keep);
    bool isKeepRatio() const { return keepRatio; }
    bool captureImage(const QString &path);
    void zoomStepUp();
    void on_pushBtn_zoomMin_clicked();

    // Kept in step by the window's channel clock.
    double observedPosition() const override;
    double fileDuration() const override;
    double frameInterval() const override;
    bool settled() const override;
    bool failed() const override;
    void applyPause(bool paused) override;
    void applySpeed(double factor) override;
    void seekExact(double seconds) override;
    void stepFrame(bool forward) override;
    void applyDecoderLoad(DecoderLoad load) override;
    // What the last applyDecoderLoad() asked of the decoder.
    bool decodesKeyFramesOnly() const;
    // Opened and closed by the playback session.
    void openRecording(const QString &path, const QString &preview, double startSeconds) override;
    void closeRecording() override { stopVideo(); }
    // A side pane holds its last picture when its file ends first.
    void setHoldLastPicture(bool hold);

    bool playing() const { return isPlaying == 1; }
    // The short note over a pane whose file cannot be decoded.
    bool showsFailure() const;
    PlayLabel *surface() const;
    // Whether the end reported last was the open file's own end (played
    // through or failed to play), not a stop or a file replaced.
    bool endedByItself() const;
    bool lastEndWasError() const;
    // Starts libmpv now rather than with the first file.
    void startPlayer();
    // Ends libmpv for good; the window calls it before its native windows go.
    void shutdownPlayer();

    // Set by the main window for all panes while it is in full screen.
    bool isFullscreen = false;
    // Written from the first picture at the next playback restart, unless a
    // file already exists there; set by the main window before each file.
    QString previewPath;

signals:
    void showCustomMenuSignal(void *data);
    void enterFullscreenSignal();
    // A key with its Shift, Control, Alt or Meta (see keyCombination()).
    void playWidgetKeyEventSignal(int key);
    void changePipeSignal();
    void updateVideoDurationSignal(float duration);
    void updateVideoProgressSignal(float progress);
    void playEndSignal();
    void playStartSignal();
    void sigUpdateFileAttribute(int64_t filesize, int width, int height);
    void playerUnavailableSignal(const QString &reason);
    void captureFinishedSignal(const QString &path, bool written, const QString &error);
    // libmpv answered a command (a capture, a seek): what shows the state of
    // the files (the list's playing marks) may have to be drawn again.
    void commandFinishedSignal();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

protected slots:
    void slotPlaybackRestart();
    void slogCommandReplay();

public slots:
    void on_HWPlayWidget_customContextMenuRequested(QPoint pos);
    void slotSetProgress(float _progres);
    void slotSetVideoRange(float _range);
    void slotPlayEnd();
    void slotUpdateFileAttribute(int64_t filesize, int width, int height);

private:
    void showZoomBadge();
    void hideZoomBadge();

    void setFailureShown(bool shown);

    Ui::HWPlayWidget *ui;
    QLabel *m_failureLabel = nullptr;
    int zoomSteps = 0;
    int isPlaying = 0;
    bool keepRatio = true;
};
