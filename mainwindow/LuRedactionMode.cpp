/*
 * Runs the redaction mode over the picture panes. measure() probes a range's recordings and places
 * them as the export will, giving a frame map, each channel's readable films and its picture size.
 * enter() lays a LuRedactionPanel over the given widgets, with an editor holding the region list;
 * playback positions become the editor's frames, and the frame shown is grabbed to a file through
 * the caller's Grab, read back off the window's thread and shown on the panel. Following and
 * suggesting run in LuRedactionWork and end in workEnded(). leave() keeps the list under its range
 * key, and a model file chosen for the detectors is tried on the thread pool before QSettings
 * stores it.
 */
#include "LuRedactionMode.h"

#include "LuChannelStart.h"
#include "LuExportPlan.h"
#include "LuLog.h"
#include "LuMediaProbe.h"
#include "LuRedactionEditor.h"
#include "LuRedactionPanel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QFileInfo>
#include <QTimer>
#include <QPointer>
#include <QThreadPool>

#include <cmath>

namespace {
// Stepping frame by frame asks for many pictures; only the one the steps
// stop at is grabbed.
constexpr int kGrabDelayMs = 120;
}

LuRedactionMode::Setup LuRedactionMode::measure(const QVector<LuEvidenceExport::Channel> &channels,
                                                const QVector<Recording> &recordings, double from, double to,
                                                double rate)
{
    Setup setup;
    QVector<QVector<LuExportPlan::File>> files;
    // One planned list per channel, in the order of `channels`, so that files[c] and starts[c]
    // line up with channels[c].
    for (const LuEvidenceExport::Channel &c : channels) {
        QVector<LuExportPlan::File> planned;
        for (const QString &path : c.files) {
            const LuMediaProbe::Info info = LuMediaProbe::probe(path);
            LuExportPlan::File file;
            file.path = path;
            file.duration = info.duration;
            file.readable = info.readable();
            // The stamp comes from the file name alone.
            file.stamp = LuChannelStart::stampOf(QFileInfo(path).fileName());
            planned.append(file);
            // A channel's picture size comes from its first readable file with a known size; later
            // files do not change it.
            if (info.readable() && !setup.pictures.contains(c.name) && info.width > 0 && info.height > 0)
                setup.pictures.insert(c.name, QSize(info.width, info.height));
        }
        files.append(planned);
    }
    // Placed as the video to send places them, so that a frame is the same
    // picture here and there.
    const QVector<QVector<double>> starts = LuExportPlan::place(files);
    QVector<LuRedactionFrameMap::Segment> segments;
    for (int c = 0; c < channels.size(); ++c) {
        QVector<LuEvidenceExport::FilmChannel> film;
        for (int f = 0; f < files[c].size(); ++f) {
            // An unreadable file stays out of the film, but still gives a segment when it is a
            // recording's lead.
            if (files[c][f].readable)
                film.append({files[c][f].path, starts[c][f]});
            // Files are matched to recordings by path; each match adds one segment with the file's
            // placed start and probed length.
            for (const Recording &r : recordings)
                if (r.leadPath == files[c][f].path)
                    segments.append({r.tripStart, starts[c][f], files[c][f].duration});
        }
        setup.films.insert(channels[c].name, film);
    }
    // The map takes the last segment begun by a second, so the segments have to be in trip order.
    std::sort(segments.begin(), segments.end(),
              [](const LuRedactionFrameMap::Segment &a, const LuRedactionFrameMap::Segment &b) {
                  return a.tripStart < b.tripStart;
              });
    setup.map = LuRedactionFrameMap(segments, rate);
    // The first frame due at or after `from` and the last before `to`: at rate 30, from 10.0 and
    // to 12.0 give frames 300 to 359. The 1e-6 keeps a product a hair above a whole number from
    // going up one.
    setup.firstFrame = int(std::ceil(from * rate - 1e-6));
    setup.lastFrame = int(std::ceil(to * rate - 1e-6)) - 1;
    // A map with no segment or no rate, or an empty range, leaves the setup with an error.
    if (!setup.map.isValid() || setup.lastFrame < setup.firstFrame)
        setup.error = QStringLiteral("the range's lead recordings cannot be read");
    return setup;
}

