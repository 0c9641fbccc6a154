/*
 * Keeps the window's record of which archived files the last check found damaged, and asks the
 * user before any of them is played or exported. readMarks reads the marks on a short-lived
 * thread, and only the read asked for last reaches takeMarks. takeMarks rebuilds the set of
 * damaged absolute paths, forgets every earlier confirmation and emits marksChanged. confirmUse
 * and guard both go through toAskAbout, so a file confirmed for one use is not asked about again
 * until the next marks arrive. openDialog keeps at most one dialog, and each check it ends starts
 * a fresh read.
 */
#include "LuArchiveCheckActions.h"

#include "HWDefaultSettings.h"
#include "LuArchiveCheckDialog.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuPlaybackSession.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QWidget>

#include <memory>

namespace {
QString tr8(const char *source)
{
    return LuArchiveCheckActions::tr(source);
}

QString absolute(const QString &archive, const QString &relative)
{
    // cleanPath puts these paths in the same form damagedAmong builds, e.g. "/a/" + "/" +
    // "x/../b.mp4" gives "/a/b.mp4".
    return QDir::cleanPath(archive + QLatin1Char('/') + relative);
}
}

LuArchiveCheckActions::LuArchiveCheckActions(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_ask([](QWidget *parent, const QString &text, const QString &proceed) {
        QMessageBox box(QMessageBox::Warning, tr8("录像已损坏"), text, QMessageBox::NoButton, parent);
        QPushButton *go = box.addButton(proceed, QMessageBox::AcceptRole);
        box.setDefaultButton(box.addButton(tr8("取消"), QMessageBox::RejectRole));
        box.exec();
        // True only when the proceed button was clicked; Cancel, Escape or closing the box all
        // give false.
        return box.clickedButton() == go;
    })
{
    // Lets the vector type be carried by queued signal connections.
    qRegisterMetaType<QVector<LuCheckMarks::Mark>>();
}

LuArchiveCheckActions::~LuArchiveCheckActions()
{
    // Readers that already deleted themselves are null here; any still running are waited for
    // before the object goes.
    for (const QPointer<QThread> &reader : qAsConst(m_readers))
        if (reader)
            reader->wait();
}

LuArchiveCheckDialog *LuArchiveCheckActions::dialog() const
{
    return m_dialog;
}

void LuArchiveCheckActions::openDialog()
{
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    // m_dialog is a QPointer, so it turns null once deleteLater has run, and the next call makes a
    // new dialog.
    auto *dialog = new LuArchiveCheckDialog(HWDefaultSettings::instance()->archiveDir(), m_window);
    // Closed in any way (Escape too, which only hides a dialog), it goes.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    connect(dialog, &LuArchiveCheckDialog::checked, this, &LuArchiveCheckActions::readMarks);
    // Runs before show(), so the setup reaches the dialog before its first showEvent starts a
    // check.
    if (m_setup)
        m_setup(dialog);
    m_dialog = dialog;
    dialog->show();
}

void LuArchiveCheckActions::readMarks()
{
    const QString archive = HWDefaultSettings::instance()->archiveDir();
    // With no archive folder set, nothing is read and the old marks stay.
    if (archive.isEmpty())
        return;
    // Shared, so the vector stays alive for whichever of the thread body and the finished handler
    // ends last; the thread fills it before finished is emitted.
    auto marks = std::make_shared<QVector<LuCheckMarks::Mark>>();
    QThread *reader = QThread::create([archive, marks] { *marks = LuCheckMarks::read(archive); });
    // Two reads may end in either order: only the last one asked counts.
    const int asked = ++m_asked;
    // E.g. reads 1 and 2 are asked for and read 2 ends first: it is taken, and read 1's later end
    // sees 1 != 2 and is dropped.
    connect(reader, &QThread::finished, this, [this, asked, archive, marks] {
        if (asked == m_asked)
            takeMarks(archive, *marks);
    });
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    // Drops the pointers of readers already deleted, so the list does not grow with each read.
    m_readers.removeAll(QPointer<QThread>());
    m_readers << reader;
    reader->start();
}

void LuArchiveCheckActions::takeMarks(const QString &archive, const QVector<LuCheckMarks::Mark> &marks)
{
    m_archive = archive;
    m_marks = marks;
    m_damaged.clear();
    // New marks clear the confirmations of both uses, so each damaged file is asked about again.
    m_confirmed[Play].clear();
    m_confirmed[Export].clear();
    for (const LuCheckMarks::Mark &m : marks)
        if (m.finding == LuCheckState::Damaged)
            m_damaged.insert(absolute(archive, m.path));
    qCDebug(lcUi) << "LuArchiveCheckActions:" << marks.size() << "files marked in" << archive;
    emit marksChanged(m_marks);
}

QStringList LuArchiveCheckActions::damagedAmong(const QStringList &paths) const
{
    QStringList damaged;
    // Each path is made absolute against the working directory and cleaned to match m_damaged; the
    // caller's own spelling is what is returned.
    for (const QString &path : paths)
        if (m_damaged.contains(QDir::cleanPath(QFileInfo(path).absoluteFilePath())))
            damaged << path;
    return damaged;
}

QStringList LuArchiveCheckActions::toAskAbout(const QStringList &paths, Use use) const
{
    QStringList asked;
    // A confirmation for Play does not cover Export, or the other way round.
    for (const QString &path : damagedAmong(paths))
        if (!m_confirmed[use].contains(QDir::cleanPath(QFileInfo(path).absoluteFilePath())))
            asked << path;
    return asked;
}

bool LuArchiveCheckActions::confirmUse(const QStringList &paths, Use use)
{
    const QStringList asked = toAskAbout(paths, use);
    // Nothing damaged, or all of it already confirmed for this use: no box is shown.
    if (asked.isEmpty())
        return true;
    QStringList names;
    for (const QString &path : qAsConst(asked))
        names << QFileInfo(path).fileName();
    const QString text =
        use == Play ? tr8("上次检查存档时发现这段录像已损坏，它的内容与导入时校验的不同：\n%1\n仍要播放吗？")
                    : tr8("上次检查存档时发现要导出的录像已损坏，它们的内容与导入时校验的不同：\n%1\n仍要导出吗？");
    const bool go =
        m_ask(m_window, text.arg(names.join(QLatin1Char('\n'))), use == Play ? tr8("仍要播放") : tr8("仍要导出"));
    qCInfo(lcUi) << "LuArchiveCheckActions:" << (use == Play ? "play" : "export") << asked
                 << (go ? "confirmed" : "declined");
    // A refusal records nothing, so the same files are asked about again next time.
    if (go)
        for (const QString &path : qAsConst(asked))
            m_confirmed[use].insert(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    return go;
}

void LuArchiveCheckActions::guard(LuPlaybackSession *session)
{
    // Held as a QPointer because the queued call may run after the session is gone.
    const QPointer<LuPlaybackSession> watched(session);
    // Queued: the panes are given their files first, and the pause reaches
    // them before the first picture.
    connect(
        session, &LuPlaybackSession::recordingChanged, this,
        [this, watched] {
            if (!watched || !watched->lead())
                return;
            QStringList paths;
            for (const LuFileInfoModel *file : watched->playing())
                if (file)
                    paths << file->filePath();
            // Checked before pausing, so recordings that are not damaged play undisturbed.
            if (toAskAbout(paths, Play).isEmpty())
                return;
            const LuFileInfoModel *lead = watched->lead();
            // Remembered so that a yes resumes only what was playing; a paused recording stays
            // paused.
            const bool playing = watched->state() == LuPlaybackSession::State::Playing;
            watched->pause();
            // The question runs an event loop, so the session may change or vanish before it
            // returns.
            const bool go = confirmUse(paths, Play);
            // Another recording may have been chosen meanwhile: it is asked about on its own.
            if (!watched || watched->lead() != lead)
                return;
            if (!go)
                watched->stop();
            else if (playing)
                watched->resume();
        },
        Qt::QueuedConnection);
}
