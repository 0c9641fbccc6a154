#pragma once

#include "LuEvidenceExport.h"
#include "LuRedactRegionList.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>

// Suggestions over a range of one channel: the detectors run on every
// Nth frame, finds on neighbouring frames that overlap become the key
// boxes of one region, and the follower carries each region between its
// keys and a little past its ends. The regions are added to the list as
// suggested (not applied until a person accepts them).
class LuRedactSuggester
{
public:
    struct Options {
        int every = 10; // frames between two frames the detectors look at
        bool faces = true; // the face cascade
        bool plates = true; // the plate cascade
        QString yunetModel; // a YuNet face model (.onnx); empty: none
        QString textModel; // a DB text detection model; empty: none
        int workHeight = 720;
    };
    struct Tally {
        int framesLooked = 0;
        int finds = 0;
        int regions = 0;
        QMap<QString, int> byDetector; // regions by the detector that found them
    };

    LuRedactSuggester(const QVector<LuEvidenceExport::FilmChannel> &files, double frameRate, const Options &options);

    // Loads the detectors: a model file that is not what it should be is
    // refused here with the reason.
    bool load(QString *error);
    void setCancelFlag(const std::atomic_bool *cancel) { m_cancel = cancel; }
    // Frames done and to do, the looking first, then the following.
    void setProgress(std::function<void(int, int)> progress) { m_progress = std::move(progress); }

    // Suggests regions on `channel` between frames `from` and `to` (both
    // included) into `list`. False with `error` on a read failure or cancel.
    bool suggest(LuRedactRegionList *list, const QString &channel, int from, int to, QString *error);
    const Tally &tally() const { return m_tally; }

private:
    QVector<LuEvidenceExport::FilmChannel> m_files;
    double m_rate;
    Options m_options;
    const std::atomic_bool *m_cancel = nullptr;
    std::function<void(int, int)> m_progress;
    Tally m_tally;
};
