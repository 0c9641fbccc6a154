#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// SHA-256 of many files one after the other, the next blocks read on a
// thread of its own while the last ones are hashed: the disk never waits
// for the processor, nor the processor for the disk, so that a check of
// the archive goes at the pace of the slower of the two, not of both
// added.
//
// Each file is read from the disk, not from what the page cache may still
// hold of it (its cached pages are dropped before it is read, where the
// kernel allows), and dropped again afterwards, so that checking a large
// archive does not push everything else out of memory.
class LuReadAheadHasher
{
public:
    struct Result {
        QString path;
        bool ok = false; // read to its end and hashed
        bool cancelled = false;
        int error = 0; // errno when it could not be opened or read
        QString errorText;
        qint64 size = 0; // bytes read
        QByteArray hex; // 64 lower-case hex digits when ok
    };

    // Starts reading `paths` at once. `cancel` (optional) stops both
    // threads between blocks.
    LuReadAheadHasher(const QStringList &paths, const std::atomic_bool *cancel = nullptr);
    // Stops the reader and waits for it.
    ~LuReadAheadHasher();
    LuReadAheadHasher(const LuReadAheadHasher &) = delete;
    LuReadAheadHasher &operator=(const LuReadAheadHasher &) = delete;

    // Hashes the next file of the list; `progress` (optional) gets the
    // bytes of it hashed so far after each block. Nothing once every file
    // was given.
    std::optional<Result> next(const std::function<void(qint64)> &progress = {});

private:
    struct Chunk {
        int file = 0;
        int buffer = -1; // index into m_buffers; -1: no bytes
        qint64 size = 0;
        bool end = false; // the file's last chunk
        int error = 0;
    };
    void readAll();
    bool readOne(int file);
    bool stopping() const;
    int takeBuffer(); // -1 when stopping
    void push(const Chunk &chunk);

    QStringList m_paths;
    const std::atomic_bool *m_cancel;
    std::atomic_bool m_stop{false};
    int m_next = 0; // the file next() hashes
    std::vector<std::unique_ptr<char[]>> m_buffers;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_free; // buffers the reader may fill
    std::deque<Chunk> m_ready; // filled, in order
    std::thread m_reader;
};
