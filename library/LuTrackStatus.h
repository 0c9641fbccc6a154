#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

// What the list knows of one recording's track: read (with the layout it
// came from, its number of points and its time span), none found, or the
// file cannot be read (with the reason). A plain value; the list's view
// turns it into a marker and a tool tip.
struct LuTrackStatus {
    enum State {
        Pending, // not known yet: being read in the background
        Track,
        NoTrack,
        Unreadable,
    };
    enum Reason {
        NoReason,
        Gone, // no such file (removed, card taken out)
        NotAVideo, // neither an MP4/MOV box structure nor a transport stream
        Damaged, // a movie without its index, or cut short inside a box
        CannotOpen, // no permission, a folder, ...
    };

    State state = Pending;
    Reason reason = NoReason;
    QString layout; // empty when the track came from an older cache
    int samples = 0;
    QString startTime; // yyyyMMddHHmmss, the recorder's clock
    QString endTime;
    // What the list shows of a trip before its files are opened: the route's
    // length, and its first fix for the recorder clock's zone.
    double distance = 0; // metres
    QString firstFixUtc; // yyyyMMddHHmmss, empty without a fix
    int firstFixSecond = 0; // the sample it is in

    static LuTrackStatus unreadable(Reason why);

    // As kept beside the track in the cache; only Track and NoTrack are kept,
    // anything else reads back as Pending (a track's status too, when its
    // count of points is not a whole number from 1 up, or when a build that
    // did not keep its distance wrote it: read again, from the cache).
    QJsonObject toJson() const;
    static LuTrackStatus fromJson(const QJsonObject &json);

    bool operator==(const LuTrackStatus &other) const;
    bool operator!=(const LuTrackStatus &other) const { return !(*this == other); }
};
Q_DECLARE_METATYPE(LuTrackStatus)
