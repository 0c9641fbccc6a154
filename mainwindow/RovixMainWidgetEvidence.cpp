// The evidence export in RovixMainWidget: the in and out marks on the
// trip's bar, and the export dialog fed with the trip's recordings, track,
// snapshots and map for the marked range.
#include "RovixMainWidget.h"

#include "HWDefaultSettings.h"
#include "LuExportDialog.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuProgressSlider.h"
#include "LuRecorderClock.h"
#include "LuSideBySideEncoder.h"
#include "LuTripExportRange.h"
#include "LuTripIndex.h"
#include "LuTripListRows.h"
#include "LuTripPanel.h"
#include "RovixMainWidgetForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonObject>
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
    if (trip < 0 || trip >= m_trips->count() || m_trips->trip(trip).recordings.isEmpty())
        return QString();
    return m_trips->trip(trip).recordings.first().leadPath();
}

void RovixMainWidget::addMarkActions(QMenu *menu)
{
    if (playingTrip() < 0)
        return;
    menu->addSeparator();
    menu->addAction(trText("设置入点 (I)"), this, &RovixMainWidget::setInMarkSlot);
    menu->addAction(trText("设置出点 (O)"), this, &RovixMainWidget::setOutMarkSlot);
    QAction *clear = menu->addAction(trText("清除标记"), this, &RovixMainWidget::clearMarksSlot);
    clear->setEnabled(m_inMark >= 0.0 || m_outMark >= 0.0);
    QAction *exportAction = menu->addAction(trText("导出证据…"), this, &RovixMainWidget::showExportDialogSlot);
    exportAction->setEnabled(m_inMark >= 0.0 && m_outMark > m_inMark);
}

void RovixMainWidget::setInMarkSlot()
{
    const int trip = playingTrip();
    if (trip < 0 || m_tripSecond < 0.0)
        return;
    if (m_markTrip != tripKeyOf(trip))
        m_outMark = -1.0;
    m_markTrip = tripKeyOf(trip);
    m_inMark = m_tripSecond;
    if (m_outMark >= 0.0 && m_outMark <= m_inMark)
        m_outMark = -1.0;
    showMarks();
}

void RovixMainWidget::setOutMarkSlot()
{
    const int trip = playingTrip();
    if (trip < 0 || m_tripSecond < 0.0)
        return;
    if (m_markTrip != tripKeyOf(trip))
        m_inMark = -1.0;
    m_markTrip = tripKeyOf(trip);
    m_outMark = m_tripSecond;
    if (m_inMark >= 0.0 && m_inMark >= m_outMark)
        m_inMark = -1.0;
    showMarks();
}

void RovixMainWidget::clearMarksSlot()
{
    m_inMark = m_outMark = -1.0;
    m_markTrip.clear();
    showMarks();
}

void RovixMainWidget::showMarks()
{
    // Marks of another trip than the one playing are not shown on its bar.
    const bool here = !m_markTrip.isEmpty() && m_markTrip == tripKeyOf(playingTrip());
    ui->horizontalSlider_progress->setMarks(here ? m_inMark : -1.0, here ? m_outMark : -1.0);
    ui->widget_trip->chart()->setMarkedRange(here ? m_inMark : -1.0, here ? m_outMark : -1.0);
}

