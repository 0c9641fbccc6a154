#pragma once

#include "LuRedactRegionList.h"
#include "LuShareJob.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;

// "Share video…" of the marked range: which channels and how arranged, the
// size, the overlay's layout and elements, the sound; a still of the first
// picture with the overlay as it will be drawn; then the video made on a
// worker thread with its progress (frames, frames a second, time left) and
// Cancel. The choices are remembered for the next time.
class LuShareDialog : public QDialog
{
    Q_OBJECT

public:
    struct Choices {
        QString path;
        QString view = QStringLiteral("front"); // a channel's name, "insets" or "side-by-side"
        int height = 1080; // 0: the source's
        QString layout = QStringLiteral("corner"); // "corner", "bar" or a layout file
        QStringList elements; // empty: every element of the layout
        bool mute = false;
        // How the regions are hidden: "blur", "pixelate" or "box".
        QString hide = QStringLiteral("blur");
    };
    using InputFor = std::function<LuShareJob::Input(const Choices &)>;

    LuShareDialog(const QString &rangeText, const QString &path, const QStringList &channels, InputFor inputFor,
                  QWidget *parent = nullptr);
    ~LuShareDialog() override;

    Choices choices() const;
    // Bystanders to hide: the regions of the range, offered when any is
    // applied; saved as JSON beside the video once it is made.
    void setRegions(const LuRedactRegionList &regions);
    LuRedactRegionList regions() const { return m_regions; }
    // Where the regions of a video at `video` are saved.
    static QString regionsPathOf(const QString &video);
    // The job's input for `choices`, the regions' filter set.
    LuShareJob::Input inputFor(const Choices &choices) const;
    void setChoices(const Choices &choices);
    bool isRunning() const { return m_running; }
    // What the last run came to; empty while none has ended.
    QString outcome() const { return m_outcome; }
    bool succeeded() const { return m_succeeded; }
    // The still shown; null until one is made.
    QImage still() const { return m_still; }
    // The choices made last (the defaults before any).
    static Choices remembered();
    // The input of a video with `choices`: `base` holds the range, the
    // track and the clock, `channels` the range's channels, front first.
    static LuShareJob::Input inputOf(LuShareJob::Input base, const QVector<LuEvidenceExport::Channel> &channels,
                                     const Choices &choices);
    // The layout of the choices; empty with `error` set for a bad file.
    static LuShareLayout layoutOf(const Choices &choices, QString *error);

public slots:
    void start();
    void cancelOrClose();

signals:
    void stillShown();
    void shareFinished(bool ok, const QString &message);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void remember() const;
    void recall();
    void refreshStill();
    void onProgress(int done, int total);
    void onEnded(bool ok, bool cancelled, const QString &message);
    void finish(bool ok, bool cancelled, const QString &message);
    QThread *startJob(LuShareJob *job);
    void stopJobs();

    InputFor m_inputFor;
    QStringList m_channels;
    QLineEdit *m_path;
    QComboBox *m_view;
    QComboBox *m_size;
    QComboBox *m_layout;
    QVector<QCheckBox *> m_elements;
    QCheckBox *m_mute;
    QLabel *m_hideLabel;
    QComboBox *m_hide;
    LuRedactRegionList m_regions;
    // The regions of the video under way, saved when it is made.
    QByteArray m_regionsToSave;
    QLabel *m_preview;
    QProgressBar *m_progress;
    QLabel *m_status;
    QPushButton *m_start;
    QPushButton *m_cancel;
    QTimer *m_stillLater;
    QPointer<LuShareJob> m_job;
    QList<QThread *> m_threads;
    QElapsedTimer m_clock;
    QImage m_still;
    QString m_layoutFile;
    QString m_outcome;
    bool m_running = false;
    bool m_succeeded = false;
};
