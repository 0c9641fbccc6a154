// Recordings entering RovixMainWidget: opened, dropped, named on the
// command line or kept from the last start. The intake reads them off the
// window's thread; the window says how far it is, plays the first one, and
// says once what could not be played.
#include "RovixMainWidget.h"

#include "LuCoverWidget.h"
#include "LuDropFilter.h"
#include "LuFileInfoModel.h"
#include "LuFileIntake.h"
#include "LuNoticeBar.h"
#include "LuNoticeTexts.h"
#include "LuOpenMenu.h"
#include "LuPlayerCore.h"
#include "LuRecordingList.h"
#include "LuTripView.h"
#include "RovixMainWidgetForm.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>

void RovixMainWidget::setupIntake()
{
    m_intake = new LuFileIntake(*m_list, this);
    // The lengths read as the files came in, off this thread.
    m_core.setLengthOf([intake = m_intake](const QString &path) { return intake->lengthOf(path); });
    connect(m_intake, &LuFileIntake::leftOut, this, [this](const QString &text) { notify(text, true); });
    // The list comes with its trips grouped again.
    connect(m_intake, &LuFileIntake::listChanged, this, [this] {
        showHint();
        m_tripView->showRows();
    });
    connect(m_intake, &LuFileIntake::progress, this, [this](int done, int total) {
        m_notice->showNotice(LuNoticeTexts::reading(done, total), LuNoticeBar::Progress);
    });
    connect(m_intake, &LuFileIntake::finished, this, [this] {
        m_notice->endProgress();
        showHint();
    });
    m_openMenu = new LuOpenMenu(this);
    connect(m_openMenu, &LuOpenMenu::chosen, this, [this](const QStringList &paths) {
        takeKeysBack();
        takeRecordings(paths);
    });
}

void RovixMainWidget::showHint()
{
    // Not while the list kept from the last start is still being read.
    ui->widget_display_cover->setHintShown(m_list->files().isEmpty() && !m_intake->busy());
}

const QList<LuFileInfoModel *> &RovixMainWidget::recordings() const
{
    return m_list->files();
}

void RovixMainWidget::openFiles(const QStringList &paths)
{
    takeRecordings(paths);
}

void RovixMainWidget::takeRecordings(const QStringList &paths)
{
    // The first recording taken replaces what plays, unless the user chose
    // something else while a long take was read.
    const QPointer<LuFileInfoModel> before = m_session->lead();
    const bool wasPlaying = !before.isNull();
    m_intake->take(paths, [this, before, wasPlaying](const LuFileIntake::Taken &taken) {
        if (m_session->lead() != before.data() || (wasPlaying && before.isNull()))
            return;
        m_lastTaken = taken.recordings;
        m_lastTakenUnplayable = taken.unplayable;
        m_session->start(taken.first, 0.0, taken.chosen);
    });
}

void RovixMainWidget::showPassedOver(const QStringList &paths, bool gaveUp)
{
    if (gaveUp)
        notify(LuNoticeTexts::gaveUp(paths, m_lastTaken, m_lastTakenUnplayable), true);
    else
        notify(LuNoticeTexts::passedOver(paths), false);
}

void RovixMainWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (!LuDropFilter::supportedPaths(event->mimeData()).isEmpty()
        || LuFileIntake::offers(LuDropFilter::localPaths(event->mimeData())))
        event->acceptProposedAction();
}

void RovixMainWidget::dropEvent(QDropEvent *event)
{
    const QStringList paths = LuDropFilter::localPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    takeRecordings(paths);
}

void RovixMainWidget::playSelectFile(const QString &path)
{
    const int before = m_list->files().size();
    LuFileInfoModel *chosen = m_list->add(path);
    if (m_list->files().size() != before)
        m_tripView->rebuild();
    m_session->start(chosen);
}
