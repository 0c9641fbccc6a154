#include "PlayLabel.h"

#include "LuLog.h"
#include "LuMpvLibrary.h"
#include "MpvNames.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QMetaType>
#include <QtDebug>

#include <mpv/client.h>

#include <cstring>
#include <vector>

namespace {
constexpr float kZoomStep = 0.5f;
constexpr float kZoomMax = 3.0f;

QByteArray numberText(float value)
{
    // General format with 6 significant digits: 0.25 stays "0.25", 60 is "60".
    return QByteArray::number(double(value), 'g', 6);
}

// Only reached once a player exists, so the library is loaded.
const LuMpvLibrary &mpvApi()
{
    return *LuMpvLibrary::instance();
}

// Runs on a libmpv thread: it must not touch the widget or the player, only
// ask the main thread to drain the queue.
void wakeUp(void *context)
{
    QMetaObject::invokeMethod(static_cast<QObject *>(context), "on_mpv_events", Qt::QueuedConnection);
}
}

PlayLabel::PlayLabel(QWidget *parent)
    : QLabel(parent)
{
    qRegisterMetaType<int64_t>("int64_t");
    setStyleSheet(QStringLiteral("background:black"));
    // The native window exists from the start, in its place among its
    // siblings, whenever libmpv comes to draw into it.
    winId();
    setFocus(Qt::OtherFocusReason);
}

// The player starts with the first file (or the first look at its state),
// not with the window: a window opened without recordings shows at once.
bool PlayLabel::ensurePlayer()
{
    if (mpv)
        return true;
    if (m_terminated)
        return false;

    const LuMpvLibrary *api = LuMpvLibrary::instance();
    mpv_handle *handle = api ? api->create() : nullptr;
    if (!handle) {
        qCWarning(lcPlayer) << "PlayLabel::ensurePlayer" << "can't create mpv instance";
        m_terminated = true;
        const QString why = api ? QStringLiteral("mpv_create failed") : QString::fromLocal8Bit(LuMpvLibrary::loadError());
        emit sigPlayerUnavailable(why);
        return false;
    }

    int64_t wid = static_cast<int64_t>(winId());
    mpvApi().setOption(handle, MpvNames::kWid, MPV_FORMAT_INT64, &wid);
    mpvApi().setOptionString(handle, MpvNames::kHwdec, MpvNames::kAuto);
    // Virtual machines and remote desktops have only a software OpenGL; the
    // GPU renderer refuses it unless told otherwise, and every other choice
    // libmpv would fall back to opens its own window instead of drawing here.
    mpvApi().setOptionString(handle, MpvNames::kGpuSoftware, MpvNames::kYes);
    mpvApi().setOptionString(handle, MpvNames::kVideoOutput, MpvNames::kEmbeddingOutputs);
    // Without a sound device a recording still plays, silently, and its end
    // is a normal end rather than an error.
    mpvApi().setOptionString(handle, MpvNames::kAudioFallbackToNull, MpvNames::kYes);
    // libmpv's window would otherwise take the mouse buttons and the wheel
    // that the pane uses for zoom, full screen and its context menu.
    mpvApi().setOptionString(handle, MpvNames::kInputCursor, MpvNames::kNo);

    mpvApi().observeProperty(handle, 0, MpvNames::kTimePos, MPV_FORMAT_DOUBLE);
    mpvApi().observeProperty(handle, 0, MpvNames::kEofReached, MPV_FORMAT_FLAG);
    mpvApi().setWakeupCallback(handle, wakeUp, this);

    if (mpvApi().initialize(handle) < 0) {
        mpvApi().terminateDestroy(handle);
        qCWarning(lcPlayer) << "PlayLabel::ensurePlayer" << "mpv failed to initialize";
        m_terminated = true;
        emit sigPlayerUnavailable(QStringLiteral("mpv_initialize failed"));
        return false;
    }
    mpv = handle;
    // What the pane asked for before the player existed.
    for (const auto &option : qAsConst(m_pendingOptions))
        mpvApi().setOptionString(mpv, option.first.constData(), option.second.constData());
    m_pendingOptions.clear();
    return true;
}

