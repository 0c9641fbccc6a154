#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// In-memory files for the fuzz targets: the input is placed in an anonymous
// memory file reached through /proc/self/fd, so each run costs no disk I/O,
// and the extraction opens it like any recording.
class FuzzInput
{
public:
    FuzzInput();
    ~FuzzInput();
    FuzzInput(const FuzzInput &) = delete;
    FuzzInput &operator=(const FuzzInput &) = delete;

    // Replaces the video's content.
    void setVideo(const uint8_t *data, size_t size);
    QByteArray videoPath() const { return m_videoPath; }
    QByteArray trackPath() const { return m_trackPath; }
    // The track file as the last extraction left it.
    QByteArray track() const;

private:
    int m_video = -1;
    int m_track = -1;
    QByteArray m_videoPath;
    QByteArray m_trackPath;
};

// Drops the core's printf diagnostics and Qt's log messages: printing them
// would cost more than the decoding.
void silenceDiagnostics();

// A folder of the process's own for the targets that read files by path:
// in memory where the system offers it (/dev/shm), removed at exit.
QString scratchFolder();

// Stops the run on a property that does not hold; libFuzzer keeps the input.
[[noreturn]] void fuzzFailure(const char *what, const QString &detail = QString());

class LuGPSModel;
// What the track reader may hand on, whatever line it read: status 'A', 'V'
// or none (an empty line), hemispheres 'N'/'S' and 'E'/'W', a speed from 0
// up; stops the run otherwise.
void checkSample(const LuGPSModel &sample);

// Runs one extraction of the input as `kind` and reads every line of the
// track back through the track line reader.
void fuzzExtraction(const uint8_t *data, size_t size, int kind);
