#pragma once

#include <QList>

#include <array>

class LuFileInfoModel;

// Which files of the recording list play together, and which recording
// comes before or after the one playing. Works on the list as the window
// shows it (sorted, channel files of one recording next to each other).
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

    // The first file of the recording after the one playing; past the end of
    // the list the first entry when `wrap`, else null.
    static LuFileInfoModel *findNextRecording(const QList<LuFileInfoModel *> &list, const Playing &playing, bool wrap);

    // The file before the recording playing (always wrapping to the end).
    static LuFileInfoModel *findPreviousRecording(const QList<LuFileInfoModel *> &list, const Playing &playing);

private:
    static bool sameRecording(const LuFileInfoModel *anchor, const LuFileInfoModel *other);
};
