#pragma once

#include "LuEvidenceExport.h"

#include <QString>
#include <QVector>

class LuTripIndex;

// The marks set on a trip's position bar as an export request: the channels
// of the recordings the range covers (each channel's files in order), and
// the range on the export's own time line. The trip's time line closes the
// short pauses between recordings; the export's keeps a pause longer than
// its join tolerance: a mark is carried over by its recording and its
// place in that recording's lead file, never by plain seconds, and the
// files are measured as the export measures them.
class LuTripExportRange
{
public:
    struct Plan {
        QVector<LuEvidenceExport::Channel> channels;
        double from = 0; // on the export's time line
        double to = 0;
        int firstRecording = -1;
        int lastRecording = -1;
        QString error; // empty when the plan holds
    };

    static Plan plan(const LuTripIndex &index, int trip, double inSecond, double outSecond);
};
