/*
 * Classifies one recording, moving from cheap checks to costly ones: the file must exist, open as
 * a plain file, then open in FFmpeg's demuxer and pass its stream probe. Each failing step sets a
 * status and a one-line error and returns at once, closing the demuxer where one was opened. For a
 * readable file it reports the size and codec of the first real video stream, whether there is any
 * sound, the duration, and the creation tag.
 */
#include "LuMediaProbe.h"

#include "LuAvError.h"
#include "LuExportLog.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

LuMediaProbe::Info LuMediaProbe::probe(const QString &path)
{
    LuAvError::routeLog();
    Info info;
    const QFileInfo file(path);
    if (!file.exists()) {
        info.status = Missing;
        info.error = QStringLiteral("%1: no such file").arg(path);
        return info;
    }
    QFile check(path);
    // Opening through Qt first gives permission and I/O errors their own status before the demuxer
    // runs.
    if (!file.isFile() || !check.open(QIODevice::ReadOnly)) {
        info.status = Unreadable;
        info.error = QStringLiteral("%1: cannot be read (%2)").arg(path, check.errorString());
        return info;
    }
    check.close();

    AVFormatContext *input = nullptr;
    int ret = avformat_open_input(&input, QFile::encodeName(path).constData(), nullptr, nullptr);
    if (ret >= 0)
        ret = avformat_find_stream_info(input, nullptr);
    if (ret < 0) {
        info.status = Damaged;
        info.error = QStringLiteral("%1: damaged or not a video (%2)").arg(path, LuAvError::text(ret));
        avformat_close_input(&input);
        return info;
    }
    const AVOutputFormat *mp4 = av_guess_format("mp4", nullptr, nullptr);
    bool hasVideo = false;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters *par = input->streams[i]->codecpar;
        // Cover art is a video stream marked as an attached picture; it is skipped, so it neither
        // counts as the video nor affects the MP4 check.
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && !(input->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            if (!hasVideo) {
                info.width = par->width;
                info.height = par->height;
                info.videoCodec = QString::fromLatin1(avcodec_get_name(par->codec_id));
            }
            hasVideo = true;
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
            info.hasAudio = true;
        } else {
            // Streams that are neither video nor audio, such as data or subtitles, stay out of the
            // MP4 check.
            continue;
        }
        // avformat_query_codec returns 1 only for a codec MP4 is known to hold, so both 0 and a
        // negative "unknown" clear fitsMp4.
        if (avformat_query_codec(mp4, par->codec_id, FF_COMPLIANCE_NORMAL) != 1)
            info.fitsMp4 = false;
    }
    if (!hasVideo) {
        info.status = Damaged;
        info.error = QStringLiteral("%1: holds no video stream").arg(path);
        avformat_close_input(&input);
        return info;
    }
    if (input->duration != AV_NOPTS_VALUE)
        info.duration = input->duration / double(AV_TIME_BASE);
    if (const AVDictionaryEntry *e = av_dict_get(input->metadata, "creation_time", nullptr, 0))
        info.creationTime = QString::fromUtf8(e->value);
    info.status = Readable;
    avformat_close_input(&input);
    qCDebug(lcExport) << "LuMediaProbe::probe" << path << info.duration << info.width << info.height
                      << info.videoCodec << info.hasAudio << info.fitsMp4;
    return info;
}
