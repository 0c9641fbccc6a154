#pragma once

#include "LuEvidenceExport.h"
#include "LuRedactRegionList.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>

// Carries regions' boxes from frame to frame over one channel's video:
// from each key box forwards to the next key (or the span's end), and from
// the first key backwards to the span's start, with a visual tracker.
//
// When the tracker loses its target (it says so, the box runs off the
// picture, or its size jumps), the frames from there on are a "check" span
// covered by the last sure box, grown a little more each frame, until the
// target is found again near there (the box's last look matched) or the
// next key. Nothing inside a span is ever left without a box.
//
// Runs on the caller's thread (never the window's): each follow() decodes
// the frames it needs once forwards, and in short stretches backwards.
class LuRegionFollower
{
public:
    // OpenCV's CSRT tracker: it follows changes of size. (KCF, five times
    // faster, crashes the program on a box at the picture's edge in
    // OpenCV 4.6, where targets leave the picture: it is not offered.)
    struct Options {
        int workHeight = 720; // lines the pictures are followed at
        // A region that moves this share of its size since the last frame is lost.
        double maxJump = 1.0;
    };

    // `files`: the channel's recordings placed on the timeline; frames
    // at `frameRate` (the region list's).
    LuRegionFollower(const QVector<LuEvidenceExport::FilmChannel> &files, double frameRate);
    LuRegionFollower(const QVector<LuEvidenceExport::FilmChannel> &files, double frameRate, const Options &options);
    ~LuRegionFollower();

    void setCancelFlag(const std::atomic_bool *cancel) { m_cancel = cancel; }
    // Frames done and frames to do, now and then.
    void setProgress(std::function<void(int, int)> progress) { m_progress = std::move(progress); }

    // Follows `channel`'s regions named in `ids` (all of the channel's
    // when empty) and sets their followed boxes and check spans. False with
    // `error` when the video cannot be read, its picture is not the size
    // the list gives the channel, or on cancel (the list is unchanged then).
    bool follow(LuRedactRegionList *list, const QString &channel, const QStringList &ids, QString *error);
    bool cancelled() const { return m_cancelled; }

    // The frames a second of a video (30 when it does not say).
    static double frameRateOf(const QString &video);
    // A video's picture size (empty when it cannot be read).
    static QSize pictureSizeOf(const QString &video);

private:
    QVector<LuEvidenceExport::FilmChannel> m_files;
    double m_rate;
    Options m_options;
    const std::atomic_bool *m_cancel = nullptr;
    std::function<void(int, int)> m_progress;
    bool m_cancelled = false;
};
