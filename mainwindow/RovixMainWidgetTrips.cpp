// Trips in RovixMainWidget: the trip view and the list's menu, connected.
#include "RovixMainWidget.h"

#include "LuPlaybackView.h"
#include "LuPlayerCore.h"
#include "LuPopupMenus.h"
#include "LuRecorderClock.h"
#include "LuTripIndex.h"
#include "LuTripListActions.h"
#include "LuTripSession.h"
#include "LuTripView.h"
#include "RovixMainWidgetForm.h"

const LuTripIndex &RovixMainWidget::trips() const
{
    return m_tripSession->index();
}

void RovixMainWidget::setupTripPanel()
{
    // The trip view is built over the file list and trip widget, shares the session objects, and
    // is parented to this window.
    m_tripView = new LuTripView(ui->treeView_filelist, ui->widget_trip, m_map, *m_tripSession, *m_list, *m_session, this);
    m_playback->setTripView(m_tripView);
    // Track requests from the view go straight to the playback session.
    m_tripView->setTrackRequest([this](LuFileInfoModel *file) { m_session->requestTrack(file); });
    connect(m_tripView, &LuTripView::overviewShown, this, &RovixMainWidget::showMarks);
    // The list's actions get a factory, so each menu they open is built by m_menus with the parent
    // they pass in.
    auto *actions = new LuTripListActions(ui->treeView_filelist, *m_tripSession, *m_session, m_core.tracks(),
                                          m_core.trackPool(), [this](QWidget *parent) { return m_menus->create(parent); });
    // Keys are taken back once the list's dialog closes.
    connect(actions, &LuTripListActions::dialogClosed, this, &RovixMainWidget::takeKeysBack);
    connect(actions, &LuTripListActions::clockChanged, m_tripView, &LuTripView::rebuild);
    // Only a non-empty problem reaches the user; a route written cleanly stays silent.
    connect(actions, &LuTripListActions::routeWritten, this, [this](const QString &, const QString &problem) {
        if (!problem.isEmpty())
            notify(problem, true);
    });
}
