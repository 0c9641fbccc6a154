// The evidence export in RovixMainWidget: the marks on the trip's bar and
// chart, forwarded to the evidence actions.
#include "RovixMainWidget.h"

#include "LuEvidenceActions.h"
#include "LuMapView.h"
#include "LuProgressSlider.h"
#include "LuTrackPoint.h"
#include "LuTripPanel.h"
#include "RovixMainWidgetForm.h"

void RovixMainWidget::setupEvidence()
{
    m_evidence = new LuEvidenceActions(*m_tripSession, *m_session, m_tracks, m_trackPool, this);
    m_evidence->setClockOf([this](int trip) { return clockOfTrip(trip); });
    m_evidence->setMapPicture([this](const QVector<LuTrackPoint> &track) {
        const QString picture = m_map->grabRoute(track);
        drawRoute();
        return picture;
    });
    connect(m_evidence, &LuEvidenceActions::marksChanged, this, &RovixMainWidget::showMarks);
    connect(m_evidence, &LuEvidenceActions::problem, this, [this](const QString &text) { notify(text, true); });
}

void RovixMainWidget::setInMarkSlot()
{
    m_evidence->setIn();
}

void RovixMainWidget::setOutMarkSlot()
{
    m_evidence->setOut();
}

void RovixMainWidget::clearMarksSlot()
{
    m_evidence->clear();
}

void RovixMainWidget::showExportDialogSlot()
{
    m_evidence->openExportDialog();
}

double RovixMainWidget::inMark() const
{
    return m_evidence->in();
}

double RovixMainWidget::outMark() const
{
    return m_evidence->out();
}

LuExportDialog *RovixMainWidget::exportDialog() const
{
    return m_evidence->dialog();
}

void RovixMainWidget::showMarks()
{
    // The bar and the chart show the marks of the trip playing only.
    ui->horizontalSlider_progress->setMarks(inMark(), outMark());
    ui->widget_trip->chart()->setMarkedRange(inMark(), outMark());
}
