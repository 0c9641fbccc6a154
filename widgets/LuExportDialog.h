#pragma once

#include "LuDialogJob.h"
#include "LuEvidenceExport.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// The evidence export of the marked range: where to, and what besides the
// channels; then the export itself on a worker thread, with its progress,
// Cancel, and what came of it. The caller turns the choices into a request.
// Everything the export says is put in the user's language here; the job's
// own English message of a failure goes to the log and to a line of detail.
// The job's life cycle is LuDialogJob's; closing while it runs cancels it
// and the dialog stays to say what came of it.
// A destination that cannot take an export is said as it is typed, and
// Export waits for one that can.
class LuExportDialog : public QDialog
{
    Q_OBJECT

public:
    struct Choices {
        QString destination;
        bool channels = true;
        bool sideBySide = false;
        // The video to send beside the evidence, made as "Share video…" was
        // set up last, listed as derived in the manifest.
        bool shareVideo = false;
        bool track = true;
        bool snapshots = true;
        bool map = true;
    };
    using RequestFor = std::function<LuEvidenceExport::Request(const Choices &)>;

    LuExportDialog(const QString &rangeText, const QString &destination, RequestFor requestFor,
                   QWidget *parent = nullptr);
    ~LuExportDialog() override;

    // The look of a dialog around a long job: its fields, check boxes and
    // progress bar on the dark ground.
    static QString jobStyleSheet();
    // Grows `dialog` to the height its wrapped lines need at its width;
    // call after a text changes and when the width does.
    static void fitWrappedText(QDialog *dialog);
    // `text` free to wrap inside a path, so that a long one stays inside
    // the dialog instead of widening it past the screen.
    static QString breakable(const QString &text);

    Choices choices() const;
    void setChoices(const Choices &choices);
    bool isRunning() const;
    // What the last export came to: empty while none has ended.
    QString outcome() const { return m_outcome; }
    bool succeeded() const { return m_succeeded; }
    // Why the destination shown cannot take an export; empty when it can.
    QString destinationProblem() const { return m_problem; }

public slots:
    // Starts the export with the choices shown.
    void start();
    // Cancels a running export; closes the dialog otherwise.
    void cancelOrClose();

signals:
    void exportFinished(bool ok, const QString &message);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void reject() override;

private:
    void onStageChanged(LuEvidenceExport::Stage stage, const QString &subject);
    void onEnded(LuEvidenceExport::Status status, const QString &message, const QStringList &damaged);
    void checkDestination();
    void setEditable(bool editable);
    void fitText();

    RequestFor m_requestFor;
    QLineEdit *m_destination;
    QCheckBox *m_channels;
    QCheckBox *m_sideBySide;
    QCheckBox *m_shareVideo;
    QCheckBox *m_track;
    QCheckBox *m_snapshots;
    QCheckBox *m_map;
    QLabel *m_destinationProblem;
    QTimer *m_checkLater;
    QProgressBar *m_progress;
    QLabel *m_status;
    QLabel *m_detail;
    QPushButton *m_openFolder;
    QPushButton *m_start;
    QPushButton *m_cancel;
    LuDialogJob *m_run;
    QString m_outcome;
    QString m_problem;
    QString m_exportedTo;
    bool m_succeeded = false;
    bool m_editable = true; // no export running
};
