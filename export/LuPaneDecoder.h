#pragma once

#include <QString>

extern "C" {
#include <libavutil/rational.h>
}

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

// Decodes one channel's video for the side-by-side film and hands out the
// picture shown at a given time: the latest one due by then. Before its
// first picture a channel holds that picture; after its last, the last.
class LuPaneDecoder
{
public:
    LuPaneDecoder() = default;
    ~LuPaneDecoder();
    LuPaneDecoder(const LuPaneDecoder &) = delete;
    LuPaneDecoder &operator=(const LuPaneDecoder &) = delete;

    // Decoding threads: 0, as many as FFmpeg chooses for the machine (one
    // more than its cores, each holding pictures of its own).
    void setThreads(int threads) { m_threads = threads; }
    bool open(const QString &path, QString *error);
    int width() const;
    int height() const;
    double duration() const { return m_duration; }
    // The pictures' rate as the file gives it ({0, 1} when it does not).
    AVRational frameRate() const;
    // Goes to the key frame at or before `seconds`, so that the next
    // pictureAt() from there on decodes only what lies between.
    bool seek(double seconds, QString *error);

    // The picture for `seconds` after the file's first picture; null only
    // when the file holds none. False with `error` on a decoding failure.
    const AVFrame *pictureAt(double seconds, QString *error);

private:
    bool decodeNext(QString *error);
    double timeOf(const AVFrame *frame) const;

    QString m_path;
    AVFormatContext *m_format = nullptr;
    AVCodecContext *m_decoder = nullptr;
    AVPacket *m_packet = nullptr;
    AVFrame *m_current = nullptr;
    AVFrame *m_next = nullptr;
    bool m_hasCurrent = false;
    bool m_hasNext = false;
    bool m_draining = false;
    bool m_ended = false;
    int m_stream = -1;
    int m_threads = 0;
    double m_start = 0; // seconds of the first picture's timestamp
    double m_duration = 0;
};
