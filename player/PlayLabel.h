#pragma once

#include <QHash>
#include <QLabel>
#include <QPair>
#include <QVector>
#include <QString>

#include <cstdint>
#include <initializer_list>

struct mpv_handle;
struct mpv_event;

// The widget one channel's video plays in. libmpv draws straight into this
// label's native window; the label turns its pane's requests into libmpv
// options and asynchronous commands and libmpv's events into signals, always
// on the main thread.
class PlayLabel : public QLabel
{
    Q_OBJECT

public:
    explicit PlayLabel(QWidget *parent = nullptr);
    ~PlayLabel() override;

    float zoomValue() const { return zoomvalue; }
    // Back to the unzoomed picture, for a pane whose zoom badge was reset.
    void resetZoom();
    // The player instance, for diagnostics and tests that read libmpv's own
    // view of an option back.
    mpv_handle *mpvHandle() const;
    // Ends the player before the native window it draws into goes away.
    void terminatePlayer();

    // About the end of file reported last: whether the file most recently
    // opened (and not stopped) ended by itself, at its end or failing to
    // play, rather than by a stop or a newer file; and whether it failed.
    bool lastEndNatural() const { return m_lastEndNatural; }
    bool lastEndWasError() const { return m_lastEndError; }

    // What the channel clock reads: the position libmpv last reported for
    // the file playing (negative while unknown), its length and frame
    // length (0 while unknown), whether it plays again since the last seek
    // or load, and whether it failed to play.
    double position() const { return m_position; }
    double duration() const { return m_duration; }
    double frameInterval() const { return m_frameInterval; }
    bool settled() const { return m_settled; }
    bool failed() const { return m_failed; }
    // Seeks to the exact frame at `seconds`, not the key frame before it.
    void seekExact(double seconds);
    void stepFrame(bool forward);
    // The pane holds its last picture at the end of its file instead of
    // ending: the end is still reported, but the picture stays until the
    // next file's first one replaces it.
    void setHoldLastPicture(bool hold);
    // Decode key frames only, and skip the deblocking filter, for fast
    // playback; or decode everything.
    void setDecoderLoad(bool keyFramesOnly, bool noDeblocking);
    bool keyFramesOnly() const { return m_keyFramesOnly; }

signals:
    void sigProgressChange(float position);
    void sigSetVideoRange(float duration);
    void sigUpdateFileAttribute(int64_t filesize, int width, int height);
    void sigPlayFinish();
    void sigPlaybackRestart();
    void sigCommandReplay();
    // libmpv cannot be opened or started: nothing will play.
    void sigPlayerUnavailable(const QString &reason);
    // A picture asked for with shotImage() is on the disk, or is not.
    void sigShotFinished(const QString &path, bool written, const QString &error);

public slots:
    void on_file_close();
    // Opens `path`, from `startSeconds` into it when positive.
    void on_file_open(QString path, double startSeconds = 0.0);
    void on_file_contiue();
    void on_file_pause();
    void on_file_Scale(bool isKeepRatio);
    bool on_file_zoom_in();
    bool on_file_zoom_out();
    void on_file_Speed(float factor);
    void on_file_volume(int value);
    void on_file_seek(int seconds);
    void on_mpv_events();
    void shotImage(QString filepath);

private:
    // Creates the libmpv player on first need; false when it cannot run.
    bool ensurePlayer();
    // Handles one event; false once the queue is empty or libmpv shuts down.
    bool handleEvent(const mpv_event &event);
    // The loaded file's size, picture, length and frame rate, asked for
    // without waiting; the answers come as events.
    void requestFileAttributes();
    void takeFileAttribute(const mpv_event &event);
    void applyFileAttributes();
    void sendCommand(std::initializer_list<const char *> arguments, uint64_t replyId = 0);
    void setOption(const char *name, const QByteArray &value);
    void sendZoom();

    bool isKeepRatio = true;
    float zoomvalue = 0.0f;
    int volume = 100;
    mpv_handle *mpv = nullptr;
    bool m_terminated = false;
    // Options set before the player exists, applied when it starts.
    QVector<QPair<QByteArray, QByteArray>> m_pendingOptions;

    // Files asked for and not started yet: an end reported meanwhile belongs
    // to an earlier file.
    int m_pendingLoads = 0;
    int64_t m_currentEntry = -1;
    bool m_lastEndNatural = false;
    bool m_lastEndError = false;
    QByteArray m_speedText;
    double m_position = -1.0;
    double m_duration = 0.0;
    double m_frameInterval = 0.0;
    bool m_settled = false;
    bool m_failed = false;
    bool m_holdLastPicture = false;
    bool m_keyFramesOnly = false;
    bool m_noDeblocking = false;
    // Hardware decoding is "auto", spelt "auto" or "yes" alike.
    bool m_hwdecSpelledYes = false;
    // The reply id of the newest file asked for, and whether libmpv has
    // taken that request yet.
    uint64_t m_loadReply = 0;
    bool m_loadAcknowledged = true;
    // Pictures asked for, by command reply id, to report the ones libmpv
    // could not write.
    QHash<uint64_t, QString> m_pendingShots;
    uint64_t m_nextReplyId = 1;
    // The answers about the file loaded last: the first reply id of the
    // five questions, how many are still out, and the values so far.
    uint64_t m_attributesReply = 0;
    int m_attributesPending = 0;
    int64_t m_attrFileSize = 0;
    int64_t m_attrWidth = 0;
    int64_t m_attrHeight = 0;
    double m_attrDuration = 0.0;
    double m_attrFps = 0.0;
};