mpv_handle *PlayLabel::mpvHandle() const
{
    const_cast<PlayLabel *>(this)->ensurePlayer();
    return mpv;
}

PlayLabel::~PlayLabel()
{
    terminatePlayer();
}

void PlayLabel::terminatePlayer()
{
    m_terminated = true;
    m_pendingOptions.clear();
    if (mpv) {
        mpv_handle *handle = mpv;
        mpv = nullptr;
        mpvApi().setWakeupCallback(handle, nullptr, nullptr);
        mpvApi().terminateDestroy(handle);
    }
}

void PlayLabel::on_file_close()
{
    if (!mpv)
        return;
    qCDebug(lcPlayer) << "PlayLabel::on_file_close";
    sendCommand({MpvNames::kStop});
    m_pendingLoads = 0;
    m_position = -1.0;
    m_duration = 0.0;
    m_settled = false;
    m_failed = false;
    zoomvalue = 0.0f;
    on_file_Scale(isKeepRatio);
}

void PlayLabel::on_file_open(QString path, double startSeconds)
{
    if (!ensurePlayer())
        return;
    qCDebug(lcPlayer) << "PlayLabel::on_file_open" << path;
    const QByteArray utf8 = path.toUtf8();
    // Two files asked for in quick succession: libmpv may drop the first
    // before it starts, so only a start after the newest request's reply
    // belongs to the newest file.
    m_loadReply = m_nextReplyId++;
    m_loadAcknowledged = false;
    m_attributesPending = 0;
    m_lastEndNatural = false;
    m_lastEndError = false;
    // The start applies to every later load too: each load sets its own,
    // so that a file opened from the middle of a trip starts there and the
    // next one from its beginning.
    setOption(MpvNames::kStart, startSeconds > 0.0 ? QByteArray::number(startSeconds, 'f', 3) : QByteArray(MpvNames::kStartNone));
    sendCommand({MpvNames::kLoadFile, utf8.constData()}, m_loadReply);
    m_pendingLoads = 1;
    m_position = -1.0;
    m_duration = 0.0;
    m_frameInterval = 0.0;
    m_settled = false;
    m_failed = false;
}

void PlayLabel::on_file_contiue()
{
    qCDebug(lcPlayer) << "PlayLabel::on_file_contiue";
    setOption(MpvNames::kPause, MpvNames::kNo);
}

void PlayLabel::on_file_pause()
{
    qCDebug(lcPlayer) << "PlayLabel::on_file_pause";
    setOption(MpvNames::kPause, MpvNames::kYes);
}

void PlayLabel::on_file_Scale(bool isKeepRatio)
{
    qCDebug(lcPlayer) << "PlayLabel::on_file_Scale";
    this->isKeepRatio = isKeepRatio;
    // Ignoring the aspect stretches the picture over the whole pane; keeping
    // it shows the unzoomed picture with bars, as the pane's geometry expects.
    setOption(MpvNames::kKeepAspect, isKeepRatio ? MpvNames::kYes : MpvNames::kNo);
    if (isKeepRatio) {
        qCDebug(lcPlayer) << "keep ration = " << 0;
        setOption(MpvNames::kVideoZoom, "0");
    } else {
        qCDebug(lcPlayer) << "keep ration = " << zoomvalue;
    }
}

bool PlayLabel::on_file_zoom_in()
{
    zoomvalue += kZoomStep;
    qCDebug(lcPlayer) << "zoomvalue = " << zoomvalue;
    if (zoomvalue > kZoomMax) {
        zoomvalue = kZoomMax;
        return false;
    }
    sendZoom();
    return true;
}

bool PlayLabel::on_file_zoom_out()
{
    zoomvalue -= kZoomStep;
    qCDebug(lcPlayer) << "zoomvalue = " << zoomvalue;
    if (zoomvalue < 0.0f) {
        zoomvalue = 0.0f;
        return false;
    }
    if (zoomvalue == 0.0f)
        on_file_Scale(isKeepRatio);
    else
        sendZoom();
    return true;
}

