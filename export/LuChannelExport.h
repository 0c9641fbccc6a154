#pragma once

#include "LuExportPlan.h"
#include "LuSha256.h"
#include "LuStreamCutter.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class LuExportJournal;

// One channel of an evidence export: its recordings as read, the pieces of
// them the range covers, and the parts they are cut into without
// re-encoding. A damaged recording is left out and starts a new part, as
// does one that cannot be joined to the one before (another stream
// format); the parts are named front.mp4 when there is one, front-1.mp4,
// front-2.mp4 when there are more.
class LuChannelExport
{
public:
    explicit LuChannelExport(const QString &name = QString());

    QString name() const { return m_name; }
    // Reads each recording's length and format; false (the failure in the
    // journal) when one is gone or cannot be read at all.
    bool probe(const QStringList &files, LuExportJournal &journal);
    const QVector<LuExportPlan::File> &files() const { return m_files; }

    // The pieces of [from, to) of the timeline, given where each recording
    // starts on it.
    void plan(const QVector<double> &starts, double from, double to);
    bool anyReadable() const;
    qint64 originalBytes() const; // of the recordings the range touches
    qint64 estimate() const { return m_estimate; } // bytes the cut is expected to write
    QStringList originals() const; // the paths of those recordings, in order

    // Cuts, publishes and records every part; the reasons for the
    // recordings skipped as damaged go to `damaged`.
    bool cut(LuExportJournal &journal, const QString &comment, QStringList &damaged);
    // The final path of the first part, and where its first picture lies on
    // the timeline; empty when nothing was cut.
    QString firstPart() const { return m_firstPart; }
    double firstPartStart() const { return m_firstPartStart; }

    // Lists the recordings in the manifest with their digests, taken from
    // `hashes` at `next` on, in the order of originals().
    bool recordOriginals(const QVector<LuSha256::Result> &hashes, int &next, bool includeVideo,
                         LuExportJournal &journal) const;

private:
    bool writePart(LuExportJournal &journal, const QString &comment, const QVector<int> &pieces, int part,
                   QVector<int> *rest, QStringList &damaged);
    void findFirstPart(const QString &destination, const QString &suffix);

    QString m_name;
    QVector<LuExportPlan::File> m_files;
    QVector<qint64> m_sizes;
    QVector<QString> m_notes; // why a file was not exported
    QVector<LuExportPlan::Piece> m_pieces;
    QHash<int, LuStreamCutter::Range> m_used; // by file index
    QString m_container = QStringLiteral("mp4");
    qint64 m_estimate = 0;
    QVector<double> m_starts; // of the files on the timeline
    QStringList m_parts; // temporary paths of the parts written
    QString m_firstPart;
    double m_firstPartStart = 0;
};
