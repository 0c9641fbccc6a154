// The dashboard of RovixMainWidget: the position on the bar, and the lead
// file's track, asked for off the window's thread and drawn once it is in.
#include "RovixMainWidget.h"

#include "LuDashboardPanel.h"
#include "LuFileInfoModel.h"
#include "LuGsensorSeries.h"
#include "LuGsensorWidget.h"
#include "LuMapView.h"
#include "LuTripView.h"
#include "RovixMainWidgetForm.h"


void RovixMainWidget::showPosition(double tripSecond, int shown, double fileSecond)
{
    Q_UNUSED(fileSecond);
    m_dashboard->showPosition(shown, !m_session->scrubbing());
    m_tripView->showPosition(tripSecond);
}

// A track has come in: what shows it is drawn again, when its file still
// plays.
void RovixMainWidget::trackArrived(LuFileInfoModel *file)
{
    if (!file || playState() == Stopped)
        return;
    if (file == playing()[0]) {
        const bool shown = !ui->widget_gsensor->isHidden();
        m_dashboard->showGsensorArea(file->hasGsensorData());
        if (shown != !ui->widget_gsensor->isHidden())
            layoutWindow();
        ui->widget_draw_gsensor->setSeries(gsensorSeriesOf(*file));
        m_dashboard->setSamples(file->samples());
        drawRoute();
        return;
    }
    // Another recording of the trip playing: its part of the route and the
    // chart. One that could not be loaded is not asked for again from here.
    const int trip = playingTrip();
    if (file->trackLoaded() && trip >= 0 && m_tripSession->tripOf(file->filePath()) == trip)
        updateTripOverview();
}

LuGsensorSeries RovixMainWidget::gsensorSeriesOf(const LuFileInfoModel &file)
{
    return {file.gsensorXValues(), file.gsensorYValues(), file.gsensorZValues(), file.gsensorResolution()};
}

