#pragma once

#include "LuEvidenceExport.h"
#include "LuPictureFilter.h"
#include "LuRouteBackground.h"
#include "LuShareLayout.h"
#include "LuShareTrack.h"

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

// The video to send: a range of one channel (or of several in an
// arrangement) decoded, its values drawn on each picture, and encoded again
// as one H.264 MP4 that any phone plays: yuv420p, the source's frame rate,
// the index at the front, the lead channel's sound copied unless muted.
//
// Written under a hidden temporary name beside the output and renamed only
// when complete; a failure or a cancel removes it. Its drawing needs a
// QGuiApplication (the offscreen platform will do).
class LuShareEncoder
{
public:
    enum Arrangement {
        Single, // the first channel alone
        Insets, // the first channel large, the others small in its upper right
        SideBySide, // all of them in a row
    };
    struct File {
        QString path;
        double start = 0; // seconds on the timeline of its first picture
    };
    struct Channel {
        QString name;
        QVector<File> files; // in time order
    };
    struct Request {
        QVector<Channel> channels; // the first leads: its sound, its size
        Arrangement arrangement = Single;
        double from = 0;
        double to = 0;
        int height = 1080; // lines of the output; 0: the lead channel's own
        bool mute = false;
        QString output;
        // Applied to each channel's picture before the overlay (regions hidden).
        std::shared_ptr<const LuPictureFilter> filter;
        // What the route map is drawn on; none: setRouteBackground's, else a plain ground.
        std::shared_ptr<const LuRouteBackground> routeBackground;
    };
    // Where the time went, seconds over all pictures: the decoders', the
    // scaling into place, the overlay (these three on the composing
    // thread), the encoder's and the sound's, and the encoder's waiting for
    // a picture.
    struct Timing {
        double decode = 0;
        double place = 0;
        double overlay = 0;
        double encode = 0;
        double waiting = 0;
    };
    struct Result {
        bool ok = false;
        bool cancelled = false;
        QString message;
        int frames = 0;
        int width = 0;
        int height = 0;
        double frameRate = 0;
        bool audio = false;
        Timing timing;
    };

    // What the overlay shows; without a layout (or with an empty one) the
    // pictures go out as they are.
    void setOverlay(const LuShareTrack &track, const LuShareLayout &layout, bool miles);
    void setRouteBackground(std::shared_ptr<const LuRouteBackground> background) { m_background = std::move(background); }
    void setCancelFlag(const std::atomic_bool *cancel) { m_cancel = cancel; }
    // Called after each second of video with the frames written and the
    // frames to write.
    void setProgress(std::function<void(int, int)> progress) { m_progress = std::move(progress); }

    Result encode(const Request &request);
    // The range's first picture as encode() makes it, overlay and all.
    QImage still(const Request &request, QString *error);

    // The evidence export's maker of the video to send, from its cut
    // channels, `lead` (a channel's name) first; `shape` gives the range
    // and the choices, the track lies on the export's time line.
    static LuEvidenceExport::FilmMaker forExport(const LuShareTrack &track, const LuShareLayout &layout, bool miles,
                                                 const Request &shape, const QString &lead = QStringLiteral("front"));
    // What the manifest says of it.
    static QJsonObject details(const Request &request, const LuShareLayout &layout, const QString &layoutName);

private:
    LuShareTrack m_track;
    LuShareLayout m_layout;
    bool m_miles = false;
    std::shared_ptr<const LuRouteBackground> m_background;
    const std::atomic_bool *m_cancel = nullptr;
    std::function<void(int, int)> m_progress;
};