void RovixMainWidget::showExportDialogSlot()
{
    const int trip = playingTrip();
    if (trip < 0 || m_markTrip != tripKeyOf(trip) || !(m_inMark >= 0.0 && m_outMark > m_inMark))
        return;
    const double in = m_inMark;
    const double out = m_outMark;
    const LuTripExportRange::Plan plan = LuTripExportRange::plan(*m_trips, trip, in, out);
    if (!plan.error.isEmpty()) {
        qCWarning(lcUi) << "RovixMainWidget::showExportDialogSlot" << plan.error;
        return;
    }
    const LuTrip &t = m_trips->trip(trip);
    const LuTripTimeline &timeline = m_trips->timeline(trip);
    const LuRecorderClock clock = clockOfTrip(trip);

    // The track of the range, as the fixes say it (UTC).
    QVector<LuTrackPoint> track;
    for (int r = plan.firstRecording; r <= plan.lastRecording; ++r) {
        LuFileInfoModel *model = modelOf(t.recordings.at(r).leadPath());
        if (!model)
            continue;
        model->loadTrack();
        const QVector<LuGPSModel> &samples = model->samples();
        for (int i = 0; i < samples.size(); ++i) {
            const double second = timeline.tripSecond(r, i);
            if (second < in || second > out || samples.at(i).status() != 'A')
                continue;
            QDateTime utc = samples.at(i).dateTime();
            utc.setTimeSpec(Qt::UTC);
            track.append({utc, samples.at(i).wgsLatitude(), samples.at(i).wgsLongitude(),
                          double(samples.at(i).speedKmh()), double(samples.at(i).course())});
        }
    }
    // The snapshots of this session taken inside the range.
    QStringList snapshots;
    for (const Snapshot &s : qAsConst(m_snapshots))
        if (s.tripKey == m_markTrip && s.tripSecond >= in && s.tripSecond <= out && QFileInfo::exists(s.path))
            snapshots << s.path;

    // The map with the route of the range only, as a picture; the trip's
    // route comes back after.
    QString mapPicture;
    if (!track.isEmpty() && ui->webview->isVisible()) {
        QString points = QStringLiteral("[");
        for (const LuTrackPoint &p : qAsConst(track))
            points += QStringLiteral("{lng:%1,lat:%2},").arg(p.longitude, 0, 'f', 6).arg(p.latitude, 0, 'f', 6);
        points += QLatin1Char(']');
        runMapScript(QStringLiteral("initGPSLine(%1, '#ff8c1a')").arg(points));
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 800)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        mapPicture = QDir(folder).filePath(QStringLiteral("dravelo-map-%1.png").arg(QCoreApplication::applicationPid()));
        if (!ui->webview->grab().save(mapPicture, "PNG"))
            mapPicture.clear();
        runMapScript(QStringLiteral("clearGPSLine()"));
        drawRoute();
    }

    const QDateTime inClock = clock.local(timeline.clockAt(in));
    const QString rangeText = trText("%1 – %2，时长 %3，%4 路，%5 段录像")
                                  .arg(clock.format(timeline.clockAt(in), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                       clock.format(timeline.clockAt(out)), LuTripListRows::lengthText(out - in))
                                  .arg(plan.channels.size())
                                  .arg(plan.lastRecording - plan.firstRecording + 1);
    const QString destination = QFileInfo(t.recordings.at(plan.firstRecording).leadPath())
                                    .dir()
                                    .filePath(inClock.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral("_evidence"));

    // What the export records of the clock: the camera's correction and
    // its zone as derived.
    QJsonObject offsets;
    offsets.insert(QStringLiteral("camera"), t.camera);
    offsets.insert(QStringLiteral("clockCorrectionSeconds"), double(clock.correction()));
    offsets.insert(QStringLiteral("utcOffset"), clock.utcOffset() ? QJsonValue(LuRecorderClock::offsetText(*clock.utcOffset()))
                                                                  : QJsonValue());
    offsets.insert(QStringLiteral("utcOffsetSeconds"), clock.utcOffset() ? QJsonValue(*clock.utcOffset()) : QJsonValue());

    // The film's caption: the UTC time at the export's 0, the earliest
    // file's stamp, once the camera's zone is known.
    QDateTime startUtc;
    if (clock.utcOffset()) {
        QDateTime earliest;
        for (const auto &channel : plan.channels)
            for (const QString &path : channel.files) {
                const int r = m_trips->placeOf(path).recording;
                const QDateTime stamp = r >= 0 ? t.recordings.at(r).startTime() : QDateTime();
                if (stamp.isValid() && (!earliest.isValid() || stamp < earliest))
                    earliest = stamp;
            }
        if (earliest.isValid())
            startUtc = clock.utc(earliest);
    }

    auto *dialog = new LuExportDialog(
        rangeText, destination,
        [plan, track, startUtc, snapshots, mapPicture, offsets, zone = clock.utcOffset()](const LuExportDialog::Choices &c) {
            LuEvidenceExport::Request request;
            request.channels = plan.channels;
            request.from = plan.from;
            request.to = plan.to;
            request.destination = c.destination;
            request.includeVideo = c.channels || c.sideBySide;
            request.includeTrack = c.track;
            request.includeSnapshots = c.snapshots;
            request.track = track;
            request.snapshots = snapshots;
            request.mapPicture = c.map ? mapPicture : QString();
            request.timeOffsets = offsets;
            if (c.sideBySide)
                request.sideBySide = LuSideBySideEncoder::forExport(track, startUtc, zone);
            request.programVersion = QCoreApplication::applicationVersion();
            return request;
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_exportDialog = dialog;
    dialog->show();
}

LuExportDialog *RovixMainWidget::exportDialog() const
{
    return m_exportDialog;
}