void PlayLabel::resetZoom()
{
    zoomvalue = 0.0f;
    on_file_Scale(isKeepRatio);
}

void PlayLabel::on_file_Speed(float factor)
{
    // The channel clock trims side panes several times a second.
    const QByteArray text = numberText(factor);
    if (text == m_speedText && mpv)
        return;
    m_speedText = text;
    qCDebug(lcPlayer) << "PlayLabel::on_file_Speed" << text;
    setOption(MpvNames::kSpeed, text);
}

void PlayLabel::on_file_volume(int value)
{
    if (value == volume)
        return;
    qCDebug(lcPlayer) << "PlayLabel::on_file_volume";
    qCDebug(lcPlayer) << "set volume to " << value;
    setOption(MpvNames::kVolume, QByteArray::number(value));
    volume = value;
}

void PlayLabel::on_file_seek(int seconds)
{
    if (!mpv)
        return;
    qCDebug(lcPlayer) << "PlayLabel::on_file_seek";
    const QByteArray position = QString::number(seconds).toLatin1();
    sendCommand({MpvNames::kSeek, position.constData(), MpvNames::kSeekAbsolute});
}

void PlayLabel::seekExact(double seconds)
{
    if (!mpv)
        return;
    const QByteArray position = QByteArray::number(seconds, 'f', 6);
    // Decoding key frames only, the pane can show nothing but a key frame:
    // it goes to one directly (the one at or after the target going
    // forward) instead of decoding the one before the target on its way.
    sendCommand({MpvNames::kSeek, position.constData(),
                 m_keyFramesOnly ? MpvNames::kSeekAbsoluteKeyFrames : MpvNames::kSeekAbsoluteExact});
    m_settled = false;
}

void PlayLabel::stepFrame(bool forward)
{
    if (!mpv)
        return;
    sendCommand({forward ? MpvNames::kFrameStep : MpvNames::kFrameBackStep});
}

void PlayLabel::setHoldLastPicture(bool hold)
{
    m_holdLastPicture = hold;
    setOption(MpvNames::kKeepOpen, hold ? MpvNames::kYes : MpvNames::kNo);
}

void PlayLabel::setDecoderLoad(bool keyFramesOnly, bool noDeblocking)
{
    if (keyFramesOnly == m_keyFramesOnly && noDeblocking == m_noDeblocking)
        return;
    m_keyFramesOnly = keyFramesOnly;
    m_noDeblocking = noDeblocking;
    qCDebug(lcPlayer) << "PlayLabel::setDecoderLoad" << keyFramesOnly << noDeblocking;
    setOption(MpvNames::kSkipFrame, keyFramesOnly ? MpvNames::kSkipFrameNonKey : MpvNames::kSkipDefault);
    setOption(MpvNames::kSkipLoopFilter, noDeblocking ? MpvNames::kSkipAll : MpvNames::kSkipDefault);
    // libmpv reads its decoder options only when the decoder starts; a file
    // still to start gets them anyway. For a playing one the hardware
    // decoding option is given its other, equal spelling: a changed value
    // restarts the decoder where the file plays, while the picture stays.
    // (Choosing the video track again also restarts it, but takes the
    // picture away and leaves the pane black for a quarter second.)
    if (!mpv || m_pendingLoads != 0 || m_position < 0.0)
        return;
    m_hwdecSpelledYes = !m_hwdecSpelledYes;
    setOption(MpvNames::kHwdec, m_hwdecSpelledYes ? MpvNames::kYes : MpvNames::kAuto);
}

void PlayLabel::shotImage(QString filepath)
{
    if (!ensurePlayer()) {
        emit sigShotFinished(filepath, false, QStringLiteral("no player"));
        return;
    }
    const QByteArray utf8 = filepath.toUtf8();
    const uint64_t id = m_nextReplyId++;
    m_pendingShots.insert(id, filepath);
    sendCommand({MpvNames::kScreenshotToFile, utf8.constData()}, id);
}

