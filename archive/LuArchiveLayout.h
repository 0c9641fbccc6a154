#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Where a recording goes in the archive:
//   ARCHIVE/<camera>/<yyyy>/<MM>/<dd>/<its own name>
// The date is the day of the stamp in the file's name, by the recorder's
// clock; a name without a stamp is placed by the file's modification time
// (local time), and the import says so.
//
// The camera is the name's form as LuRecordingName tells cameras apart (the
// text before the stamp, the stamp's shape, the extension), written as a
// folder name any file system takes: "2024_0131_101502_001A.MP4" goes to
// "yyyy_MMdd_HHmmss_MP4", "NO20240131-101502-000123F.MP4" to
// "NOyyyyMMdd-HHmmss_MP4", a name without a stamp to "unstamped_MP4". The
// card's folders play no part: a camera's Normal and Event folders land in
// one day folder. A camera name given by the user replaces it, made safe
// the same way.
class LuArchiveLayout
{
public:
    struct Place {
        QString camera; // the camera folder's name
        QDate date;
        bool fromStamp = false; // false: the date is the modification time's
        // "<camera>/<yyyy>/<MM>/<dd>/<file name>"
        QString relativePath;
    };

    // `modified` is used only when the name has no stamp.
    static Place placeOf(const QString &fileName, const QDateTime &modified, const QString &camera = QString());
    static QString cameraOf(const QString &fileName);
    // `text` as one folder name on any disk: characters that FAT, NTFS or a
    // shell would trip on become '_', no leading dot (hidden) or trailing dot
    // or space, at most 64 characters; "camera" when nothing is left.
    static QString safeFolderName(const QString &text);
};
