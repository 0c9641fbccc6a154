/*
 * Wraps a PlayLabel video surface in one pane: the constructor passes the surface's signals on as
 * the pane's own, and most playback calls go straight through to the surface. The pane adds a zoom
 * badge whose count, zoomSteps, follows the surface's zoom level on every step, resize and stop.
 * It also adds a native note shown over the picture when the surface reports a failed end.
 * isPlaying is set by startVideo and cleared by stopVideo, and zoom from the wheel or the button
 * works only while it is set; keys other than P, Escape and bare modifiers go to the window
 * through keyCombination.
 */
#include "HWPlayWidget.h"

#include "LuLog.h"
#include "PlayLabel.h"
#include "ui_HWPlayWidget.h"

#include <QFile>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QtDebug>

namespace {
// The count shown when a zoom-in is refused: the surface zooms in steps of 0.5 up to 3.0, which is
// 6 steps.
constexpr int kMaxZoomSteps = 6;
}

HWPlayWidget::HWPlayWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::HWPlayWidget)
{
    ui->setupUi(this);
    // A plain widget draws no style-sheet background of its own.
    setAttribute(Qt::WA_StyledBackground, true);

    PlayLabel *label = ui->label_play;
    // Each surface signal is either passed on by a slot here or connected straight to one of the
    // pane's own signals.
    connect(label, &PlayLabel::sigSetVideoRange, this, &HWPlayWidget::slotSetVideoRange);
    connect(label, &PlayLabel::sigProgressChange, this, &HWPlayWidget::slotSetProgress);
    connect(label, &PlayLabel::sigPlayFinish, this, &HWPlayWidget::slotPlayEnd);
    connect(label, &PlayLabel::sigPlaybackRestart, this, &HWPlayWidget::slotPlaybackRestart);
    connect(label, &PlayLabel::sigCommandReplay, this, &HWPlayWidget::slogCommandReplay);
    connect(label, &PlayLabel::sigUpdateFileAttribute, this, &HWPlayWidget::slotUpdateFileAttribute);
    connect(label, &PlayLabel::sigPlayerUnavailable, this, &HWPlayWidget::playerUnavailableSignal);
    connect(label, &PlayLabel::sigShotFinished, this, &HWPlayWidget::captureFinishedSignal);
    // The badge stays hidden until the first zoom step.
    ui->widget_zoom->hide();

    // Over the picture, which libmpv draws in a native window of its own:
    // the note needs one too to be seen above it.
    m_failureLabel = new QLabel(this);
    m_failureLabel->setObjectName(QStringLiteral("label_failure"));
    m_failureLabel->setAlignment(Qt::AlignCenter);
    m_failureLabel->setStyleSheet(QStringLiteral("background:black; color:rgb(200,200,200); font-size:12px;"));
    m_failureLabel->setAttribute(Qt::WA_NativeWindow);
    m_failureLabel->hide();
}

bool HWPlayWidget::showsFailure() const
{
    // isHidden reads the label's own flag, so a shown note still counts while the pane itself is
    // hidden.
    return !m_failureLabel->isHidden();
}

void HWPlayWidget::setFailureShown(bool shown)
{
    if (shown) {
        m_failureLabel->setText(tr("无法播放此文件"));
        // The note is sized to the pane when it is shown; resizeEvent keeps it at that size
        // afterwards.
        m_failureLabel->setGeometry(0, 0, width(), height());
        m_failureLabel->show();
        m_failureLabel->raise();
    } else {
        m_failureLabel->hide();
    }
}

HWPlayWidget::~HWPlayWidget()
{
    delete ui;
}

PlayLabel *HWPlayWidget::surface() const
{
    return ui->label_play;
}

bool HWPlayWidget::endedByItself() const
{
    return ui->label_play->lastEndNatural();
}

bool HWPlayWidget::lastEndWasError() const
{
    return ui->label_play->lastEndWasError();
}

double HWPlayWidget::observedPosition() const
{
    return ui->label_play->position();
}

double HWPlayWidget::fileDuration() const
{
    return ui->label_play->duration();
}

double HWPlayWidget::frameInterval() const
{
    return ui->label_play->frameInterval();
}

bool HWPlayWidget::settled() const
{
    return ui->label_play->settled();
}

bool HWPlayWidget::failed() const
{
    return ui->label_play->failed();
}

void HWPlayWidget::applyPause(bool paused)
{
    if (paused)
        ui->label_play->on_file_pause();
    else
        ui->label_play->on_file_contiue();
}

