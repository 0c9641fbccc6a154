#pragma once

#include "LuStreamCutter.h"

#include <QByteArray>
#include <QMap>
#include <QString>

extern "C" {
#include <libavutil/rational.h>
}

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct AVFormatContext;
struct AVPacket;

// One output of LuStreamCutter while it is written: the recordings opened
// one after the other, each segment's packets held back until its start is
// known, then written with timestamps that continue the segment before.
class LuCutSession
{
public:
    struct Failure {
        LuStreamCutter::Status status = LuStreamCutter::Ok;
        QString message;
    };
    // One opened recording and the streams of it that are copied.
    struct Input {
        AVFormatContext *context = nullptr;
        std::vector<int> streams; // input stream index of output stream i
        std::vector<int> outputOf; // output stream index of input stream j, or -1
        int video = -1; // the input index of the first video stream
        ~Input();
    };

    LuCutSession(const QString &outputPath, const std::atomic_bool *cancel, const std::function<void(double)> &progress);
    ~LuCutSession();

    Failure open(Input &in, const QString &path);
    Failure startOutput(const Input &in, const QString &container, const QMap<QString, QString> &metadata);
    Failure checkJoinable(const Input &in, const QString &path) const;
    Failure copy(Input &in, const LuStreamCutter::Segment &segment, LuStreamCutter::Range *used);
    Failure finish();
    bool wroteVideo() const { return m_videoPackets > 0; }
    double duration() const;
    // Closes and removes the output.
    void discard();

private:
    struct PacketFree {
        void operator()(AVPacket *p) const;
    };
    using Packet = std::unique_ptr<AVPacket, PacketFree>;
    // Per output stream: where the timeline of the previous segments ended.
    struct Track {
        AVRational inBase = {0, 1};
        int64_t shift = 0; // subtracted from a rescaled input timestamp
        int64_t lastDts = INT64_MIN; // none yet
        int64_t dtsEnd = 0; // the last dts plus its duration, output time base
        int64_t ptsStart = INT64_MAX; // the smallest pts written
        int64_t ptsEnd = 0; // the largest pts plus its duration of a frame shown
        int64_t frameDuration = 0; // for packets that come without one
        QByteArray extradata; // the first file's, before any filter of the muxer
    };

    Failure commit(Input &in, std::vector<Packet> &buffer, int64_t keyDts);
    // `shown` false: a frame past the out point kept because others refer to it.
    Failure write(const Input &in, AVPacket *packet, bool shown = true);
    // Ends the clip before the first picture missing among those shown of
    // a damaged recording; `lastVideoEndUs` gets where, in its time.
    void endBeforeHole(int64_t *lastVideoEndUs);
    bool cancelled() const { return m_cancel && m_cancel->load(); }

    QString m_path;
    const std::atomic_bool *m_cancel;
    const std::function<void(double)> &m_progress;
    AVFormatContext *m_output = nullptr;
    std::vector<Track> m_tracks;
    int m_videoOut = -1;
    qint64 m_videoPackets = 0;
    bool m_hiddenTail = false; // frames written past the out point
    std::vector<int64_t> m_segmentPts; // of the pictures shown of this recording, output time
    double m_reported = -1;
};