LuRedactionMode::LuRedactionMode(QObject *parent)
    : QObject(parent)
    , m_editor(new LuRedactionEditor(this))
    , m_work(new LuRedactionWork(this))
    , m_grabLater(new QTimer(this))
{
    // Which work is running is read from m_workKind, set when it was started.
    connect(m_work, &LuRedactionWork::progress, this, [this](int done, int total) {
        if (m_panel)
            m_panel->setWork(m_workKind == LuRedactionWork::Follow ? tr("正在跟踪…") : tr("正在查找人脸和车牌…"), done,
                             total);
    });
    // Only one work runs at a time, since follow() and suggest() refuse while one runs, so
    // m_workKind still names it here.
    connect(m_work, &LuRedactionWork::finished, this,
            [this](bool ok, bool cancelled, const LuRedactRegionList &result, const QString &error) {
                workEnded(m_workKind, ok, cancelled, result, error);
            });
    // Each position change restarts the timer, so a burst of steps ends in a single grab 120 ms
    // after the last one.
    m_grabLater->setSingleShot(true);
    m_grabLater->setInterval(kGrabDelayMs);
    connect(m_grabLater, &QTimer::timeout, this, &LuRedactionMode::requestGrab);
}

// Leaving keeps the list, cancels any work and lets the panel go before the members do.
LuRedactionMode::~LuRedactionMode()
{
    leave();
}

LuRedactRegionList LuRedactionMode::regions() const
{
    // While the panel is up the editor's list is the live one; otherwise the list kept at the last
    // leave.
    return m_panel ? m_editor->list() : m_kept;
}

LuRedactRegionList LuRedactionMode::regionsFor(const QString &key) const
{
    // Regions belong to one range key: another key, or an empty one, gets an empty list.
    const QString owner = m_panel ? m_setup.key : m_keptKey;
    return owner == key && !key.isEmpty() ? regions() : LuRedactRegionList();
}

void LuRedactionMode::enter(const QList<QWidget *> &area, const Setup &setup, Grab grab)
{
    // Entering again first leaves the earlier panel, which keeps its list under its own key.
    leave();
    if (area.isEmpty())
        return;
    m_setup = setup;
    m_grab = std::move(grab);
    m_area.clear();
    for (QWidget *w : area)
        m_area.append(w);
    // The regions go on where they were left when the range is the same.
    LuRedactRegionList list;
    // A new range starts an empty list with the map's rate and each channel's picture size.
    if (m_keptKey == setup.key) {
        list = m_kept;
    } else {
        list.setFrameRate(setup.map.rate());
        for (auto it = setup.pictures.constBegin(); it != setup.pictures.constEnd(); ++it)
            list.setPictureSize(it.key(), it.value());
    }
    m_editor->setList(list);
    m_editor->setChannel(setup.channel);
    m_editor->setRange(setup.firstFrame, setup.lastFrame);

    // The panel is a sibling of the first area widget, and fitToArea() sets it from the area
    // widgets' geometries, which are in their parent's coordinates.
    m_panel = new LuRedactionPanel(m_editor, area.first()->parentWidget());
    // Filtering the area widgets keeps the panel over them as they move, resize, show or hide.
    for (QWidget *w : area)
        w->installEventFilter(this);
    fitToArea();
    connect(m_panel, &LuRedactionPanel::frameRequested, this, &LuRedactionMode::seekToFrame);
    connect(m_panel, &LuRedactionPanel::keyUnhandled, this, &LuRedactionMode::keyUnhandled);
    connect(m_panel, &LuRedactionPanel::leaveRequested, this, &LuRedactionMode::leave);
    connect(m_panel, &LuRedactionPanel::followRequested, this, &LuRedactionMode::follow);
    connect(m_panel, &LuRedactionPanel::suggestRequested, this, &LuRedactionMode::suggest);
    connect(m_panel, &LuRedactionPanel::cancelWorkRequested, m_work, &LuRedactionWork::cancel);
    connect(m_panel, &LuRedactionPanel::modelRequested, this, [this](int kind, bool clear) {
        if (clear) {
            useModel(kind, QString());
            return;
        }
        const QString chosen = QFileDialog::getOpenFileName(
            m_panel, kind == 0 ? QCoreApplication::translate("LuRedactionPanel", "YuNet 人脸模型…")
                      : QCoreApplication::translate("LuRedactionPanel", "文字检测模型…"), model(kind),
            QStringLiteral("ONNX (*.onnx);;%1 (*)").arg(tr("所有文件")));
        if (!chosen.isEmpty())
            useModel(kind, chosen);
    });
    m_panel->show();
    m_panel->raise();
    m_panel->canvas()->setFocus();
    // No frame is grabbed yet; requestGrab() records one when it can grab now.
    m_grabbedFrame = -1;
    requestGrab();
}