void HWPlayWidget::applySpeed(double factor)
{
    ui->label_play->on_file_Speed(float(factor));
}

void HWPlayWidget::seekExact(double seconds)
{
    ui->label_play->seekExact(seconds);
}

void HWPlayWidget::stepFrame(bool forward)
{
    ui->label_play->stepFrame(forward);
}

void HWPlayWidget::applyDecoderLoad(DecoderLoad load)
{
    // KeyFramesOnly skips the non-key frames and the deblocking, any other load short of Full
    // skips only the deblocking, and Full skips neither.
    ui->label_play->setDecoderLoad(load == DecoderLoad::KeyFramesOnly, load != DecoderLoad::Full);
}

bool HWPlayWidget::decodesKeyFramesOnly() const
{
    return ui->label_play->keyFramesOnly();
}

void HWPlayWidget::setHoldLastPicture(bool hold)
{
    ui->label_play->setHoldLastPicture(hold);
}

void HWPlayWidget::startPlayer()
{
    // Called for its side effect: asking for the handle creates the player. The handle itself is
    // not needed here.
    ui->label_play->mpvHandle();
}

void HWPlayWidget::shutdownPlayer()
{
    // After this the surface never creates a player again, so later opens do nothing.
    ui->label_play->terminatePlayer();
}

void HWPlayWidget::openFile(const QString &path, double startSeconds)
{
    qCDebug(lcPlayer) << "HWPlayWidget::openFile" << path << startSeconds;
    // A note left from an earlier file is cleared before the new file loads.
    setFailureShown(false);
    ui->label_play->on_file_open(path, startSeconds);
    // A paused player would otherwise load the new file paused.
    ui->label_play->on_file_contiue();
}

void HWPlayWidget::openRecording(const QString &path, const QString &preview, double startSeconds)
{
    // Stored before the open, so that the first picture's restart finds it.
    previewPath = preview;
    openFile(path, startSeconds);
}

void HWPlayWidget::startVideo()
{
    qCDebug(lcPlayer) << "HWPlayWidget::startVideo";
    show();
    isPlaying = 1;
}

void HWPlayWidget::stopVideo()
{
    ui->label_play->on_file_close();
    qCDebug(lcPlayer) << "HWPlayWidget::stopVideo";
    previewPath.clear();
    isPlaying = 0;
    // Sets the count back to 0, matching the surface, whose close also clears its zoom.
    hideZoomBadge();
    setFailureShown(false);
}

void HWPlayWidget::pauseVideo()
{
    ui->label_play->on_file_pause();
}

void HWPlayWidget::resumeVideo()
{
    ui->label_play->on_file_contiue();
}

void HWPlayWidget::seekTo(int seconds)
{
    // A whole-second absolute seek that is not exact, unlike seekExact, which is used by the
    // channel clock.
    ui->label_play->on_file_seek(seconds);
}

void HWPlayWidget::setSpeed(float factor)
{
    ui->label_play->on_file_Speed(factor);
}

void HWPlayWidget::setVolume(int volume)
{
    ui->label_play->on_file_volume(volume);
}

void HWPlayWidget::setKeepRatio(bool keep)
{
    ui->label_play->on_file_Scale(keep);
    keepRatio = keep;
}

bool HWPlayWidget::captureImage(const QString &path)
{
    // Returns true whatever happens. The real outcome arrives through captureFinishedSignal, and
    // when no player can exist it arrives before this returns.
    ui->label_play->shotImage(path);
    return true;
}

void HWPlayWidget::zoomStepUp()
{
    if (isPlaying != 1)
        return;
    // A refused step means the surface is already at its largest zoom. The count then snaps to 6
    // instead of growing: at 6 steps, 3.0 + 0.5 > 3.0 is refused and the count stays 6.
    if (ui->label_play->on_file_zoom_in())
        zoomSteps += 1;
    else
        zoomSteps = kMaxZoomSteps;
    showZoomBadge();
}

void HWPlayWidget::on_pushBtn_zoomMin_clicked()
{
    qCDebug(lcPlayer) << "HWPlayWidget::on_pushBtn_zoomMin_clicked";
    if (isPlaying != 1)
        return;
    // A refused step means the zoom was already 0, so the count snaps to 0. A step from 1 to 0
    // succeeds, the count becomes 0, and the badge hides.
    if (ui->label_play->on_file_zoom_out())
        zoomSteps -= 1;
    else
        zoomSteps = 0;
    if (zoomSteps == 0)
        hideZoomBadge();
    else
        showZoomBadge();
}

