#pragma once

#include "LuCheckMarks.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <functional>

class LuArchiveCheckDialog;
class LuPlaybackSession;
class QThread;
class QWidget;

// The window's side of the archive's check: "Check the archive…" (one
// dialog at a time over the window), what the last checks found (read from
// the archive in the background when the window starts and after each
// check, for the library's drives), and a question before a recording they
// found damaged is played or exported.
class LuArchiveCheckActions : public QObject
{
    Q_OBJECT

public:
    enum Use { Play, Export };
    // Asks whether to go on; true: go on. The program's own is a warning
    // box; a test answers in its place.
    using Asker = std::function<bool(QWidget *parent, const QString &text, const QString &proceed)>;
    using DialogSetup = std::function<void(LuArchiveCheckDialog *dialog)>;

    explicit LuArchiveCheckActions(QWidget *window);
    // Waits for a read of the marks still going on.
    ~LuArchiveCheckActions() override;

    void setAsker(Asker asker) { m_ask = std::move(asker); }
    void setDialogSetup(DialogSetup setup) { m_setup = std::move(setup); }
    // The dialog open now; null when none is.
    LuArchiveCheckDialog *dialog() const;
    const QVector<LuCheckMarks::Mark> &marks() const { return m_marks; }

    // Those of `paths` (files on this machine) the last check found damaged.
    QStringList damagedAmong(const QStringList &paths) const;
    // True when none of `paths` was found damaged, or the user chose to go
    // on all the same (asked once a file and use until the marks change).
    bool confirmUse(const QStringList &paths, Use use);
    // A recording found damaged is paused as it opens on the panes, and
    // goes on only once the user says so; else it stops.
    void guard(LuPlaybackSession *session);

public slots:
    // Shows the dialog, or brings the one open to the front.
    void openDialog();
    // Reads the marks of the archive folder of the settings, off the
    // window's thread; marksChanged() tells them.
    void readMarks();

signals:
    void marksChanged(const QVector<LuCheckMarks::Mark> &marks);

private:
    // The damaged files of `paths` the user was not asked about yet.
    QStringList toAskAbout(const QStringList &paths, Use use) const;
    void takeMarks(const QString &archive, const QVector<LuCheckMarks::Mark> &marks);

    QWidget *m_window;
    Asker m_ask;
    DialogSetup m_setup;
    QPointer<LuArchiveCheckDialog> m_dialog;
    QString m_archive; // of the marks
    QVector<LuCheckMarks::Mark> m_marks;
    QSet<QString> m_damaged; // absolute paths
    QSet<QString> m_confirmed[2]; // by use: damaged paths the user chose to use so
    QList<QPointer<QThread>> m_readers;
    int m_asked = 0; // reads of the marks asked for
};