void LuRedactionMode::leave()
{
    if (!m_panel)
        return;
    // Kept with the range's key, so that enter() with the same key goes on from this list.
    m_kept = m_editor->list();
    m_keptKey = m_setup.key;
    m_grabLater->stop();
    // What runs on would come back to a panel no longer there.
    m_work->cancel();
    // Area widgets destroyed meanwhile are null in their QPointer and skipped.
    for (const QPointer<QWidget> &w : qAsConst(m_area))
        if (w)
            w->removeEventFilter(this);
    m_area.clear();
    // Left from inside its own key or click: it goes once that is over.
    m_panel->hide();
    m_panel->deleteLater();
    m_panel = nullptr;
    // A grab still on its way is no longer wanted: pictureWritten() drops its path.
    m_pendingGrab.clear();
    emit left();
}

bool LuRedactionMode::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
        // A geometry or visibility change of an area widget refits the panel; the event still goes
        // on to the widget, since the base filter does not stop it.
        if (m_panel && watched != m_panel)
            fitToArea();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void LuRedactionMode::fitToArea()
{
    // The union of the shown area widgets: two panes of 640 by 360 side by side at the top give
    // one rectangle of 1280 by 360. With none shown the panel stays where it was.
    QRect covered;
    for (const QPointer<QWidget> &w : qAsConst(m_area))
        if (w && !w->isHidden())
            covered |= w->geometry();
    if (m_panel && !covered.isEmpty())
        m_panel->setGeometry(covered);
}

void LuRedactionMode::showPosition(double tripSecond)
{
    if (!m_panel)
        return;
    // The editor follows the frame shown at the playback's second; the grab timer runs only when
    // that frame differs from the last one grabbed.
    m_editor->setCurrentFrame(m_setup.map.frameAt(tripSecond));
    if (m_editor->currentFrame() != m_grabbedFrame)
        m_grabLater->start();
}

void LuRedactionMode::seekToFrame(int frame)
{
    // A frame outside the range is pulled to its nearer end before it becomes a trip second; the
    // seek is left to whoever listens.
    frame = qBound(m_setup.firstFrame, frame, m_setup.lastFrame);
    emit seekRequested(m_setup.map.tripSecondOf(frame));
}

void LuRedactionMode::requestGrab()
{
    // Without a panel, a grab function or a usable grab folder, nothing is asked.
    if (!m_panel || !m_grab || !m_grabs.isValid())
        return;
    // A new name each time: an answer late for an earlier frame is told apart.
    m_pendingGrab = m_grabs.filePath(QStringLiteral("frame-%1.png").arg(++m_grabCount));
    // Recorded now, so that showPosition() does not ask for the same frame again.
    m_grabbedFrame = m_editor->currentFrame();
    m_grab(m_pendingGrab);
}

void LuRedactionMode::pictureWritten(const QString &path, bool written)
{
    // Only the latest request counts: a late answer, or one after leave(), is dropped.
    if (path.isEmpty() || path != m_pendingGrab)
        return;
    m_pendingGrab.clear();
    if (!written) {
        qCWarning(lcUi) << "LuRedactionMode: no picture of the frame" << path;
        return;
    }
    // Read off the window's thread; shown only if still wanted.
    QPointer<LuRedactionMode> self(this);
    // The file is read and removed on the pool; the picture comes back to the object's thread
    // through a queued call, and the QPointer covers the mode going away in between.
    QThreadPool::globalInstance()->start([self, path] {
        QImage picture(path);
        QFile::remove(path);
        if (self)
            QMetaObject::invokeMethod(self, [self, picture] {
                // With the panel gone by then, or a file that did not load as a picture, nothing
                // is shown.
                if (self && self->m_panel && !picture.isNull()) {
                    self->m_panel->setPicture(picture);
                    emit self->pictureShown();
                }
            }, Qt::QueuedConnection);
    });
}

void LuRedactionMode::follow()
{
    const int selected = m_editor->selected();
    // Following needs a panel, no work running and a selected region, and follows that region
    // alone.
    if (!m_panel || m_work->running() || selected < 0)
        return;
    LuRedactionWork::Job job;
    job.kind = LuRedactionWork::Follow;
    job.list = m_editor->list();
    job.channel = m_setup.channel;
    // `selected` indexes the list's regions; the job names that region by its id.
    job.ids = QStringList{job.list.regions().at(selected).id()};
    job.files = m_setup.films.value(m_setup.channel);
    m_workKind = job.kind;
    // The panel shows the work only when LuRedactionWork took the job.
    if (m_work->start(job))
        m_panel->setWork(tr("正在跟踪…"), 0, 0);
}

