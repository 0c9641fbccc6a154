// Extraction of one hour of records (3600) from a 1.5 GiB recording, in the
// freeGPS layout and in the "gps " index layout, against the floor: a minimal
// reader that already knows where the index is and reads only the index and
// the 3600 records (one read each), writing the same track lines.
// Counters per extraction: bytes_read and read_calls (from /proc/self/io).
// The Cold variants first drop the recording from the page cache, as when it
// is read from the camera's card for the first time; their storage_bytes
// counter is what was fetched from the disk.
#include "BenchRecordings.h"
#include "LuTrackReader.h"
#include "LuPrintSink.h"
#include "LuRmcInfo.h"
#include "LuTrackLine.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
struct Io {
    long long bytes = 0;
    long long calls = 0;
    long long storage = 0;
};

Io readIo()
{
    Io io;
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly))
        return io;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            io.bytes = line.mid(6).trimmed().toLongLong();
        else if (line.startsWith("syscr:"))
            io.calls = line.mid(6).trimmed().toLongLong();
        else if (line.startsWith("read_bytes:"))
            io.storage = line.mid(11).trimmed().toLongLong();
    }
    return io;
}

struct Recording {
    QByteArray video;
    QByteArray track;
    qint64 indexAt = 0; // the "stco" or "gps " box
};

class Files
{
public:
    static Files &instance()
    {
        static Files files;
        return files;
    }
    Recording freeGps;
    Recording gpsIndex;

private:
    Files()
    {
        LuPrintSink::setTarget(LuPrintSink::Drop);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        freeGps = make(BenchRecordings::FreeGps, "FREEGPS.MOV", "stco");
        gpsIndex = make(BenchRecordings::GpsIndex, "GPSINDEX.MP4", "gps ");
    }
    Recording make(BenchRecordings::Layout layout, const char *name, const char *index)
    {
        Recording r;
        const QString path = m_dir.filePath(QLatin1String(name));
        if (!BenchRecordings::write(layout, path))
            qFatal("cannot write %s", qPrintable(path));
        r.video = QFile::encodeName(path);
        r.track = r.video + ".txt";
        // The index lies in "moov" at the end of the file; the floor is told where.
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const qint64 tail = qMin<qint64>(f.size(), 1 << 20);
        f.seek(f.size() - tail);
        const QByteArray bytes = f.read(tail);
        r.indexAt = f.size() - tail + bytes.lastIndexOf(index) - 4;
        // On the disk, so that dropping it from the cache really drops it.
        const int fd = ::open(r.video.constData(), O_RDONLY);
        ::fdatasync(fd);
        ::close(fd);
        return r;
    }
    QTemporaryDir m_dir;
};

void report(benchmark::State &state, const Io &before)
{
    const Io after = readIo();
    const double n = double(state.iterations());
    state.counters["bytes_read"] = double(after.bytes - before.bytes) / n;
    state.counters["read_calls"] = double(after.calls - before.calls) / n;
    state.counters["storage_bytes"] = double(after.storage - before.storage) / n;
}

// Drops the recording from the page cache (outside the timing).
void evict(benchmark::State &state, const Recording &r)
{
    state.PauseTiming();
    const int fd = ::open(r.video.constData(), O_RDONLY);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
    state.ResumeTiming();
}

void BM_ExtractFreeGps(benchmark::State &state)
{
    const Recording &r = Files::instance().freeGps;
    const Io before = readIo();
    for (auto _ : state) {
        if (state.range(0))
            evict(state, r);
        const LuTrackReader::Result read = LuTrackReader().read(r.video.constData(), 0);
        if (!read.found() || !read.save(r.track.constData()))
            state.SkipWithError("no track");
    }
    report(state, before);
}

void BM_ExtractGpsIndex(benchmark::State &state)
{
    const Recording &r = Files::instance().gpsIndex;
    const Io before = readIo();
    for (auto _ : state) {
        if (state.range(0))
            evict(state, r);
        const LuTrackReader::Result read = LuTrackReader().read(r.video.constData(), 1);
        if (!read.found() || !read.save(r.track.constData()))
            state.SkipWithError("no track");
    }
    report(state, before);
}

// The floor: one read for the index, one per record, the same lines written.
// entrySize: 4 ("stco") or 8 ("gps "); recordAt: where an entry's record is.
template <typename RecordAt>
int floorExtraction(const Recording &r, int entrySize, RecordAt recordAt)
{
    const int fd = ::open(r.video.constData(), O_RDONLY);
    uchar head[16];
    if (::pread(fd, head, sizeof head, r.indexAt) != sizeof head)
        return -1;
    const quint32 count = qFromBigEndian<quint32>(head + 12);
    QByteArray index(int(count) * entrySize, '\0');
    if (::pread(fd, index.data(), size_t(index.size()), r.indexAt + 16) != index.size())
        return -1;
    std::FILE *out = std::fopen(r.track.constData(), "wb");
    uchar record[112];
    for (quint32 i = 0; i < count; ++i) {
        const quint32 entry = qFromBigEndian<quint32>(index.constData() + i * entrySize);
        if (::pread(fd, record, sizeof record, recordAt(entry)) != sizeof record)
            return -1;
        const QByteArray line = LuTrackLine::format(LuTrackLine::TwoDigitYear, LuRmcInfo::fromBytes(record + 32).toFix());
        std::fwrite(line.constData(), 1, size_t(line.size()), out);
    }
    std::fclose(out);
    ::close(fd);
    return 0;
}

void BM_FloorFreeGps(benchmark::State &state)
{
    const Recording &r = Files::instance().freeGps;
    const Io before = readIo();
    for (auto _ : state) {
        if (state.range(0))
            evict(state, r);
        floorExtraction(r, 4, [](quint32 chunk) { return qint64(chunk) + 32768 + 16; });
    }
    report(state, before);
}

void BM_FloorGpsIndex(benchmark::State &state)
{
    const Recording &r = Files::instance().gpsIndex;
    const Io before = readIo();
    for (auto _ : state) {
        if (state.range(0))
            evict(state, r);
        floorExtraction(r, 8, [](quint32 position) { return qint64(position) + 16; });
    }
    report(state, before);
}
}

// Argument 0: warm page cache; 1: cold (the recording dropped from the cache).
BENCHMARK(BM_ExtractFreeGps)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorFreeGps)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractGpsIndex)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorGpsIndex)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
