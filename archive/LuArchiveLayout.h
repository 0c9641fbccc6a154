#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// Where a camera's file goes in the archive:
//   ARCHIVE/<camera>/<yyyy>/<MM>/<dd>/<its own name>
//   ARCHIVE/<camera>/<yyyy>/<MM>/<dd>/<channel>/<its own name>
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
//
// The channel folder ("Front", "Rear", "Interior") is there only for files
// whose channel the card told by their folder alone: cameras that keep each
// channel in a folder of its own often give the front and rear files one
// name ("Movie/Front/2024_0131_101502_0001.MP4" and
// "Movie/Rear/2024_0131_101502_0001.MP4"). The name stays the camera's
// (it is evidence), and the folder keeps the channel where
// LuRecordingName reads it back, as the player and the library do.
class LuArchiveLayout
{
public:
    struct Place {
        QString camera; // the camera folder's name
        QDate date;
        bool fromStamp = false; // false: the date is the modification time's
        // "<camera>/<yyyy>/<MM>/<dd>/[<channel>/]<file name>"
        QString relativePath;
    };

    // A path of the archive read back; none for a path the import never
    // lays out (a file put there by hand, a user's own collection).
    struct Parsed {
        QString camera;
        QDate date;
        QString channelFolder; // empty when the file lies in the day folder
        QString fileName;
    };

    // `modified` is used only when the name has no stamp; `channel` (a
    // LuRecordingName channel) puts the file in that channel's folder.
    static Place placeOf(const QString &fileName, const QDateTime &modified, const QString &camera = QString(),
                         int channel = 0);
    static QString cameraOf(const QString &fileName);
    // The form of the name without its extension: "yyyy_MMdd_HHmmss" for
    // "2024_0131_101502_001A.MP4" and "2024_0131_101510_0002.JPG" alike, so
    // that a camera's photos find the folder of its recordings; "unstamped"
    // for a name without a stamp.
    static QString nameForm(const QString &fileName);
    static std::optional<Parsed> parse(const QString &relativePath);

    // The folder of a channel inside a day folder, and back (any letter
    // case); 0 for a folder that is none.
    static QString channelFolder(int channel);
    static int channelOfFolder(const QString &folderName);

    // The name a damaged copy is kept under beside the copy put in its
    // place: "<name>.damaged-<yyyyMMdd-HHmmss>" (LuRecordingFolder leaves
    // such names out of every walk); `n` > 1 for a second one that moment.
    static QString damagedName(const QString &fileName, const QDateTime &when, int n = 1);

    // `text` as one folder name on any disk: characters that FAT, NTFS or a
    // shell would trip on become '_', no leading dot (hidden) or trailing dot
    // or space, no name Windows keeps for a device ("CON", "LPT1"), at most
    // 64 characters; "camera" when nothing is left.
    static QString safeFolderName(const QString &text);
    // The same, empty when nothing is left of `text` (a name a person or a
    // card's label gave, which is then no name at all).
    static QString nameAsFolder(const QString &text);
};
