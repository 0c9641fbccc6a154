#pragma once

#include "LuArchiveImport.h"
#include "LuDialogJob.h"
#include "LuRemovableVolumes.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// A camera's card (a mounted removable volume, or any folder) brought into
// the archive folder of the settings: the choices, then LuArchiveImport on a
// worker thread with its progress, Cancel, and what came of it. Closing the
// dialog while an import runs cancels it and waits for the worker: what was
// verified stays in the archive, and the next import copies the rest (the
// job's life cycle is LuDialogJob's).
// What the dialog says is its own, in the user's language; the import's own
// English message of a failure is shown as a line of detail and logged.
class LuImportDialog : public QDialog
{
    Q_OBJECT

public:
    // The desktop's folder dialog; a test answers in its place.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &title, const QString &start)>;
    using VolumeLister = std::function<QVector<LuRemovableVolumes::Volume>()>;
    // Called with each import before it starts, on the window's thread; a
    // test slows or steers the job through the import's own hooks.
    using JobSetup = std::function<void(LuArchiveImport &job)>;

    explicit LuImportDialog(QWidget *parent = nullptr);
    ~LuImportDialog() override;

    void setChoosers(FolderChooser source, FolderChooser archive);
    void setVolumeLister(VolumeLister lister);
    void setJobSetup(JobSetup setup) { m_jobSetup = std::move(setup); }

    // The folder or volume root chosen as the source; empty when none.
    QString source() const;
    QString archive() const;
    bool isRunning() const;
    // What the last import came to, as shown; empty while none has ended.
    QString outcome() const { return m_outcome; }
    QString summaryText() const;

public slots:
    // Lists the mounted volumes again, keeping the source chosen if it is
    // still there.
    void refreshVolumes();
    void chooseSourceFolder();
    void chooseArchive();
    void start();
    // Chooses `root` (a card that came in) as the source and starts; false
    // when an import runs already.
    bool startFrom(const QString &root);
    // Cancels a running import; closes the dialog otherwise.
    void cancelOrClose();

signals:
    // At the end of an import that copied or found at least one file in the
    // archive, so that the library looks at it again.
    void imported(const QString &archiveRoot);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void reject() override;

private:
    void onProgress(const LuArchiveImport::Progress &progress);
    void onFileDone(const LuArchiveImport::FileReport &report);
    void onFinished(LuArchiveImport::Status status, const QString &message, const LuArchiveImport::Summary &summary);
    void addSource(const QString &path, const QString &text);
    // The volumes mounted now, the folder chosen, and the entry that asks
    // for a folder; `select` is chosen again when it is still there.
    void fillSources(const QString &select);
    void updateSpace();
    void updateStart();
    void setEditable(bool editable);

    FolderChooser m_chooseSource;
    FolderChooser m_chooseArchive;
    VolumeLister m_listVolumes;
    JobSetup m_jobSetup;
    QComboBox *m_source;
    QLabel *m_noVolume;
    QPushButton *m_refresh;
    QLineEdit *m_archive;
    QPushButton *m_changeArchive;
    QLineEdit *m_camera; // the camera folder's name; empty: the card's own
    QVector<LuRemovableVolumes::Volume> m_volumes; // as last listed: their labels and UUIDs name cameras
    QLabel *m_space;
    QCheckBox *m_deleteVerified;
    QProgressBar *m_progress;
    QLabel *m_status;
    QLabel *m_current;
    QLabel *m_summary;
    QLabel *m_detail;
    QPushButton *m_start;
    QPushButton *m_cancel;
    LuDialogJob *m_run;
    QString m_folderChosen; // a folder picked by hand, kept across refreshes
    QString m_lastSource; // the source before the asking entry was picked
    QString m_archiveRoot; // of the import running or last ended
    QStringList m_failures; // the files not imported, with why
    QString m_outcome;
    bool m_editable = true;
};
