#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// What a recorder's file name tells about the file: when the recording
// started by the recorder's clock, which channel it is, its sequence number,
// which camera wrote it, and the names its other channels of the same moment
// may have. The one reader of recording names: the file list, the trips and
// the channel clock all ask it.
//
// The stamp is the first run of 14 digits (yyyyMMddHHmmss) or 12 digits
// (yyMMddHHmmss, years 2000-2099) that makes a valid date and time from
// 1970 on, its digit groups joined by nothing, '_' or '-':
//   2024_0131_101502_001A.MP4
//   20261212_101500_A.MP4
//   NO20240131-101502-000123F.MP4
//   FILE210611-123456F.MP4
//
// The channel is told by how the name ends, letter case as written:
//   A / B / C before .MP4 .mp4 .MOV .mov .AVI .avi .TS .ts   front / rear / interior
//   F / R (or B) / I before the same extensions               front / rear / interior
//   00 / 01_b / 02_c before .MP4 .MOV                         front / rear / interior
// or, for a name without such a marker, by its folder when the camera keeps
// each channel in a folder of its own (F, Front; R, Rear, B, Back; I,
// Inside, Interior, Cabin; any letter case).
// A stamp's own digits are never read as a channel marker: a name that only
// ends in "00.MP4" because its stamp does has no channel.
//
// The sequence number is the run of plain digits between the stamp (and one
// '_' or '-' after it) and the channel marker: 1 in 2024_0131_101502_001A.MP4.
//
// A camera is known by its folder, the text before the stamp, the stamp's
// form and the extension: two cameras writing into one folder in different
// forms (or with different prefixes) keep apart. Sequence numbers and
// channel marks after the stamp are not part of it. Written like a pattern:
// "/media/card/DCIM/####_####_######*.MP4". Channel folders of one parent
// are one camera ("/card/Normal/<channel>/…"), and so are numbered folders
// side by side ("/card/DCIM/###MEDIA/…").
class LuRecordingName
{
public:
    enum Channel { NoChannel = 0, Front = 1, Rear = 2, Interior = 3 };

    explicit LuRecordingName(const QString &path);

    // Up to and with the last separator; empty for a bare name.
    const QString &folder() const { return m_folder; }
    const QString &fileName() const { return m_fileName; }

    bool hasStamp() const { return m_hasStamp; }
    // The recorder's clock has no zone: seconds since 1970 counted as if it
    // were UTC, so that differences stay exact across daylight-saving days.
    qint64 stampSeconds() const { return m_stampSeconds; }
    // In UTC (see stampSeconds); invalid without a stamp.
    QDateTime stamp() const;

    // Channel, as an int so that it indexes the channel slots directly.
    int channel() const { return m_channel; }
    // The marker with the extension it was found with ("001A.MP4" -> "A.MP4").
    const QString &channelMarker() const { return m_marker; }

    bool hasSequence() const { return m_sequence >= 0; }
    // -1 when the name carries none (or one past int).
    int sequence() const { return m_sequence; }

    const QString &camera() const { return m_camera; }

    // The names the other channels of the same moment may have, most likely
    // first, the other channels in order (rear and interior for a front
    // file). Names without a folder; none for a name without a channel.
    //  - A stamp, one separator, a sequence field and the marker: the
    //    sibling's recorder may have started a second or two apart and
    //    counted up to two files apart. For each other channel, for each
    //    sequence number from two below to two above (staying within 0 and
    //    the largest int; a field that is no plain number counts as 0), the
    //    stamps one and two seconds before, the same, and one and two
    //    seconds after; written in the name's own stamp form and, for a
    //    sequence of plain digits, its own width (at least 3 otherwise).
    //    A neighbouring stamp that the form cannot hold is left out.
    //  - Otherwise the name with its marker swapped for the other channel's.
    QStringList siblingNames() const;
    // siblingNames() in this name's folder.
    QStringList siblingPaths() const;

    // Whether the name's folder is one of several a camera writes side by
    // side under one parent: a channel's own folder ("Normal/F" beside
    // "Normal/R"; the channel then comes from the folder when the name has
    // no marker), or a numbered folder ("100MEDIA" beside "101MEDIA").
    bool inSiblingFolders() const;
    // The folder that holds this name's folder, with its separator.
    const QString &parentFolder() const { return m_parentFolder; }
    // The paths the other channels of the moment may have in the folders
    // `folders` (names of the parent's sub-folders, as listed): the other
    // channels' folders, or the other numbered folders, each with the names
    // the channel may have there, most likely first. The stamps one and two
    // seconds apart are tried also for names without a sequence.
    QStringList siblingPathsIn(const QStringList &folders) const;
    // For a user's copy of a recording ("…001A (1).MP4", "… - Copy.MP4"):
    // the name it was copied from, which is what the stamp, channel and
    // siblings are read from; empty for any other name.
    const QString &copyOf() const { return m_copyOf; }
    // Whether the channel was read from the folder rather than the name.
    bool channelFromFolder() const { return m_channelFromFolder; }

private:
    // The names ending in each of `tails` (a marker and extension, or the
    // extension alone) that the same moment may have, around this stamp and
    // sequence.
    QStringList namesEndingIn(const QStringList &tails, bool shiftPlainStamps) const;

    QString m_folder;
    QString m_parentFolder;
    int m_folderChannel = NoChannel;
    bool m_numberedFolder = false;
    bool m_channelFromFolder = false;
    int m_markerBegin = 0;
    QString m_fileName;
    QString m_readName;
    QString m_copyOf;
    bool m_hasStamp = false;
    qint64 m_stampSeconds = 0;
    int m_stampBegin = 0;
    int m_stampEnd = 0;
    bool m_shortStamp = false;
    int m_channel = NoChannel;
    QString m_marker;
    int m_sequence = -1;
    // The text between the stamp's separator and the marker when the name is
    // of the stamp-sequence form; null otherwise.
    QString m_sequenceField;
    QString m_camera;
};
