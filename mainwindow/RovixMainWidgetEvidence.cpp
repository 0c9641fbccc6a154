// The evidence export in RovixMainWidget: the marks on the trip's bar and
// chart, the export's map picture and clock, forwarded to the evidence
// actions.
#include "RovixMainWidget.h"

#include "LuEvidenceActions.h"
#include "LuMapView.h"
#include "LuPlaybackView.h"
#include "LuPlayerCore.h"
#include "LuProgressSlider.h"
#include "LuRecorderClock.h"
#include "LuTrackPoint.h"
#include "LuTripPanel.h"
#include "LuTripView.h"
#include "RovixMainWidgetForm.h"

void RovixMainWidget::setupEvidence()
{
    m_evidence = new LuEvidenceActions(*m_tripSession, *m_session, m_core.tracks(), m_core.trackPool(), this);
    m_evidence->setClockOf([this](int trip) { return m_tripView->clockOf(trip); });
    m_evidence->setMapPicture([this](const QVector<LuTrackPoint> &track) {
        const QString picture = m_map->grabRoute(track);
        m_playback->drawRoute();
        return picture;
    });
    connect(m_evidence, &LuEvidenceActions::marksChanged, this, &RovixMainWidget::showMarks);
    connect(m_evidence, &LuEvidenceActions::problem, this, [this](const QString &text) { notify(text, true); });
}

void RovixMainWidget::showMarks()
{
    ui->horizontalSlider_progress->setMarks(m_evidence->in(), m_evidence->out());
    ui->widget_trip->chart()->setMarkedRange(m_evidence->in(), m_evidence->out());
}
