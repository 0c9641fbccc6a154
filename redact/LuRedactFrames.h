#pragma once

#include "LuEvidenceExport.h"

#include <QSize>
#include <QString>
#include <QVector>

#include <opencv2/core.hpp>

#include <memory>

class LuPaneDecoder;
struct SwsContext;

// One channel's pictures by frame number (frame n at n / rate seconds on
// the timeline its files are placed on), as BGR pictures at a working
// size: followers and detectors need no more than 720 lines, and reading
// them smaller costs far less. Reading forwards decodes each picture once;
// reading backwards opens the file again at the key frame before.
class LuRedactFrames
{
public:
    LuRedactFrames(const QVector<LuEvidenceExport::FilmChannel> &files, double frameRate, int workHeight = 720);
    ~LuRedactFrames();
    LuRedactFrames(const LuRedactFrames &) = delete;
    LuRedactFrames &operator=(const LuRedactFrames &) = delete;

    bool open(QString *error);
    QSize sourceSize() const { return m_source; }
    QSize workSize() const { return m_work; }
    // Working pixels per source pixel.
    double scale() const { return m_source.height() > 0 ? double(m_work.height()) / m_source.height() : 1; }
    // Frames the files hold from frame 0 on the timeline.
    int frameCount() const { return m_frames; }

    bool read(int frame, cv::Mat *bgr, QString *error);

private:
    int fileAt(double t) const;
    bool switchTo(int file, double t, QString *error);

    QVector<LuEvidenceExport::FilmChannel> m_files;
    double m_rate;
    int m_workHeight;
    std::unique_ptr<LuPaneDecoder> m_decoder;
    int m_file = -1;
    double m_lastTime = -1;
    SwsContext *m_scale = nullptr;
    int m_scaleFormat = -1;
    QSize m_scaleFrom;
    QSize m_source;
    QSize m_work;
    int m_frames = 0;
};
