// The archive's check against sha256sum over the same files, in the same
// run on the same disk (goal: the check takes at most as long, 1.0 times,
// though it also compares every digest with the import log's, keeps its
// position for a stop, and looks for files no import vouches for).
//
// The archive: 2 GB of recordings by default, 64 MB each (about a minute of
// a 1080p camera), random bytes, under their archive names, with the import
// log that vouches for them; made in a temporary folder under the current
// folder (run it on the disk to measure). Both sides read from the disk:
// before each timed run the files' pages are dropped from the page cache
// (they were flushed when written, so the kernel lets them go), and the
// check drops them itself anyway. Both run as the user runs them, as
// processes: "sha256sum FILE..." and "dravelo-track check ARCHIVE --restart".
// They take turns; medians of the rounds, since the disk and the processors
// are shared. A last pair of runs leaves the files in the page cache for
// sha256sum, to show what the check gives up by reading the disk.
//
//   bench_check [--mb TOTAL] [--file-mb SIZE] [--rounds N]
#include "LuImportLog.h"
#include "LuSha256Hasher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {
// "yyyy_MMdd_HHmmss_MP4/2024/03/05/2024_0305_081502_0001A.MP4", a minute apart.
QString archiveName(int i)
{
    const QDateTime t = QDateTime(QDate(2024, 3, 5), QTime(7, 0), Qt::UTC).addSecs(60 * i);
    return t.toString(QStringLiteral("'yyyy_MMdd_HHmmss_MP4'/yyyy/MM/dd/yyyy_MMdd_HHmmss")) +
           QStringLiteral("_%1A.MP4").arg(i, 4, 10, QLatin1Char('0'));
}

// Writes `size` random bytes, flushed to the disk; their SHA-256.
QByteArray writeRandom(const QString &path, qint64 size, QRandomGenerator &random)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QByteArray();
    LuSha256Hasher hash;
    QByteArray block(8 << 20, Qt::Uninitialized);
    for (qint64 left = size; left > 0;) {
        const int n = int(std::min<qint64>(left, block.size()));
        random.fillRange(reinterpret_cast<quint32 *>(block.data()), n / 4);
        hash.addData(block.constData(), n);
        if (f.write(block.constData(), n) != n)
            return QByteArray();
        left -= n;
    }
    f.flush();
    ::fsync(f.handle());
    return hash.hexResult();
}

// Lets the kernel forget the files' pages: the next read comes from the disk.
void dropFromCache(const QStringList &paths)
{
    for (const QString &path : paths) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (fd >= 0) {
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
}

// Wall time of a process run to its end; negative when it failed.
double timed(const QString &program, const QStringList &arguments, QList<int> okCodes = {0})
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || !okCodes.contains(p.exitCode()))
        return -1;
    return t.nsecsElapsed() / 1e9;
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&](const char *name, int fallback) {
        const int at = args.indexOf(QLatin1String(name));
        return at > 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
    };
    const qint64 total = qint64(option("--mb", 2048)) << 20;
    const qint64 fileSize = qint64(option("--file-mb", 64)) << 20;
    const int rounds = option("--rounds", 3);
    const QString tool = QStringLiteral(DRAVELO_TRACK_TOOL);

    QTemporaryDir work(QDir::currentPath() + QStringLiteral("/bench-check-XXXXXX"));
    if (!work.isValid())
        return 1;
    const QString archive = work.filePath(QStringLiteral("archive"));
    QRandomGenerator random(2024);
    QStringList paths;
    {
        LuImportLog log(archive);
        for (int i = 0; qint64(i) * fileSize < total; ++i) {
            const QString relative = archiveName(i);
            const QString path = archive + QLatin1Char('/') + relative;
            const QByteArray digest = writeRandom(path, fileSize, random);
            const QFileInfo info(path);
            if (digest.isEmpty() || !log.append({relative, info.size(), info.lastModified().toMSecsSinceEpoch(), digest,
                                                 false, relative, QDateTime::currentDateTimeUtc()})) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
            paths << path;
        }
    }
    const double mb = paths.size() * fileSize / 1e6;
    std::printf("archive: %d recordings, %.0f MB, in %s\n", int(paths.size()), mb, qPrintable(work.path()));

    QVector<double> hashed;
    QVector<double> checked;
    for (int round = 0; round < rounds; ++round) {
        dropFromCache(paths);
        hashed << timed(QStringLiteral("sha256sum"), paths);
        dropFromCache(paths);
        checked << timed(tool, {QStringLiteral("check"), archive, QStringLiteral("--restart")});
        if (hashed.last() < 0 || checked.last() < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        std::printf("round %d, from the disk:  sha256sum %.2f s (%.0f MB/s)   check %.2f s (%.0f MB/s)\n", round + 1,
                    hashed.last(), mb / hashed.last(), checked.last(), mb / checked.last());
        std::fflush(stdout);
    }
    const double sums = median(hashed);
    const double check = median(checked);
    std::printf("check of %.0f MB, median of %d, from the disk:  sha256sum %.2f s (%.0f MB/s)   check %.2f s "
                "(%.0f MB/s)   ratio %.2f (goal <= 1.00)\n",
                mb, rounds, sums, mb / sums, check, mb / check, check / sums);

    // sha256sum once more with every page it read still cached, the check
    // as always from the disk.
    timed(QStringLiteral("sha256sum"), paths);
    const double warmSums = timed(QStringLiteral("sha256sum"), paths);
    const double diskCheck = timed(tool, {QStringLiteral("check"), archive, QStringLiteral("--restart")});
    std::printf("sha256sum from the page cache %.2f s (%.0f MB/s)   check (from the disk) %.2f s (%.0f MB/s)\n",
                warmSums, mb / warmSums, diskCheck, mb / diskCheck);
    return 0;
}
