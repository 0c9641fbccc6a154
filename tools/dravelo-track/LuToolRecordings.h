#pragma once

#include "LuEvidenceExport.h"
#include "LuGPSModel.h"
#include "LuToolArguments.h"

#include <QDateTime>
#include <QJsonValue>
#include <QStringList>
#include <QVector>

// The videos a command is given, as the player sees them: channels told by
// their names, each channel's files in time order, placed on one timeline
// whose 0 is the earliest file's start. Shared by export and share, so that
// the same --from and --to mean the same pictures in both.
class LuToolRecordings
{
public:
    explicit LuToolRecordings(const QStringList &videos);

    // Front, rear, interior, then files of no channel ("video").
    const QVector<LuEvidenceExport::Channel> &channels() const { return m_channels; }
    int recordings() const { return m_recordings; }
    // The recorder's clock at the timeline's 0: the earliest stamp of the
    // channels' first files; invalid without stamps.
    QDateTime earliestStamp() const;
    // Seconds from the earliest file's start to each channel's first file,
    // by the stamps in the names; null without stamps.
    QJsonValue channelOffsets() const;
    // Where each file of `channel` starts on the timeline, as the export
    // places it: by its name's stamp, or right after the file before it.
    QVector<double> fileStarts(const LuEvidenceExport::Channel &channel) const;
    static double duration(const QString &video);
    // The track of one video, a sample a second from its first picture
    // (a second without a fix, or with a position no fix can have, as a
    // sample without one); empty without a track. The one place the tool's
    // commands read a whole track for a range.
    static QVector<LuGPSModel> samplesOf(const QString &video);
    // What is wrong with a command line of videos, a range and an output
    // (`output` names it: "the folder to export into: -o FOLDER"); empty
    // when nothing is.
    static QString rangeUsage(const QString &command, const LuToolArguments &args, double from, double to,
                              const QString &output);

private:
    QVector<LuEvidenceExport::Channel> m_channels;
    int m_recordings = 0;
};
