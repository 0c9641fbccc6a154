#pragma once

#include <QByteArray>
#include <QString>

// Files of an export are written under a hidden temporary name beside their
// final one (".front.mp4.partial"), flushed to the disk and only then
// renamed: a file under its final name is always complete, and whatever an
// interrupted export leaves behind is plainly not.
class LuPartialFile
{
public:
    struct Outcome {
        int error = 0; // errno of the step that failed; 0 when done
        QString message;
        bool ok() const { return error == 0; }
    };

    static QString temporaryFor(const QString &finalPath);
    // fsync of the written file, rename into place, fsync of the folder.
    static Outcome publish(const QString &temporaryPath, const QString &finalPath);
    // `bytes` into a temporary file, then published.
    static Outcome writeWhole(const QString &finalPath, const QByteArray &bytes);
    // A copy of `source` into a temporary file, then published.
    static Outcome copy(const QString &source, const QString &finalPath);
};