void PlayLabel::on_mpv_events()
{
    while (mpv) {
        const mpv_event *event = mpvApi().waitEvent(mpv, 0);
        if (!handleEvent(*event))
            break;
    }
}

bool PlayLabel::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_NONE:
    case MPV_EVENT_SHUTDOWN:
        return false;
    case MPV_EVENT_COMMAND_REPLY: {
        qCDebug(lcPlayer, "event->event_id %d", event.event_id);
        if (event.reply_userdata != 0 && event.reply_userdata == m_loadReply) {
            m_loadAcknowledged = true;
            if (event.error < 0) {
                // Refused outright: no start will come; it failed to play.
                qCWarning(lcPlayer) << "PlayLabel::on_file_open" << "refused:" << mpvApi().errorString(event.error);
                m_pendingLoads = 0;
                m_failed = m_lastEndError = m_lastEndNatural = true;
                emit sigPlayFinish();
            }
        }
        const QString shot = m_pendingShots.take(event.reply_userdata);
        if (!shot.isEmpty()) {
            // libmpv may report success for a picture it could not write.
            const bool written = event.error >= 0 && QFileInfo(shot).size() > 0;
            const QString error = event.error < 0 ? QString::fromUtf8(mpvApi().errorString(event.error))
                                                  : written ? QString() : QStringLiteral("nothing written");
            if (!written)
                qCWarning(lcPlayer) << "PlayLabel::shotImage" << "picture not written:" << shot << error;
            emit sigShotFinished(shot, written, error);
        }
        emit sigCommandReplay();
        break;
    }
    case MPV_EVENT_START_FILE: {
        qCDebug(lcPlayer, "event->event_id %d", event.event_id);
        const auto *start = static_cast<const mpv_event_start_file *>(event.data);
        if (m_loadAcknowledged)
            m_pendingLoads = 0;
        m_currentEntry = start ? start->playlist_entry_id : -1;
        break;
    }
    case MPV_EVENT_END_FILE: {
        qCDebug(lcPlayer, "event->event_id %d", event.event_id);
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        m_lastEndError = end && end->reason == MPV_END_FILE_REASON_ERROR;
        if (m_pendingLoads == 0) {
            m_failed = m_lastEndError;
            m_settled = false;
        }
        m_lastEndNatural = end && (end->reason == MPV_END_FILE_REASON_EOF || m_lastEndError)
                           && m_pendingLoads == 0 && end->playlist_entry_id == m_currentEntry;
        if (m_lastEndError)
            qCWarning(lcPlayer) << "PlayLabel::on_mpv_events" << "playback failed:" << mpvApi().errorString(end->error);
        emit sigPlayFinish();
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        requestFileAttributes();
        break;
    case MPV_EVENT_GET_PROPERTY_REPLY:
        takeFileAttribute(event);
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        qCDebug(lcPlayer, "event->event_id %d", event.event_id);
        if (m_pendingLoads == 0)
            m_settled = true;
        emit sigPlaybackRestart();
        break;
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        // Without a loaded file the position comes without a value; while a
        // newer file is on its way, a position still belongs to the old one.
        if (property && m_pendingLoads == 0 && m_holdLastPicture && std::strcmp(property->name, MpvNames::kEofReached) == 0
            && property->format == MPV_FORMAT_FLAG && property->data && *static_cast<const int *>(property->data)) {
            // Held on its last picture: the file's own end, reported as such.
            m_lastEndNatural = true;
            m_lastEndError = false;
            emit sigPlayFinish();
            break;
        }
        if (property && m_pendingLoads == 0 && std::strcmp(property->name, MpvNames::kTimePos) == 0
            && property->format == MPV_FORMAT_DOUBLE && property->data) {
            m_position = *static_cast<const double *>(property->data);
            emit sigProgressChange(float(m_position));
        }
        break;
    }
    default:
        qCDebug(lcPlayer, "event->event_id %d", event.event_id);
        break;
    }
    return true;
}