void HWPlayWidget::showZoomBadge()
{
    // For example, 2 steps show "2X".
    ui->label_zoom->setText(QString::asprintf("%dX", zoomSteps));
    ui->widget_zoom->show();
    ui->widget_zoom->raise();
}

void HWPlayWidget::hideZoomBadge()
{
    // The count starts from 0 again, so the next zoom-in shows "1X".
    zoomSteps = 0;
    ui->label_zoom->clear();
    ui->widget_zoom->hide();
}

void HWPlayWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Counts only the left button held on its own; a double click with another button also held
    // does nothing.
    if (event->buttons() == Qt::LeftButton) {
        qCDebug(lcPlayer) << "HWPlayWidget::mouseDoubleClickEvent" << event->buttons();
        emit enterFullscreenSignal();
    }
}

void HWPlayWidget::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    qCDebug(lcPlayer) << "is whell event" << delta;
    if (isPlaying != 1)
        return;
    // A delta of 0, as a wheel turned only sideways gives, counts as a zoom out.
    if (delta > 0)
        zoomStepUp();
    else
        on_pushBtn_zoomMin_clicked();
}

int HWPlayWidget::keyCombination(const QKeyEvent *event)
{
    // Keypad and other modifier flags are dropped; only these four can change what a key means.
    Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Shift makes the long steps of the arrows; on other keys it only picks
    // the character ('?' on most layouts) and means nothing more.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        break;
    default:
        modifiers &= ~Qt::ShiftModifier;
        break;
    }
    // Key codes lie below the modifier bits, so one OR carries both: Shift+Left keeps
    // Qt::ShiftModifier, while Shift+/ keeps only the key.
    return event->key() | int(modifiers);
}

void HWPlayWidget::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    qCDebug(lcPlayer) << "key is" << key;
    switch (key) {
    case Qt::Key_P:
        emit changePipeSignal();
        break;
    case Qt::Key_Escape:
        // Escape emits the double click's signal, but only in full screen; otherwise it does
        // nothing and is not passed to the window.
        if (isFullscreen)
            emit enterFullscreenSignal();
        break;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        // Only what they are held with counts.
        break;
    default:
        // The window decides: the same keys do the same wherever the focus is.
        emit playWidgetKeyEventSignal(keyCombination(event));
        break;
    }
}

void HWPlayWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (zoomSteps != 0) {
        hideZoomBadge();
        // The badge and the picture must agree: a hidden badge over a
        // zoomed picture would count the next step from the wrong level.
        ui->label_play->resetZoom();
    }
    const int w = width();
    const int h = height();
    ui->label_play->setGeometry(0, 0, w, h);
    m_failureLabel->setGeometry(0, 0, w, h);
    // The badge is 29 by 25 and sits 10 pixels in from the right and bottom edges: a 640 by 360
    // pane puts it at (601, 325).
    ui->widget_zoom->setGeometry(w - 39, h - 35, 29, 25);
}

void HWPlayWidget::slotPlaybackRestart()
{
    // A restart follows each seek as well as the load, so the exists check keeps the first picture
    // from being overwritten.
    if (!previewPath.isEmpty() && !QFile::exists(previewPath))
        ui->label_play->shotImage(previewPath);
    // Marks the pane as playing, which is what makes zoom available.
    startVideo();
    emit playStartSignal();
}

void HWPlayWidget::slogCommandReplay()
{
    emit commandFinishedSignal();
}

void HWPlayWidget::on_HWPlayWidget_customContextMenuRequested(QPoint pos)
{
    Q_UNUSED(pos);
    emit showCustomMenuSignal(this);
}

void HWPlayWidget::slotSetProgress(float _progres)
{
    emit updateVideoProgressSignal(_progres);
}

void HWPlayWidget::slotSetVideoRange(float _range)
{
    emit updateVideoDurationSignal(_range);
}

void HWPlayWidget::slotPlayEnd()
{
    // The lead's failure moves the window on; a side's stays to be seen.
    if (ui->label_play->failed())
        setFailureShown(true);
    // Emitted for every end the surface reports, failed or not.
    emit playEndSignal();
}

void HWPlayWidget::slotUpdateFileAttribute(int64_t filesize, int width, int height)
{
    emit sigUpdateFileAttribute(filesize, width, height);
}
