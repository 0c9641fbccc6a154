// The map of RovixMainWidget: the route of what plays.
#include "RovixMainWidget.h"

#include "LuDashboardPanel.h"
#include "LuFileInfoModel.h"
#include "LuMapView.h"
#include "LuTripIndex.h"
#include "LuTripSession.h"

void RovixMainWidget::drawRoute()
{
    LuFileInfoModel *lead = playing()[0];
    if (!lead)
        return;
    // A trip of several recordings shows its whole route.
    const int trip = playingTrip();
    if (trip >= 0 && m_tripSession->index().trip(trip).recordings.size() > 1)
        updateTripOverview();
    else
        m_map->showRoute(*lead);
    // A page loaded again (language, map type) has no marker until told.
    m_dashboard->redrawIfShowing();
}
