/*
 * Expands a command's inputs into videos, checks that they can be read, and extracts one video's
 * track into a file. extract() resets its error, layout and fine-scale flag on each call, so one
 * object serves many videos and the accessors describe only the last call. The track is written to
 * a temporary file first and then either renamed over the destination or, for a device or pipe,
 * copied into it byte for byte.
 */
#include "LuToolExtraction.h"

#include "LuTrackReader.h"
#include "LuRecordingFolder.h"
#include "LuToolOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

QString LuToolExtraction::checkReadable(const QString &video)
{
    // Existence and folder are tested first so the message names the real problem instead of a
    // bare open failure.
    const QFileInfo info(video);
    if (!info.exists())
        return QStringLiteral("%1: no such file").arg(video);
    if (info.isDir())
        return QStringLiteral("%1: is a folder, not a video file").arg(video);
    // Opening for reading is what proves permission; the file closes again when `f` goes out of
    // scope.
    QFile f(video);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: cannot be read (%2)").arg(video, f.errorString());
    return QString();
}

QString LuToolExtraction::checkAllReadable(const QStringList &videos)
{
    for (const QString &video : videos) {
        const QString problem = checkReadable(video);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

QStringList LuToolExtraction::videosOf(const QStringList &inputs)
{
    QStringList videos;
    QStringList others;
    QStringList exports;
    for (const QString &input : inputs) {
        // A plain file is kept as given, video or not; checkReadable() names it later if it cannot
        // be read.
        if (!QFileInfo(input).isDir()) {
            videos << input;
            continue;
        }
        const LuRecordingFolder::Walk walk = LuRecordingFolder::walk(input);
        others << walk.others;
        exports << walk.exports;
        // Only a folder holding no recordings is kept itself, so that checkReadable() later
        // reports it as a folder.
        if (walk.recordings.isEmpty())
            videos << input;
        videos << walk.recordings;
    }
    if (!others.isEmpty()) {
        QStringList named;
        // At most three left-out files are named: with five, the line lists three and ends with ",
        // ...".
        for (int i = 0; i < std::min(int(others.size()), 3); ++i)
            named << QDir::toNativeSeparators(others.at(i));
        LuToolOutput::message(QStringLiteral("%1 file(s) in the folders left out, not recordings: %2%3")
                                  .arg(others.size())
                                  .arg(named.join(QStringLiteral(", ")),
                                       others.size() > named.size() ? QStringLiteral(", ...") : QString()));
    }
    if (!exports.isEmpty()) {
        QStringList named;
        for (const QString &folder : qAsConst(exports))
            named << QDir::toNativeSeparators(folder);
        LuToolOutput::message(QStringLiteral("%1 evidence export(s) left out, no recordings of a camera: %2")
                                  .arg(exports.size())
                                  .arg(named.join(QStringLiteral(", "))));
    }
    return videos;
}

LuToolExtraction::Outcome LuToolExtraction::extract(const QString &video, const QString &trackPath)
{
    // Everything is reset first so that error(), haisi() and layout() never carry over from an
    // earlier video.
    m_error.clear();
    m_haisi = false;
    m_layout = QStringLiteral("none");
    m_error = checkReadable(video);
    if (!m_error.isEmpty())
        return Failed;

    const QFileInfo target(trackPath);
    if (target.isDir()) {
        m_error = QStringLiteral("%1: is a folder").arg(trackPath);
        return Failed;
    }
    // A device or a pipe (-o /dev/null, -o /dev/stdout) is written into; a
    // rename would put a regular file in its place.
    const bool special = target.exists() && !target.isFile();
    // Beside the destination the later rename stays on one file system; for a device nothing is
    // renamed, so the system temporary folder is used.
    QTemporaryFile temporary((special ? QDir::temp() : target.absoluteDir())
                                     .filePath(QStringLiteral(".dravelo-track-XXXXXX")));
    if (!temporary.open()) {
        m_error = QStringLiteral("cannot write in %1 (%2)").arg(target.absolutePath(), temporary.errorString());
        return Failed;
    }
    // Closed so the reader can write it by path; the object keeps the name and still deletes the
    // file on every early return.
    temporary.close();
    const QByteArray temporaryPath = QFile::encodeName(temporary.fileName());

    // The kind is chosen from the video's file name alone.
    const int kind = LuTrackReader::kindForFileName(QFileInfo(video).fileName());
    const LuTrackReader::Result read = LuTrackReader().read(QFile::encodeName(video).constData(), kind);
    if (!read.found())
        return NoTrack; // the temporary file goes with `temporary`
    if (!read.save(temporaryPath.constData())) {
        m_error = QStringLiteral("cannot write in %1").arg(target.absolutePath());
        return Failed;
    }
    m_haisi = read.fineScale;
    m_layout = QString::fromLatin1(read.layoutName());

    if (special) {
        QFile out(trackPath);
        // Reopening the temporary file reads back what save() wrote through its path; the device
        // or pipe is opened and written in place, never replaced.
        if (!temporary.open() || !out.open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("cannot write %1").arg(trackPath);
            return Failed;
        }
        const QByteArray track = temporary.readAll();
        if (out.write(track) != track.size() || !out.flush()) {
            m_error = QStringLiteral("cannot write %1").arg(trackPath);
            return Failed;
        }
        return Written;
    }

    // rename() replaces an existing file in one step.
    if (std::rename(temporaryPath.constData(), QFile::encodeName(trackPath).constData()) != 0) {
        m_error = QStringLiteral("cannot write %1").arg(trackPath);
        return Failed;
    }
    // The temporary name no longer exists after the rename, so the destructor is told not to
    // remove anything under it.
    temporary.setAutoRemove(false);
    // A temporary file is private to its owner; the track gets the usual
    // permissions of a new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(trackPath).constData(), 0666 & ~mask);
    return Written;
}
