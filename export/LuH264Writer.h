#pragma once

#include <QString>

extern "C" {
#include <libavutil/rational.h>
}

struct AVCodecContext;
struct AVCodecParameters;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

// An MP4 being written with H.264 pictures (and, when asked, a copy of a
// recording's sound): the one encoding path of the films the export and
// the shared video make. The file is removed unless finish() succeeded, so
// that a failure or a cancel never leaves something that looks complete.
//
// libx264 when FFmpeg has it, else FFmpeg's best H.264 encoder, at the
// "veryfast" preset and constant quality 23, on the encoder's own threads
// (libx264: one and a half per core).
class LuH264Writer
{
public:
    struct Options {
        int width = 0;
        int height = 0;
        AVRational frameRate{30, 1};
        // A key frame at least this often, so that a player steps to any
        // second at once; 0: where the encoder chooses (libx264: at scene
        // changes, at least every 250 pictures), the smaller file.
        double keyFrameSeconds = 1;
        // libx264's look-ahead run in the thread that hands it pictures,
        // instead of on a thread of its own behind a queue of pictures: the
        // same stream comes out, some 30 MB less at 1080p. For a caller that
        // makes its pictures on another thread.
        bool lookaheadInCaller = false;
        // The index at the front ("faststart"), so that a phone plays the
        // file while it still downloads; costs one more pass over the file.
        bool fastStart = false;
        // The sound's parameters when the sound is to be copied; null: none.
        const AVCodecParameters *audio = nullptr;
        AVRational audioTimeBase{1, 48000};
    };

    explicit LuH264Writer(const QString &path);
    ~LuH264Writer();
    LuH264Writer(const LuH264Writer &) = delete;
    LuH264Writer &operator=(const LuH264Writer &) = delete;

    // Empty on success, else why the file cannot be made.
    QString open(const Options &options);
    // Encodes one picture (its pts counts frames), or drains the encoder
    // when `frame` is null. Empty on success.
    QString write(const AVFrame *frame);
    // One packet of sound, its times in the time base given to open().
    QString writeAudio(AVPacket *packet);
    QString finish();

    static QString encoderName();
    // A blank picture of the encoder's format (yuv420p); null when out of
    // memory. Freed with av_frame_free().
    static AVFrame *newPicture(int width, int height);

private:
    QString failure(int code) const;

    QString m_path;
    AVFormatContext *m_output = nullptr;
    AVCodecContext *m_encoder = nullptr;
    AVStream *m_stream = nullptr;
    AVStream *m_audio = nullptr;
    AVRational m_audioTimeBase{1, 48000};
    AVPacket *m_packet = nullptr;
    bool m_fastStart = false;
    bool m_finished = false;
};
