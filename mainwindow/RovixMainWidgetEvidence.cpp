// The evidence export in RovixMainWidget: the in and out marks on the
// trip's bar, and the export dialog fed with the trip's recordings, track,
// snapshots and map for the marked range.
#include "RovixMainWidget.h"

#include "LuTripSession.h"

#include "AppConstants.h"
#include "HWDefaultSettings.h"
#include "LuExportDialog.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuNoticeTexts.h"
#include "LuProgressSlider.h"
#include "LuRecorderClock.h"
#include "LuSideBySideEncoder.h"
#include "LuTripEvidence.h"
#include "LuTripExportRange.h"
#include "LuTripIndex.h"
#include "LuTripListRows.h"
#include "LuTripPanel.h"
#include "RovixMainWidgetForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>
#include <QWebEngineView>
#include <QtDebug>

#include <cmath>

namespace {
QString trText(const char *text)
{
    return QCoreApplication::translate("RovixMainWidget", text);
}
}

QString RovixMainWidget::tripKeyOf(int trip) const
{
    if (trip < 0 || trip >= m_tripSession->index().count() || m_tripSession->index().trip(trip).recordings.isEmpty())
        return QString();
    return m_tripSession->index().trip(trip).recordings.first().leadPath();
}

void RovixMainWidget::addMarkActions(QMenu *menu)
{
    const int trip = playingTrip();
    if (trip < 0)
        return;
    const QString key = tripKeyOf(trip);
    menu->addSeparator();
    menu->addAction(trText("设置入点 (I)"), this, &RovixMainWidget::setInMarkSlot);
    menu->addAction(trText("设置出点 (O)"), this, &RovixMainWidget::setOutMarkSlot);
    menu->addAction(trText("清除标记"), this, &RovixMainWidget::clearMarksSlot)->setEnabled(m_evidence->anyMark(key));
    menu->addAction(trText("导出证据…"), this, &RovixMainWidget::showExportDialogSlot)->setEnabled(m_evidence->ready(key));
}

void RovixMainWidget::setInMarkSlot()
{
    if (playingTrip() < 0 || playingTripSecond() < 0.0)
        return;
    m_evidence->setIn(tripKeyOf(playingTrip()), playingTripSecond());
    showMarks();
}

void RovixMainWidget::setOutMarkSlot()
{
    if (playingTrip() < 0 || playingTripSecond() < 0.0)
        return;
    m_evidence->setOut(tripKeyOf(playingTrip()), playingTripSecond());
    showMarks();
}

void RovixMainWidget::clearMarksSlot()
{
    m_evidence->clear();
    showMarks();
}

double RovixMainWidget::inMark() const
{
    return m_evidence->in(tripKeyOf(playingTrip()));
}

double RovixMainWidget::outMark() const
{
    return m_evidence->out(tripKeyOf(playingTrip()));
}

void RovixMainWidget::showMarks()
{
    // The bar and the chart show the marks of the trip playing only.
    ui->horizontalSlider_progress->setMarks(inMark(), outMark());
    ui->widget_trip->chart()->setMarkedRange(inMark(), outMark());
}

void RovixMainWidget::showExportDialogSlot()
{
    const int trip = playingTrip();
    const QString key = tripKeyOf(trip);
    const LuRecorderClock clock = clockOfTrip(trip);
    const LuTripEvidence::Prepared prepared =
        m_evidence->prepare(m_tripSession->index(), trip, key, [this](const QString &path) { return modelOf(path); }, clock);
    if (!prepared.error.isEmpty()) {
        qCWarning(lcUi) << "RovixMainWidget::showExportDialogSlot" << prepared.error;
        notify(trText("无法导出证据：%1").arg(LuNoticeTexts::exportProblem(prepared.error)), true);
        return;
    }
    const LuTripExportRange::Plan &plan = prepared.plan;
    const LuTripTimeline &timeline = m_tripSession->index().timeline(trip);
    const double in = inMark();
    const double out = outMark();
    const QString mapPicture = grabRangeMap(prepared.request.track);
    const QString rangeText = trText("%1 – %2，时长 %3，%4 路，%5 段录像")
                                  .arg(clock.format(timeline.clockAt(in), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                       clock.format(timeline.clockAt(out)), LuTripListRows::lengthText(out - in))
                                  .arg(plan.channels.size())
                                  .arg(plan.lastRecording - plan.firstRecording + 1);
    const QString destination =
        QFileInfo(m_tripSession->index().trip(trip).recordings.at(plan.firstRecording).leadPath())
            .dir()
            .filePath(clock.local(timeline.clockAt(in)).toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral("_evidence"));

    auto *dialog = new LuExportDialog(
        rangeText, destination,
        [prepared, mapPicture, zone = clock.utcOffset()](const LuExportDialog::Choices &c) {
            LuEvidenceExport::Request request = prepared.request;
            request.destination = c.destination;
            request.includeVideo = c.channels || c.sideBySide;
            request.includeTrack = c.track;
            request.includeSnapshots = c.snapshots;
            request.mapPicture = c.map ? mapPicture : QString();
            if (c.sideBySide)
                request.sideBySide = LuSideBySideEncoder::forExport(request.track, prepared.filmStartUtc, zone);
            request.programVersion = QString::fromLatin1(AppConstants::kProgramVersion);
            return request;
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_exportDialog = dialog;
    dialog->show();
}

QString RovixMainWidget::grabRangeMap(const QVector<LuTrackPoint> &track)
{
    // The map with the route of the range only, as a picture; the trip's
    // route comes back after.
    if (track.isEmpty() || !ui->webview->isVisible())
        return QString();
    QString points = QStringLiteral("[");
    for (const LuTrackPoint &p : track)
        points += QStringLiteral("{lng:%1,lat:%2},").arg(p.longitude, 0, 'f', 6).arg(p.latitude, 0, 'f', 6);
    points += QLatin1Char(']');
    runMapScript(QStringLiteral("initGPSLine(%1, '#ff8c1a')").arg(points));
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 800)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    QString picture = QDir(folder).filePath(QStringLiteral("dravelo-map-%1.png").arg(QCoreApplication::applicationPid()));
    if (!ui->webview->grab().save(picture, "PNG"))
        picture.clear();
    runMapScript(QStringLiteral("clearGPSLine()"));
    drawRoute();
    return picture;
}

LuExportDialog *RovixMainWidget::exportDialog() const
{
    return m_exportDialog;
}