void LuRedactionMode::suggest()
{
    if (!m_panel || m_work->running())
        return;
    LuRedactionWork::Job job;
    job.kind = LuRedactionWork::Suggest;
    job.list = m_editor->list();
    job.channel = m_setup.channel;
    // Suggestions cover the whole range, with the models stored in the settings.
    job.from = m_setup.firstFrame;
    job.to = m_setup.lastFrame;
    job.files = m_setup.films.value(m_setup.channel);
    job.options.yunetModel = model(0);
    job.options.textModel = model(1);
    m_workKind = job.kind;
    if (m_work->start(job))
        m_panel->setWork(tr("正在查找人脸和车牌…"), 0, 0);
}

void LuRedactionMode::workEnded(LuRedactionWork::Kind kind, bool ok, bool cancelled, const LuRedactRegionList &result,
                                const QString &error)
{
    // Work that ends after leave() has nothing to show on.
    if (!m_panel)
        return;
    // A cancel is not logged and a failure is; both end the panel's work line with a note.
    if (!ok) {
        if (!cancelled)
            qCWarning(lcUi) << "LuRedactionMode:" << (kind == LuRedactionWork::Follow ? "following" : "suggesting")
                            << "failed:" << error;
        m_panel->endWork(cancelled ? tr("已取消") : tr("失败：%1").arg(error));
        return;
    }
    if (kind == LuRedactionWork::Follow) {
        // The regions the follower was given, now with its boxes.
        for (const LuRedactRegion &r : result.regions())
            if (m_editor->list().find(r.id()) && r != *m_editor->list().find(r.id()))
                m_editor->takeFollowed(r);
        // Counts the unconfirmed checks on this channel's regions that are not deleted: one region
        // with three checks, one of them confirmed, gives 2.
        int checks = 0;
        for (const LuRedactRegion &r : m_editor->list().regions())
            for (const LuRedactCheck &c : r.checks())
                checks += r.channel() == m_setup.channel && !r.deleted() && !c.confirmed;
        m_panel->endWork(checks ? tr("已跟踪；%1 处需要检查").arg(checks) : tr("已跟踪"));
        return;
    }
    // Suggestions: the regions the detectors added, offered one by one.
    QVector<LuRedactRegion> offered;
    // A region whose id the list lacks is new and offered; the others are the list the job was
    // given.
    for (const LuRedactRegion &r : result.regions())
        if (!m_editor->list().find(r.id()))
            offered.append(r);
    m_editor->addSuggestions(offered);
    m_panel->endWork(tr("找到 %1 个建议区域：请逐个接受或拒绝").arg(offered.size()));
}

QString LuRedactionMode::model(int kind)
{
    // Kind 0 is the face model and any other kind the text model; an unset one gives an empty
    // path.
    return QSettings().value(kind == 0 ? QStringLiteral("redact/faceModel") : QStringLiteral("redact/textModel"))
        .toString();
}

void LuRedactionMode::useModel(int kind, const QString &path)
{
    const QString key = kind == 0 ? QStringLiteral("redact/faceModel") : QStringLiteral("redact/textModel");
    // An empty path forgets the model at once; the panel's line changes only when no work is using
    // it.
    if (path.isEmpty()) {
        QSettings().remove(key);
        if (m_panel && !m_work->running())
            m_panel->endWork(QCoreApplication::translate("LuRedactionPanel", "不使用模型文件"));
        emit modelChecked(kind, false);
        return;
    }
    // Loading a network takes a while: never on the window's thread.
    QPointer<LuRedactionMode> self(this);
    // The model is tried alone: faces and plates off, only the chosen model's path set.
    QThreadPool::globalInstance()->start([self, kind, key, path] {
        LuRedactSuggester::Options options;
        options.faces = false;
        options.plates = false;
        (kind == 0 ? options.yunetModel : options.textModel) = path;
        QString error;
        const bool ok = LuRedactSuggester({}, 30, options).load(&error);
        // The answer comes back queued on the object's thread; the path is stored only when it
        // loaded, so a refused file leaves the one stored before.
        QMetaObject::invokeMethod(
            self.data(),
            [self, kind, key, path, ok, error] {
                if (!self)
                    return;
                const QString name = QFileInfo(path).fileName();
                if (ok) {
                    QSettings().setValue(key, path);
                } else {
                    qCWarning(lcUi) << "LuRedactionMode: model refused:" << error;
                }
                if (self->m_panel && !self->m_work->running())
                    self->m_panel->endWork(ok ? tr("已采用模型文件：%1").arg(name)
                                              : tr("已拒绝模型文件 %1：它不是所需的模型（详情见日志）").arg(name));
                // modelChecked tells the outcome either way, also with no panel up.
                emit self->modelChecked(kind, ok);
            },
            Qt::QueuedConnection);
    });
}
