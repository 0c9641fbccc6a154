/*
 * Hashes a file named by path, or a file already open, in blocks of kBlock bytes through
 * LuSha256Hasher, and hashes a byte array in one call. ofFile checks that the file exists, opens
 * it, and hands it to ofOpenFile. That loop reads from the file's current position until end of
 * file or the limit, checks for cancellation before each block and reports the running byte count
 * after it. A failure or a cancellation comes back in the Result with ok left false.
 */
#include "LuSha256.h"

#include "LuSha256Hasher.h"

#include <QFile>

#include <algorithm>

#include <fcntl.h>

namespace {
// Large enough that a read costs little beside the hashing of its bytes,
// small enough to stay in the caches.
constexpr qint64 kBlock = 1 << 20;
}

LuSha256::Result LuSha256::ofFile(const QString &path, const std::atomic_bool *cancel,
                                  const std::function<void(qint64)> &progress)
{
    Result result;
    QFile file(path);
    if (!file.exists()) {
        result.error = QStringLiteral("%1: no such file").arg(path);
        return result;
    }
    // Unbuffered, so each read goes straight into the block buffer rather than through QIODevice's
    // own buffer.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        result.error = QStringLiteral("%1: cannot be read (%2)").arg(path, file.errorString());
        return result;
    }
    return ofOpenFile(file, path, -1, cancel, progress);
}

LuSha256::Result LuSha256::ofOpenFile(QFile &file, const QString &name, qint64 limit, const std::atomic_bool *cancel,
                                      const std::function<void(qint64)> &progress)
{
    Result result;
    ::posix_fadvise(file.handle(), 0, 0, POSIX_FADV_SEQUENTIAL);
    LuSha256Hasher hash;
    QByteArray buffer(int(kBlock), Qt::Uninitialized);
    for (;;) {
        // A cancelled result keeps the size hashed so far, but it has no hex.
        if (cancel && cancel->load()) {
            result.cancelled = true;
            return result;
        }
        // A limit of 2.5 MiB gives reads of 1 MiB, 1 MiB and 0.5 MiB; then wanted is 0 and the
        // loop ends. A limit of 0 hashes nothing and returns the digest of empty input with ok
        // set.
        const qint64 wanted = limit < 0 ? kBlock : std::min(kBlock, limit - result.size);
        if (wanted <= 0)
            break;
        const qint64 n = file.read(buffer.data(), wanted);
        if (n < 0) {
            result.error = QStringLiteral("%1: read error (%2)").arg(name, file.errorString());
            return result;
        }
        // End of file: a file shorter than the limit stops here, and the result is still ok.
        if (n == 0)
            break;
        hash.addData(buffer.constData(), n);
        result.size += n;
        if (progress)
            progress(result.size);
    }
    result.hex = hash.hexResult();
    result.ok = true;
    return result;
}

QByteArray LuSha256::ofBytes(const QByteArray &bytes)
{
    LuSha256Hasher hash;
    hash.addData(bytes);
    return hash.hexResult();
}
