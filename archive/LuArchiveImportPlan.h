#pragma once

#include "LuCardScan.h"
#include "LuImportLog.h"

#include <QHash>

#include <QString>
#include <QVector>

// Where each file an import takes goes in the archive (LuArchiveLayout):
//  - a recording into the camera folder its source was given, else by its
//    camera key (LuArchiveLayout::cameraOf): the folder named after the
//    key, else the one folder whose logged files have that key (named by a
//    person), else a new folder of the key; its day by its name's stamp;
//  - a track file beside its recording;
//  - a photo or any other file of the camera's into the same camera's day
//    folders: the camera of the recordings whose names have its form
//    ("2024_0131_101510_0002.JPG" beside "2024_0131_101502_0001.MP4"), else
//    the archive's camera folder of its form (a card that holds only photos
//    now), else the camera of most of its source's recordings, else its own
//    form's. Its day is its name's stamp, or its modification time.
// A file whose channel only its card folder told goes into that channel's
// folder of the day, so that the front and rear files a camera names alike
// keep their names and their channels.
class LuArchiveImportPlan
{
public:
    struct Item {
        LuCardScan::Item item;
        QString relativePath; // in the archive, under the file's own name
        bool placedByFileTime = false;
    };

    // `camera`: the folder the user named for every file; empty: from the
    // names.
    static QVector<Item> make(const QVector<LuCardScan::Item> &items, const QString &archive, const QString &camera);
    // `cameraOfSource`: the camera folder of each source's files (by
    // LuCardScan's sourceRoot); a source without one: from the names.
    // `log`: the import log's entries, where a name form's folder is found
    // when no folder is named after it.
    static QVector<Item> make(const QVector<LuCardScan::Item> &items, const QString &archive,
                              const QHash<QString, QString> &cameraOfSource,
                              const QHash<QString, LuImportLog::Entry> &log = {});
    // The channel a file's folder on the card gave it, when its name gives
    // none: its archive path then keeps it. 0 otherwise.
    static int channelByFolder(const QString &relativePath);
};
