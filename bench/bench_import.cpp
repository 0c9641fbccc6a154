// The archive's import against what a careful user would do by hand, in the
// same run on the same disk: "cp -r" of the card followed by "sha256sum" of
// every copy (goal: the import takes at most 1.1 times as long, though it
// also flushes every file, reads it back from the disk and checks the
// source did not change). And SHA-256 alone, against sha256sum, on one
// large file.
//
// The card: 2,000 recordings of 200 KB to 1 MB of random bytes, two cameras
// over five days, one in ten under an Event folder; a photo for every eight
// recordings (300 KB to 1.5 MB, in DCIM/Photo), the camera's log, and what
// a desktop leaves (its trash, "._" files beside photos), which the import
// leaves behind and cp copies; made in a temporary folder beside the
// archive (under the current folder: run it on the disk to measure). The card's files are in the page cache for both sides alike.
// The two sides take turns, a fresh destination each round; medians of the
// rounds, since the disk and the processors are shared.
//
//   bench_import [--files N] [--rounds N]
#include "LuArchiveImport.h"
#include "LuSha256.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {
bool writeRandom(const QString &path, int size, QRandomGenerator &random)
{
    QByteArray bytes(size & ~3, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Camera A: "2024_0305_081502_0001A.MP4"; camera B:
// "NO20240305-081502-000001F.MP4"; a minute apart, five days.
QString recordingName(int i)
{
    const QDateTime t = QDateTime(QDate(2024, 3, 4 + (i / 2) % 5), QTime(7, 0), Qt::UTC).addSecs(60 * (i / 10));
    if (i % 2 == 0)
        return t.toString(QStringLiteral("yyyy_MMdd_HHmmss")) +
               QStringLiteral("_%1A.MP4").arg(i, 4, 10, QLatin1Char('0'));
    return QStringLiteral("NO") + t.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral("-%1F.MP4").arg(i, 6, 10, QLatin1Char('0'));
}

bool runShell(const QString &script)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString quoted(const QString &path)
{
    return QLatin1Char('\'') + QString(path).replace(QLatin1String("'"), QLatin1String("'\\''")) + QLatin1Char('\'');
}

double seconds(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e9;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("dravelo.*=false"));
    const QStringList args = app.arguments();
    const auto option = [&](const char *name, int fallback) {
        const int at = args.indexOf(QLatin1String(name));
        return at > 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
    };
    const int files = option("--files", 2000);
    const int rounds = option("--rounds", 3);
    QTemporaryDir work(QDir::currentPath() + QStringLiteral("/bench-import-XXXXXX"));
    if (!work.isValid())
        return 1;
    const QString card = work.filePath(QStringLiteral("card"));
    QRandomGenerator random(2024);
    qint64 bytes = 0;
    for (int i = 0; i < files; ++i) {
        const QString folder = i % 10 == 9 ? QStringLiteral("/DCIM/Event/") : QStringLiteral("/DCIM/Movie/");
        const int size = 200 * 1000 + int(random.bounded(800 * 1000));
        if (!writeRandom(card + folder + recordingName(i), size, random))
            return 1;
        bytes += size & ~3;
    }
    int photos = 0;
    for (int i = 0; i < files; i += 8, ++photos) {
        const QDateTime t = QDateTime(QDate(2024, 3, 4 + (i / 2) % 5), QTime(7, 0, 30), Qt::UTC).addSecs(60 * (i / 10));
        const int size = 300 * 1000 + int(random.bounded(1200 * 1000));
        const QString name = t.toString(QStringLiteral("yyyy_MMdd_HHmmss")) +
                             QStringLiteral("_%1.JPG").arg(i, 4, 10, QLatin1Char('0'));
        if (!writeRandom(card + QStringLiteral("/DCIM/Photo/") + name, size, random) ||
            !writeRandom(card + QStringLiteral("/DCIM/Photo/._") + name, 4096, random))
            return 1;
        bytes += size & ~3;
    }
    if (!writeRandom(card + QStringLiteral("/System/camera.log"), 64 * 1024, random) ||
        !writeRandom(card + QStringLiteral("/.Trashes/501/old.MP4"), 500 * 1000, random))
        return 1;
    bytes += 64 * 1024;
    const int cameraFiles = files + photos + 1;
    std::printf("card: %d recordings, %d photos, a log (%.1f MB), a desktop's leftovers, in %s\n", files, photos,
                bytes / 1e6, qPrintable(work.path()));
    runShell(QStringLiteral("sync"));

    QVector<double> byHand;
    QVector<double> ours;
    // Again on the same card: nothing to copy, but every archived copy is
    // read to be compared with its card file and its verified digest;
    // against sha256sum of both.
    QVector<double> checkByHand;
    QVector<double> again;
    QElapsedTimer t;
    for (int round = 0; round < rounds; ++round) {
        const QString copy = work.filePath(QStringLiteral("copy"));
        const QString archive = work.filePath(QStringLiteral("archive"));
        t.start();
        if (!runShell(QStringLiteral("cp -r %1 %2 && find %2 -type f -print0 | xargs -0 sha256sum")
                          .arg(quoted(card), quoted(copy))))
            return 1;
        byHand << seconds(t);
        runShell(QStringLiteral("sync"));

        t.restart();
        LuArchiveImport job({{card}, archive, QString(), false});
        job.run();
        ours << seconds(t);
        if (job.status() != LuArchiveImport::Ok || job.summary().copied != cameraFiles) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(job.message()));
            return 1;
        }
        t.restart();
        if (!runShell(QStringLiteral("find %1 %2 -type f -print0 | xargs -0 sha256sum").arg(quoted(card), quoted(archive))))
            return 1;
        checkByHand << seconds(t);
        t.restart();
        LuArchiveImport second({{card}, archive, QString(), false});
        second.run();
        again << seconds(t);
        if (second.status() != LuArchiveImport::Ok || second.summary().alreadyThere != cameraFiles) {
            std::fprintf(stderr, "second import failed: %s\n", qPrintable(second.message()));
            return 1;
        }
        std::printf("round %d:  cp -r + sha256sum %.2f s   import %.2f s   again: sha256sum of both %.2f s   "
                    "import %.2f s\n",
                    round + 1, byHand.last(), ours.last(), checkByHand.last(), again.last());
        QDir(copy).removeRecursively();
        QDir(archive).removeRecursively();
        runShell(QStringLiteral("sync"));
    }
    for (QVector<double> *times : {&byHand, &ours, &checkByHand, &again})
        std::sort(times->begin(), times->end());
    const double hand = byHand.at(rounds / 2);
    const double import = ours.at(rounds / 2);
    std::printf("import of %d files, median of %d:  cp -r + sha256sum %.2f s   import %.2f s (%.0f MB/s)   "
                "ratio %.2f (goal <= 1.10)\n",
                cameraFiles, rounds, hand, import, bytes / 1e6 / import, import / hand);
    std::printf("the same card again, median:  sha256sum of card and archive %.2f s   import %.2f s   ratio %.2f\n",
                checkByHand.at(rounds / 2), again.at(rounds / 2), again.at(rounds / 2) / checkByHand.at(rounds / 2));

    // SHA-256 alone: one 512 MB file from the page cache.
    const QString large = work.filePath(QStringLiteral("large"));
    QFile out(large);
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    for (int i = 0; i < 64; ++i) {
        QByteArray block(8 << 20, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        out.write(block);
    }
    out.close();
    LuSha256::ofFile(large);
    t.restart();
    LuSha256::ofFile(large);
    const double hashOurs = seconds(t);
    t.restart();
    runShell(QStringLiteral("sha256sum ") + quoted(large));
    const double hashTool = seconds(t);
    t.restart();
    {
        QFile in(large);
        in.open(QIODevice::ReadOnly);
        QCryptographicHash portable(QCryptographicHash::Sha256);
        portable.addData(&in);
    }
    const double hashPortable = seconds(t);
    const double mb = 512 * 1.048576;
    std::printf("SHA-256 of %.0f MB:  LuSha256 %.2f s (%.0f MB/s)   sha256sum %.2f s (%.0f MB/s)   speed ratio %.2f   "
                "[QCryptographicHash %.2f s (%.0f MB/s)]\n",
                mb, hashOurs, mb / hashOurs, hashTool, mb / hashTool, hashTool / hashOurs, hashPortable,
                mb / hashPortable);
    return 0;
}
