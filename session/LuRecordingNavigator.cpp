#include "LuRecordingNavigator.h"

#include "LuFileInfoModel.h"

LuRecordingNavigator::Playing LuRecordingNavigator::chooseChannels(LuFileInfoModel *lead)
{
    Playing playing{lead, nullptr, nullptr};
    if (!lead)
        return playing;
    switch (lead->channel()) {
    case 1:
        playing[1] = lead->nextFile();
        playing[2] = playing[1] ? playing[1]->nextFile() : nullptr;
        break;
    case 2:
        playing[1] = lead->prevFile();
        playing[2] = lead->nextFile();
        break;
    case 3:
        playing[1] = lead->prevFile();
        playing[2] = playing[1] ? playing[1]->prevFile() : nullptr;
        break;
    default:
        break;
    }
    return playing;
}

bool LuRecordingNavigator::nothingElseToPlay(const QList<LuFileInfoModel *> &list, LuFileInfoModel *lead)
{
    if (!lead || list.size() <= 1)
        return true;
    const int channels = lead->channelCount();
    return (list.size() == 2 && channels == 2) || (list.size() == 3 && channels == 3);
}

bool LuRecordingNavigator::sameRecording(const LuFileInfoModel *anchor, const LuFileInfoModel *other)
{
    return other == anchor->nextFile() || other == anchor->prevFile();
}

LuFileInfoModel *LuRecordingNavigator::findNextRecording(const QList<LuFileInfoModel *> &list, const Playing &playing,
                                                         bool wrap)
{
    int count = 0;
    for (LuFileInfoModel *file : playing)
        if (file)
            ++count;
    if (count == 0)
        return nullptr;

    // The channel file that sorts last among those playing.
    LuFileInfoModel *anchor = playing[0];
    for (LuFileInfoModel *file : playing) {
        if (file && file->channel() == count) {
            anchor = file;
            break;
        }
    }
    const int i = list.indexOf(anchor);
    if (i < 0)
        return nullptr;
    const int last = list.size() - 1;
    if (i == last)
        return wrap ? list.first() : nullptr;
    if (sameRecording(anchor, list.at(i + 1))) {
        if (i + 2 <= last)
            return list.at(i + 2);
        return wrap ? list.first() : nullptr;
    }
    return list.at(i + 1);
}

LuFileInfoModel *LuRecordingNavigator::findPreviousRecording(const QList<LuFileInfoModel *> &list,
                                                             const Playing &playing)
{
    LuFileInfoModel *anchor = playing[0];
    for (LuFileInfoModel *file : playing) {
        if (file && file->channel() == 1) {
            anchor = file;
            break;
        }
    }
    if (!anchor)
        return nullptr;
    const int i = list.indexOf(anchor);
    if (i < 0)
        return nullptr;
    if (i == 0)
        return list.last();
    if (sameRecording(anchor, list.at(i - 1)))
        return i >= 2 ? list.at(i - 2) : list.last();
    return list.at(i - 1);
}