namespace {
// The questions asked about a loaded file, in reply-id order.
struct Attribute {
    const char *name;
    mpv_format format;
};
const Attribute kAttributes[] = {{MpvNames::kFileSize, MPV_FORMAT_INT64},
                                 {MpvNames::kWidth, MPV_FORMAT_INT64},
                                 {MpvNames::kHeight, MPV_FORMAT_INT64},
                                 {MpvNames::kDuration, MPV_FORMAT_DOUBLE},
                                 {MpvNames::kContainerFps, MPV_FORMAT_DOUBLE}};
constexpr int kAttributeCount = int(sizeof kAttributes / sizeof kAttributes[0]);
}

void PlayLabel::requestFileAttributes()
{
    // Whatever libmpv cannot tell (the size of a stream, the picture of a
    // file without video) stays 0. Asked without waiting: the core may be
    // busy, and the window's thread must not wait for it.
    m_attributesReply = m_nextReplyId;
    m_nextReplyId += kAttributeCount;
    m_attributesPending = kAttributeCount;
    m_attrFileSize = m_attrWidth = m_attrHeight = 0;
    m_attrDuration = m_attrFps = 0.0;
    for (int i = 0; i < kAttributeCount; ++i)
        mpvApi().getPropertyAsync(mpv, m_attributesReply + uint64_t(i), kAttributes[i].name, kAttributes[i].format);
}

void PlayLabel::takeFileAttribute(const mpv_event &event)
{
    // Answers about a file loaded before the last one are left.
    if (m_attributesPending <= 0 || event.reply_userdata < m_attributesReply
        || event.reply_userdata >= m_attributesReply + uint64_t(kAttributeCount))
        return;
    const auto *property = static_cast<const mpv_event_property *>(event.data);
    if (event.error >= 0 && property && property->data) {
        const int index = int(event.reply_userdata - m_attributesReply);
        if (property->format == MPV_FORMAT_INT64) {
            const int64_t value = *static_cast<const int64_t *>(property->data);
            (index == 0 ? m_attrFileSize : index == 1 ? m_attrWidth : m_attrHeight) = value;
        } else if (property->format == MPV_FORMAT_DOUBLE) {
            const double value = *static_cast<const double *>(property->data);
            (index == 3 ? m_attrDuration : m_attrFps) = value;
        }
    }
    if (--m_attributesPending == 0)
        applyFileAttributes();
}

void PlayLabel::applyFileAttributes()
{
    m_frameInterval = m_attrFps > 0.0 ? 1.0 / m_attrFps : 0.0;
    m_duration = m_attrDuration > 0.0 ? m_attrDuration : 0.0;
    emit sigUpdateFileAttribute(m_attrFileSize, int(m_attrWidth), int(m_attrHeight));
    qCDebug(lcPlayer) << "duration is " << m_attrDuration << "filesize is " << m_attrFileSize << "width = " << m_attrWidth
                      << "height = " << m_attrHeight;
    emit sigSetVideoRange(float(m_attrDuration));
}

void PlayLabel::sendCommand(std::initializer_list<const char *> arguments, uint64_t replyId)
{
    if (!mpv)
        return;
    std::vector<const char *> argv(arguments);
    argv.push_back(nullptr);
    mpvApi().commandAsync(mpv, replyId, argv.data());
}

void PlayLabel::setOption(const char *name, const QByteArray &value)
{
    if (mpv) {
        // Queued behind the commands sent before it, never waited for:
        // libmpv's core may be busy loading or decoding, and the window's
        // thread must not wait for it.
        const char *text = value.constData();
        mpvApi().setPropertyAsync(mpv, 0, name, MPV_FORMAT_STRING, &text);
        return;
    }
    if (m_terminated)
        return;
    for (auto &option : m_pendingOptions) {
        if (option.first == name) {
            option.second = value;
            return;
        }
    }
    m_pendingOptions.append({QByteArray(name), value});
}

void PlayLabel::sendZoom()
{
    setOption(MpvNames::kVideoZoom, numberText(zoomvalue));
}
