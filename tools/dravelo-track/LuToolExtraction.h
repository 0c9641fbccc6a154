#pragma once

#include <QString>
#include <QStringList>

// Runs the track extraction for one video on behalf of a command: checks the
// video, extracts into a temporary file beside the destination and moves it
// into place only when a track was found, so that a failed run never leaves a
// partial track file behind or replaces an old one.
class LuToolExtraction
{
public:
    enum Outcome {
        Written, // the track file is at the destination
        NoTrack, // the video holds no track; nothing was written
        Failed, // the video cannot be read or the track file not written: see error()
    };

    Outcome extract(const QString &video, const QString &trackPath);
    QString error() const { return m_error; }
    // Whether the track came from the "_haisi" layout (finer G-sensor resolution).
    bool haisi() const { return m_haisi; }
    // The name of the layout the track came from ("none" without a track).
    QString layout() const { return m_layout; }

    // A one-line reason when the file cannot be read as a video, else empty.
    static QString checkReadable(const QString &video);
    // The reason for the first of `videos` that cannot be read, else empty:
    // every video is checked before any work, so that a typo costs nothing.
    static QString checkAllReadable(const QStringList &videos);
    // The inputs with each folder replaced by the recordings under it, at
    // any depth (a camera's card); the other files found there are left out
    // with one line on standard error. A folder without a recording stays
    // as given, for the check above to name it.
    static QStringList videosOf(const QStringList &inputs);

private:
    QString m_error;
    bool m_haisi = false;
    QString m_layout = QStringLiteral("none");
};
