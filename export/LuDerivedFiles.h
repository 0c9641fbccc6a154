#pragma once

#include "LuEvidenceExport.h"

#include <QJsonObject>
#include <QString>
#include <QVector>

class LuExportJournal;

// The files an evidence export makes from its cut channels, which are not
// evidence themselves: the side-by-side film, the video to send, and the
// regions hidden in that video. Each is published and listed in the
// manifest with its digest like the evidence, so that a check covers it,
// and marked as derived with how it was made.
class LuDerivedFiles
{
public:
    LuDerivedFiles(const LuEvidenceExport::Request &request, LuExportJournal &journal);

    // Makes whichever films the request asks for, of `channels` (each
    // channel's first part), sharing `weight` bytes of the progress.
    bool make(const QVector<LuEvidenceExport::FilmChannel> &channels, qint64 weight);

private:
    bool makeFilm(const QVector<LuEvidenceExport::FilmChannel> &channels, const LuEvidenceExport::FilmMaker &maker,
                  qint64 weight, const QString &name, const QString &kind, const QJsonObject &derived);
    bool writeShareRegions();

    const LuEvidenceExport::Request &m_request;
    LuExportJournal &m_journal;
};
