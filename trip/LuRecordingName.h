#pragma once

#include <QDateTime>
#include <QString>

// What a recorder's file name tells about the file: when the recording
// started by the recorder's clock, which channel it is, and which camera
// wrote it.
//
// The stamp is the first run of 14 digits (yyyyMMddHHmmss) or 12 digits
// (yyMMddHHmmss, years 2000-2099) that makes a valid date and time, its
// digit groups joined by nothing, '_' or '-':
//   2024_0131_101502_001A.MP4    (the form LuChannelStart reads)
//   20261212_101500_A.MP4
//   NO20240131-101502-000123F.MP4
//   FILE210611-123456F.MP4
// The channel is what the player's own naming table (LuFileInfoModel::
// getBackPath) gives for the name's ending: 1 front, 2 rear, 3 interior,
// 0 none.
//
// A camera is known by its folder, the text before the stamp, the stamp's
// form and the extension: two cameras writing into one folder in different
// forms (or with different prefixes) keep apart. Sequence numbers and
// channel marks after the stamp are not part of it. Written like a pattern:
// "/media/card/DCIM/####_####_######*.MP4".
class LuRecordingName
{
public:
    explicit LuRecordingName(const QString &path);

    bool hasStamp() const { return m_hasStamp; }
    // The recorder's clock has no zone: seconds since 1970 counted as if it
    // were UTC, so that differences stay exact across daylight-saving days.
    qint64 stampSeconds() const { return m_stampSeconds; }
    QDateTime stamp() const;
    int channel() const { return m_channel; }
    const QString &camera() const { return m_camera; }

private:
    bool m_hasStamp = false;
    qint64 m_stampSeconds = 0;
    int m_channel = 0;
    QString m_camera;
};
