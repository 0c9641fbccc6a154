// Trips in RovixMainWidget: the trip view and the list's menu, connected.
#include "RovixMainWidget.h"

#include "LuPopupMenus.h"
#include "LuRecorderClock.h"
#include "LuTripIndex.h"
#include "LuTripListActions.h"
#include "LuTripView.h"
#include "RovixMainWidgetForm.h"

void RovixMainWidget::showTripList()
{
    m_tripView->rebuild();
}

void RovixMainWidget::updateTripOverview()
{
    m_tripView->updateOverview();
}

const LuTripIndex &RovixMainWidget::trips() const
{
    return m_tripSession->index();
}

LuRecorderClock RovixMainWidget::clockOfTrip(int trip) const
{
    return m_tripView->clockOf(trip);
}

const LuFileInfoModel *RovixMainWidget::loadedModel(const QString &path) const
{
    return m_tripSession->loadedModel(path);
}

LuFileInfoModel *RovixMainWidget::modelOf(const QString &path) const
{
    return m_tripSession->modelOf(path);
}

void RovixMainWidget::setupTripPanel()
{
    m_tripView = new LuTripView(ui->treeView_filelist, ui->widget_trip, m_map, *m_tripSession, *m_list, *m_session, this);
    m_tripView->setTrackRequest([this](LuFileInfoModel *file) { m_session->requestTrack(file); });
    connect(m_tripView, &LuTripView::overviewShown, this, &RovixMainWidget::showMarks);
    auto *actions = new LuTripListActions(ui->treeView_filelist, *m_tripSession, *m_session, m_tracks, m_trackPool,
                                          [this](QWidget *parent) { return m_menus->create(parent); });
    connect(actions, &LuTripListActions::dialogClosed, this, &RovixMainWidget::takeKeysBack);
    connect(actions, &LuTripListActions::clockChanged, this, &RovixMainWidget::showTripList);
    connect(actions, &LuTripListActions::routeWritten, this, [this](const QString &, const QString &problem) {
        if (!problem.isEmpty())
            notify(problem, true);
    });
}
