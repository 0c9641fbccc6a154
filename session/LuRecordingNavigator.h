#pragma once

#include <QList>
#include <QString>

#include <array>

class LuFileInfoModel;
class LuTripIndex;

// Which files of the recording list play together, and which recording
// comes before or after the one playing. Stepping from one recording to
// another keeps the channel the user chose in the large pane: from a rear
// file to the rear file of the next moment, wherever that file sorts.
class LuRecordingNavigator
{
public:
    // Lead, second and third file (null where there is none).
    using Playing = std::array<LuFileInfoModel *, 3>;

    // The lead file and the channel files that play beside it: a front file
    // with rear and interior, a rear file with front and interior, an
    // interior file with rear and front.
    static Playing chooseChannels(LuFileInfoModel *lead);

    // True when previous/next have nowhere to go: nothing plays, or the list
    // holds only the recording that plays.
    static bool nothingElseToPlay(const QList<LuFileInfoModel *> &list, LuFileInfoModel *lead);

    // The file of `moment` (any of its channel files) in `channel`, else
    // the moment's first file.
    static LuFileInfoModel *inChannel(LuFileInfoModel *moment, int channel);

    // The moment `step` (+1 or -1) from the lead's, in the order the list
    // shows them: trip after trip, each trip's recordings in time. Its file
    // of `channel` (LuRecordingName::Channel), else its lead file. Past
    // either end of the list it wraps around when `wrap`, else is empty;
    // empty too when the lead is in no trip, or its moment is the only one.
    static QString stepInTrips(const LuTripIndex &index, const QString &leadPath, int channel, int step, bool wrap);

    // The same over the list's order alone (sorted, the channel files of one
    // recording next to each other), for files the trips do not know; the
    // file in `channel`, or with -1 in the lead's.
    // The recording after the one playing; past the end of the list the
    // first one when `wrap`, else null.
    static LuFileInfoModel *findNextRecording(const QList<LuFileInfoModel *> &list, const Playing &playing, bool wrap,
                                              int channel = -1);

    // The recording before the one playing (always wrapping to the end).
    static LuFileInfoModel *findPreviousRecording(const QList<LuFileInfoModel *> &list, const Playing &playing,
                                                  int channel = -1);

private:
    static bool sameRecording(const LuFileInfoModel *anchor, const LuFileInfoModel *other);

};
