#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A regular file below a folder, for names that come from a file someone
// else wrote (a manifest, a log): it is reached one name at a time without
// following a link at any step, so it cannot lead out of the folder, and it
// is never a device, a pipe or a file the kernel makes up as it is read
// (/proc, /sys), whose "size 0" may go on for ever. The folder itself is
// the one the user named, links in its own path followed.
class LuConfinedFile
{
public:
    enum Status {
        Open,
        Missing, // no such file (or folder on the way)
        Refused, // a name or a file that is not read: see reason()
        Unreadable, // there, but the system would not open it
    };

    // `relativePath`: names joined by "/", below `folder`.
    LuConfinedFile(const QString &folder, const QString &relativePath);
    ~LuConfinedFile();
    LuConfinedFile(const LuConfinedFile &) = delete;
    LuConfinedFile &operator=(const LuConfinedFile &) = delete;

    Status status() const { return m_status; }
    // Why not open, in a few words ("a link", "not a regular file", ...).
    const QString &reason() const { return m_reason; }
    // The size the file system gives, while open.
    qint64 size() const { return m_size; }
    // The open file, read from its start; owned by this object.
    QFile &file() { return m_file; }
    // The first `limit` bytes at most; empty unless open.
    QByteArray read(qint64 limit);

    // Why a name from outside is not taken as a path below a folder (an
    // absolute path, a "..", an empty or "." step, a NUL that would cut it
    // short); empty when it may be.
    static QString nameProblem(const QString &relativePath);

private:
    void refuse(Status status, const QString &reason);

    Status m_status = Missing;
    QString m_reason;
    qint64 m_size = 0;
    QFile m_file;
};
