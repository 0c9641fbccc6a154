#pragma once

#include <QString>

// What the export needs to know of one recording before cutting it: whether
// it can be read at all, how long it lasts, its picture, and whether its
// streams fit an MP4 file. Reads the container's index only, no picture.
class LuMediaProbe
{
public:
    enum Status {
        Readable,
        Missing, // no such file (a card taken out, a file moved away)
        Unreadable, // exists but cannot be opened (permissions, I/O error)
        Damaged, // opened, but not a video the demuxer understands
    };
    struct Info {
        Status status = Missing;
        QString error; // a one-line reason unless Readable
        double duration = 0; // seconds, from the first to the last packet
        int width = 0;
        int height = 0;
        QString videoCodec; // short codec name ("h264")
        bool hasAudio = false;
        // Whether every video and audio stream can go into MP4 as it is; a
        // channel that cannot (PCM sound from a MOV) is cut into MOV.
        bool fitsMp4 = true;
        QString creationTime; // the container's creation_time tag, as written
        bool readable() const { return status == Readable; }
    };

    static Info probe(const QString &path);
};
