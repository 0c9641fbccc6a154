#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

#include <array>

// One drive as the driver remembers it: the recordings one camera made one
// after the other, each the channel files (front, rear, interior) of one
// moment. Times are the recorder's clock as its file names give it.
class LuTrip
{
public:
    enum Channel { Unmarked = 0, Front = 1, Rear = 2, Interior = 3 };
    static constexpr int ChannelSlots = 4;

    struct Recording {
        // The recorder's clock at the lead file's start (seconds since 1970,
        // the clock's own time counted as UTC).
        qint64 start = 0;
        // How long the lead file plays: read from a channel file's header,
        // or assumed (the trip's usual file length) when no file of the
        // moment gives one, which is how a file cut short by a power loss
        // or otherwise damaged shows; such a recording stays in its trip so
        // that it can be tried, marked `lengthAssumed`.
        double seconds = 0;
        bool lengthAssumed = false;
        // The files by channel (index: Channel); empty where absent.
        std::array<QString, ChannelSlots> files;
        // The channel the others follow: front when there is one.
        int lead = Unmarked;

        const QString &leadPath() const { return files[size_t(lead)]; }
        QDateTime startTime() const { return QDateTime::fromSecsSinceEpoch(start, Qt::UTC); }
        // Where the lead file ends, in milliseconds since 1970.
        qint64 endMsecs() const { return start * 1000 + qint64(seconds * 1000.0 + 0.5); }
    };

    QString camera; // LuRecordingName::camera() of its files
    bool dated = true; // false: files without a stamp, one recording each
    QVector<Recording> recordings;

    QDateTime startTime() const;
    QDateTime endTime() const;
    double seconds() const;
    // Bit k set when some recording has a file of channel k.
    int channelMask() const;
    int assumedLengths() const;
    static QString channelName(int channel);
};
