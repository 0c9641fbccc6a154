#pragma once

#include "LuArchiveCheck.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;

// "Check the archive…": LuArchiveCheck over the archive folder on a worker
// thread, started as the dialog opens, with its progress, Cancel, and what
// it found: the counts, and the files that are not as their import verified
// them, each with what became of it. A check stopped (Cancel, or the dialog
// closed) is gone on with by the next one, here or in the command-line
// tool; the button that starts it again says so. What the dialog says is
// its own, in the user's language; the check's English sentences go to the
// log.
class LuArchiveCheckDialog : public QDialog
{
    Q_OBJECT

public:
    // Called with each check before it starts, on the window's thread; a
    // test steers the job through its signals.
    using JobSetup = std::function<void(LuArchiveCheck &job)>;

    explicit LuArchiveCheckDialog(const QString &archive, QWidget *parent = nullptr);
    ~LuArchiveCheckDialog() override;

    void setJobSetup(JobSetup setup) { m_jobSetup = std::move(setup); }
    bool isRunning() const;
    // What the last check came to, as shown; empty while none has ended.
    QString outcome() const { return m_outcome; }
    const LuArchiveCheck::Summary &summary() const { return m_summary; }
    // The files listed as not ok, as shown.
    QStringList problems() const { return m_problems; }

public slots:
    // Checks the archive, going on from a stopped check when there is one.
    void start();
    // Stops a running check; closes the dialog otherwise.
    void cancelOrClose();

signals:
    // A check ended, complete or stopped: what it found is in the
    // archive's check state.
    void checked(const QString &archive);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void reject() override;

private:
    void onProgress(const LuArchiveCheck::Progress &progress);
    void onFileDone(const LuArchiveCheck::FileReport &report);
    void onFinished(LuArchiveCheck::Status status, const LuArchiveCheck::Summary &summary, const QString &warning);
    void showSummary(const LuArchiveCheck::Summary &summary);
    // Stops the worker and waits for it; with `deliver`, what it said
    // last is taken before the dialog goes.
    void stopWorker(bool deliver);

    QString m_archive;
    JobSetup m_jobSetup;
    QProgressBar *m_progress;
    QLabel *m_status;
    QLabel *m_current;
    QLabel *m_summaryText;
    QPlainTextEdit *m_list;
    QLabel *m_detail;
    QPushButton *m_again;
    QPushButton *m_cancel;
    QThread *m_thread = nullptr;
    QPointer<LuArchiveCheck> m_job;
    LuArchiveCheck::Summary m_summary;
    QStringList m_problems;
    QString m_outcome;
    bool m_started = false;
    bool m_cancelling = false;
};
