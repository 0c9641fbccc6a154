/*
 * Serves one channel's pictures as BGR images of a reduced working size; the pictures are spread
 * over one or more files placed at start times on a timeline. open must run first: it probes every
 * file for the overall end, takes the picture size from the first file, and opens that file. read
 * then maps a frame number to a time and picks the file holding it. It reopens and seeks only when
 * the file changes or time goes backwards. One scaler is kept and is rebuilt only when the decoded
 * picture's size or format changes.
 */
#include "LuRedactFrames.h"

#include "LuPaneDecoder.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cmath>

// A rate of zero or less falls back to 30 frames a second.
LuRedactFrames::LuRedactFrames(const QVector<LuEvidenceExport::FilmChannel> &files, double frameRate, int workHeight)
    : m_files(files)
    , m_rate(frameRate > 0 ? frameRate : 30)
    , m_workHeight(workHeight)
{
}

LuRedactFrames::~LuRedactFrames()
{
    sws_freeContext(m_scale);
}

bool LuRedactFrames::open(QString *error)
{
    if (m_files.isEmpty()) {
        *error = QStringLiteral("no video for the channel");
        return false;
    }
    double end = 0;
    for (int f = 0; f < m_files.size(); ++f) {
        LuPaneDecoder probe;
        if (!probe.open(m_files[f].path, error))
            return false;
        if (f == 0)
            m_source = QSize(probe.width(), probe.height());
        end = std::max(end, m_files[f].start + probe.duration());
    }
    if (m_source.isEmpty()) {
        *error = QStringLiteral("%1: no picture size").arg(m_files.first().path);
        return false;
    }
    // Example: a 1920x1080 source with work height 720 gives 1280x720, and a 640x480 source keeps
    // 480 lines, as the work height never exceeds the source's. A work height of 0 or less keeps
    // the source size.
    const int height = m_workHeight > 0 ? std::min(m_workHeight, m_source.height()) : m_source.height();
    m_work = QSize(std::max(2, int(std::lround(double(m_source.width()) * height / m_source.height()))), height);
    // The 1e-6 keeps an end of 10 s at 30 fps at 300 frames when the product comes out a hair
    // under 300.
    m_frames = int(std::floor(end * m_rate + 1e-6));
    return switchTo(0, m_files.first().start, error);
}

int LuRedactFrames::fileAt(double t) const
{
    // Takes the highest-indexed file starting at or before t. Before every start, it falls back to
    // the first file.
    int file = 0;
    for (int i = 0; i < m_files.size(); ++i)
        if (m_files[i].start <= t + 1e-6)
            file = i;
    return file;
}

bool LuRedactFrames::switchTo(int file, double t, QString *error)
{
    m_decoder.reset(new LuPaneDecoder);
    m_file = file;
    // Forgets the last time, so the next read is not taken as a step backwards.
    m_lastTime = -1;
    if (!m_decoder->open(m_files[file].path, error))
        return false;
    const double local = t - m_files[file].start;
    // Within half a second of the file's start there is no seek, and decoding runs from the
    // beginning.
    return local <= 0.5 || m_decoder->seek(local, error);
}

bool LuRedactFrames::read(int frame, cv::Mat *bgr, QString *error)
{
    const double t = frame / m_rate;
    const int file = fileAt(t);
    // Backwards: the decoder only goes forwards from a key frame.
    if ((file != m_file || t < m_lastTime - 1e-9) && !switchTo(file, t, error))
        return false;
    m_lastTime = t;
    QString failure;
    const AVFrame *picture = m_decoder->pictureAt(t - m_files[m_file].start, &failure);
    if (!picture) {
        *error = failure.isEmpty() ? QStringLiteral("%1: holds no picture at %2 s").arg(m_files[m_file].path).arg(t) : failure;
        return false;
    }
    const QSize from(picture->width, picture->height);
    // The scaler is rebuilt only on a change of input size or pixel format. Its output is always
    // the work size in BGR24.
    if (!m_scale || from != m_scaleFrom || picture->format != m_scaleFormat) {
        sws_freeContext(m_scale);
        m_scaleFrom = from;
        m_scaleFormat = picture->format;
        m_scale = sws_getContext(from.width(), from.height(), AVPixelFormat(picture->format), m_work.width(),
                                 m_work.height(), AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_scale) {
            *error = QStringLiteral("a picture of %1x%2 cannot be scaled").arg(from.width()).arg(from.height());
            return false;
        }
    }
    // create reuses bgr's buffer when it already has this size and type.
    bgr->create(m_work.height(), m_work.width(), CV_8UC3);
    uint8_t *target[1] = {bgr->data};
    const int stride[1] = {int(bgr->step[0])};
    sws_scale(m_scale, picture->data, picture->linesize, 0, picture->height, target, stride);
    return true;
}
