#pragma once

#include <QByteArray>
#include <QString>

class QFile;

#include <atomic>
#include <functional>

// SHA-256 of a whole file, read in large blocks so that the disk, not the
// calls, sets the pace. Cancellable between blocks.
class LuSha256
{
public:
    struct Result {
        bool ok = false;
        bool cancelled = false;
        QByteArray hex; // 64 lower-case hex digits when ok
        qint64 size = 0; // bytes hashed
        QString error; // why not, when !ok and !cancelled
    };

    // `progress` (optional) gets the bytes hashed so far after each block.
    static Result ofFile(const QString &path, const std::atomic_bool *cancel = nullptr,
                         const std::function<void(qint64)> &progress = {});
    // The same of a file open already, from where it stands, reading no
    // more than `limit` bytes when it is not negative; `name` for messages.
    static Result ofOpenFile(QFile &file, const QString &name, qint64 limit = -1,
                             const std::atomic_bool *cancel = nullptr,
                             const std::function<void(qint64)> &progress = {});
    static QByteArray ofBytes(const QByteArray &bytes);
};
