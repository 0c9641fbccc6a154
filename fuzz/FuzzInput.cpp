/*
 * Checks the track extraction against fuzz input. Each input's bytes are written to an in-memory
 * file, LuTrackReader reads that file through its /proc path, and every line of the resulting
 * track is checked against the grammar and the sample's value ranges. A single FuzzInput is built
 * on first use, right after diagnostics are silenced, and reused for every run. Any broken
 * property prints a line to stderr and aborts the process.
 */
#include "FuzzInput.h"

#include "LuTrackReader.h"
#include "LuGPSModel.h"
#include "LuPrintSink.h"
#include "LuTrackGrammar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {
int memoryFile(const char *name)
{
    // memfd files exist only in memory, and MFD_CLOEXEC keeps them from being inherited by
    // programs this process executes. Failure aborts because no run can go on without them.
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    return fd;
}

void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

QByteArray procPath(int fd)
{
    // A path through which code that only takes a file name can open the memory file.
    return QByteArray("/proc/self/fd/") + QByteArray::number(fd);
}
}

FuzzInput::FuzzInput()
    : m_video(memoryFile("video"))
    , m_track(memoryFile("track"))
    , m_videoPath(procPath(m_video))
    , m_trackPath(procPath(m_track))
{
}

FuzzInput::~FuzzInput()
{
    ::close(m_video);
    ::close(m_track);
}

void FuzzInput::setVideo(const uint8_t *data, size_t size)
{
    // Truncating first removes any longer bytes left by the previous input. The track file is
    // emptied as well for each new input.
    if (::ftruncate(m_video, 0) != 0 || (size && ::pwrite(m_video, data, size, 0) != ssize_t(size)))
        std::abort();
    if (::ftruncate(m_track, 0) != 0)
        std::abort();
}

QByteArray FuzzInput::track() const
{
    QByteArray all;
    char buffer[65536];
    off_t at = 0;
    for (;;) {
        // pread reads at an explicit offset and leaves the descriptor's position alone. A read
        // error ends the loop like end of file, and whatever was read is returned.
        const ssize_t n = ::pread(m_track, buffer, sizeof buffer, at);
        if (n <= 0)
            break;
        all.append(buffer, int(n));
        at += n;
    }
    return all;
}

void silenceDiagnostics()
{
    LuPrintSink::setTarget(LuPrintSink::Drop);
    qInstallMessageHandler(dropMessage);
    // Tracing off, so that no message is even put together.
    QLoggingCategory::setFilterRules(QStringLiteral("dravelo.*.debug=false"));
    // A fixed time zone: the C library then stops looking at the system's
    // zone file for every date a track line gives.
    ::setenv("TZ", "UTC", 1);
}

QString scratchFolder()
{
    // Created once per process and removed at exit. /dev/shm is preferred when writable, so
    // scratch files stay in memory.
    static QString folder;
    if (folder.isEmpty()) {
        const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        QByteArray pattern = QFile::encodeName(base + QStringLiteral("/dravelo-fuzz.XXXXXX"));
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        folder = QFile::decodeName(pattern);
        std::atexit([] { QDir(folder).removeRecursively(); });
    }
    return folder;
}

void fuzzFailure(const char *what, const QString &detail)
{
    // Prints "property failed: what" and adds ": detail" only when a detail is given.
    std::fprintf(stderr, "property failed: %s%s%s\n", what, detail.isEmpty() ? "" : ": ",
                 detail.toLocal8Bit().constData());
    std::abort();
}

void checkSample(const LuGPSModel &s)
{
    const char status = s.status();
    if (status != 'A' && status != 'V' && status != '\0')
        fuzzFailure("a status off the grammar", QString(QLatin1Char(status)));
    if ((s.nsIndicator() != 'N' && s.nsIndicator() != 'S') || (s.ewIndicator() != 'E' && s.ewIndicator() != 'W'))
        fuzzFailure("a hemisphere off the grammar", QString::fromLatin1(s.rawTimeText()));
    // Written as !(x >= 0) so that a NaN speed fails as well.
    if (!(s.speedKnots() >= 0))
        fuzzFailure("a speed below 0", QString::number(double(s.speedKnots())));
}

void fuzzExtraction(const uint8_t *data, size_t size, int kind)
{
    // Runs once per process, so diagnostics are silenced before the first read. The input is never
    // deleted, so its memory files stay open for the life of the process.
    static FuzzInput *input = [] {
        silenceDiagnostics();
        return new FuzzInput;
    }();
    input->setVideo(data, size);
    const LuTrackReader::Result read = LuTrackReader().read(input->videoPath().constData(), kind);
    QByteArray track = QByteArray::fromStdString(read.text);
    // An input that yields no track is not a failure.
    if (track.isEmpty())
        return;
    // Every line whole and on the grammar, its values where a fix can lie:
    // one infinite or 300-digit latitude breaks the route of the whole file.
    if (!track.endsWith('\n'))
        fuzzFailure("the track ends inside a line");
    // Dropping the final newline keeps split from yielding an empty last line.
    track.chop(1);
    for (const QByteArray &line : track.split('\n')) {
        if (!LuTrackGrammar::matches(line.constData(), size_t(line.size())))
            fuzzFailure("off the grammar", QString::fromLatin1(line));
        const LuGPSModel sample(line.constData(), line.size());
        (void)sample.dateTime();
        checkSample(sample);
    }
}
