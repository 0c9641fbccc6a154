#pragma once

#include "LuEvidenceExport.h"
#include "LuTrackPoint.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <optional>

// One H.264 film of all channels side by side, with a line of text under
// them (local and UTC time, speed, position), for whoever has no player of
// several files at hand. The channels are decoded, scaled to one height and
// encoded again: unlike the cut channels this film is a convenience, not
// the evidence, and the manifest says which files are which.
//
// The encoder is libx264 when FFmpeg has it, else FFmpeg's best H.264
// encoder. The caption is drawn with QPainter, which needs a
// QGuiApplication (the offscreen platform will do).
class LuSideBySideEncoder
{
public:
    struct Input {
        QString path;
        // Seconds of the film at which this file's first picture is shown;
        // before it the channel holds that picture.
        double offset = 0;
    };
    struct Result {
        bool ok = false;
        bool cancelled = false;
        QString message;
        int frames = 0;
        int width = 0;
        int height = 0;
    };

    // Height of each channel's picture in the film; 0 (the default): the
    // first channel's own. Widths follow each channel's aspect.
    void setPaneHeight(int height) { m_paneHeight = height; }
    void setFrameRate(int fps) { m_fps = fps; }
    // The caption at each time of the film (seconds from its start).
    void setCaption(std::function<QString(double)> caption) { m_caption = std::move(caption); }
    void setCancelFlag(const std::atomic_bool *cancel) { m_cancel = cancel; }
    // Called now and then with the seconds of film written.
    void setProgress(std::function<void(double)> progress) { m_progress = std::move(progress); }

    // Writes `output` (MP4), `seconds` long (< 0: until the last channel
    // ends). An incomplete output is removed.
    Result encode(const QVector<Input> &inputs, const QString &output, double seconds = -1);

    // The name of the H.264 encoder used.
    static QString encoderName();
    // A caption from a track: "2024-03-01 09:15:05 (UTC+1)  08:15:05 UTC
    // 52 km/h  48.137571 N 11.575960 E" for the point at or before each time,
    // where `utcAtZero` is the UTC time at the film's start. The local time
    // is the recorder's (its zone, `utcOffset` seconds east of UTC), never
    // the desktop's; without a zone only UTC is shown.
    static std::function<QString(double)> trackCaption(const QVector<LuTrackPoint> &points, const QDateTime &utcAtZero,
                                                       std::optional<int> utcOffset = std::nullopt);
    // The evidence export's film maker: channels at their offsets, panes of
    // at most `paneHeight` lines, the caption from the track whose UTC time
    // at the timeline's 0 is `trackStartUtc` (none when invalid). Its
    // progress is the share of the film's length written.
    static LuEvidenceExport::FilmMaker forExport(const QVector<LuTrackPoint> &track, const QDateTime &trackStartUtc,
                                                 std::optional<int> utcOffset = std::nullopt, int paneHeight = 540);

private:
    int m_paneHeight = 0;
    int m_fps = 30;
    std::function<QString(double)> m_caption;
    const std::atomic_bool *m_cancel = nullptr;
    std::function<void(double)> m_progress;
};
