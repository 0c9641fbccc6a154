/*
 * Answers navigation questions over the recording list without changing it. A moment's channel
 * files are chained through prevFile/nextFile in list order. chooseChannels and inChannel walk
 * that chain, and findNextRecording/findPreviousRecording step over whole moments in the flat
 * list. stepInTrips uses the trip index instead and works on paths. All methods are static and
 * keep no state.
 */
#include "LuRecordingNavigator.h"

#include "LuFileInfoModel.h"
#include "LuTripIndex.h"

#include <QSet>

LuRecordingNavigator::Playing LuRecordingNavigator::chooseChannels(LuFileInfoModel *lead)
{
    Playing playing{lead, nullptr, nullptr};
    if (!lead)
        return playing;
    // Channel 1 sorts first in its moment, so its siblings lie forward; channel 3 sorts last, so
    // they lie backward; channel 2 sits between. Any other channel value plays alone.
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
    // A list of 2 files whose lead has 2 channels (or 3 with 3) holds only the moment that is
    // playing.
    return (list.size() == 2 && channels == 2) || (list.size() == 3 && channels == 3);
}

bool LuRecordingNavigator::sameRecording(const LuFileInfoModel *anchor, const LuFileInfoModel *other)
{
    return other == anchor->nextFile() || other == anchor->prevFile();
}

LuFileInfoModel *LuRecordingNavigator::inChannel(LuFileInfoModel *moment, int channel)
{
    if (!moment)
        return moment;
    // Stale links after a removal must never make this loop forever.
    QSet<const LuFileInfoModel *> seen{moment};
    LuFileInfoModel *first = moment;
    while (first->prevFile() && !seen.contains(first->prevFile())) {
        first = first->prevFile();
        seen.insert(first);
    }
    seen = {};
    // This forward walk stops at a repeated file too. If no file matches the channel, the chain's
    // first file is returned.
    for (LuFileInfoModel *file = first; file && !seen.contains(file); file = file->nextFile()) {
        if (file->channel() == channel)
            return file;
        seen.insert(file);
    }
    return first;
}

QString LuRecordingNavigator::stepInTrips(const LuTripIndex &index, const QString &leadPath, int channel, int step,
                                          bool wrap)
{
    const LuTripIndex::Place from = index.placeOf(leadPath);
    if (!from.valid() || index.count() == 0)
        return {};
    int trip = from.trip;
    // Only the sign of step is used, so a step of 5 moves one moment, like 1.
    int recording = from.recording + (step < 0 ? -1 : 1);
    if (recording < 0) {
        if (--trip < 0) {
            if (!wrap)
                return {};
            trip = index.count() - 1;
        }
        recording = index.trip(trip).recordings.size() - 1;
    } else if (recording >= index.trip(trip).recordings.size()) {
        if (++trip >= index.count()) {
            if (!wrap)
                return {};
            trip = 0;
        }
        recording = 0;
    }
    // Wrapping back onto the starting moment (a single moment in all trips) yields empty. So does
    // a trip with no recordings, where recording becomes -1.
    if ((trip == from.trip && recording == from.recording) || recording < 0)
        return {};
    const LuTrip::Recording &moment = index.trip(trip).recordings.at(recording);
    if (channel >= 0 && channel < LuTrip::ChannelSlots && !moment.files[size_t(channel)].isEmpty())
        return moment.files[size_t(channel)];
    return moment.leadPath();
}

LuFileInfoModel *LuRecordingNavigator::findNextRecording(const QList<LuFileInfoModel *> &list, const Playing &playing,
                                                         bool wrap, int channel)
{
    int count = 0;
    // With three files playing, count is 3 and the channel-3 file is the anchor. It sorts last in
    // its moment, so the next list entry begins another moment.
    for (LuFileInfoModel *file : playing)
        if (file)
            ++count;
    if (count == 0)
        return nullptr;
    if (channel < 0)
        channel = playing[0]->channel();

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
        return wrap ? inChannel(list.first(), channel) : nullptr;
    // If the next entry is still a sibling of the anchor, one more is skipped. Reaching the end
    // this way wraps like the branch above.
    if (sameRecording(anchor, list.at(i + 1))) {
        if (i + 2 <= last)
            return inChannel(list.at(i + 2), channel);
        return wrap ? inChannel(list.first(), channel) : nullptr;
    }
    return inChannel(list.at(i + 1), channel);
}

LuFileInfoModel *LuRecordingNavigator::findPreviousRecording(const QList<LuFileInfoModel *> &list,
                                                             const Playing &playing, int channel)
{
    LuFileInfoModel *anchor = playing[0];
    for (LuFileInfoModel *file : playing) {
        // The channel-1 file sorts first in its moment, so entries before it belong to earlier
        // moments.
        if (file && file->channel() == 1) {
            anchor = file;
            break;
        }
    }
    if (!anchor)
        return nullptr;
    if (channel < 0)
        channel = playing[0]->channel();
    const int i = list.indexOf(anchor);
    if (i < 0)
        return nullptr;
    LuFileInfoModel *before = list.last();
    // At index 0, or at index 1 behind a sibling, before stays list.last(), which is where the
    // backward wrap comes from.
    if (i > 0 && !sameRecording(anchor, list.at(i - 1)))
        before = list.at(i - 1);
    else if (i >= 2)
        before = list.at(i - 2);
    return inChannel(before, channel);
}
