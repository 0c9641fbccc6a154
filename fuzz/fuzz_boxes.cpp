// The box walker and its users over arbitrary bytes: the walk itself (in
// memory and over the file, every size form), the check of a recording's
// container, and the shortening of an edit list in place. What must hold:
// both walks give the same boxes and the same ending; a box lies inside the
// bytes unless it is the one cut short by their end; the walk ends within
// one box per 8 bytes; the container check gives one of its reasons; the
// edit list either fails and leaves the file as it was, or keeps its size.
#include "FuzzInput.h"
#include "LuBoxWalker.h"
#include "LuMovieEditList.h"
#include "LuTrackProbe.h"
#include "LuVideoFile.h"

#include <QFile>

#include <cstring>
#include <memory>

namespace {
QByteArray walk(LuBoxWalker &walker, qint64 size)
{
    QByteArray trace;
    LuBox box;
    qint64 boxes = 0;
    while (walker.next(box)) {
        if (++boxes > size / 8 + 1)
            fuzzFailure("the walk does not end");
        if (box.offset < 0 || box.size < box.headerSize || (!box.truncated && box.end() > size)
            || (box.truncated && box.end() <= size))
            fuzzFailure("a box outside the bytes", QString::number(box.offset));
        trace += QByteArray(box.type, 4) + QByteArray::number(box.offset) + ',';
        // Enter what could hold boxes, so that the nesting is walked too.
        if (box.hasTextType() && box.size - box.headerSize >= 8 && (box.offset & 1) == 0)
            walker.enter(box);
        else
            walker.skip(box);
    }
    return trace + (walker.damaged() ? "damaged" : "end");
}

QByteArray contents(const QByteArray &path)
{
    QFile f(QFile::decodeName(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzInput *input = [] {
        silenceDiagnostics();
        return new FuzzInput;
    }();
    input->setVideo(data, size);
    const QByteArray path = input->videoPath();
    for (const int forms : {int(LuBoxWalker::PlainSize), int(LuBoxWalker::LargeSize), int(LuBoxWalker::EverySize)}) {
        // An exactly sized copy: a read past the bytes is a read past the
        // allocation.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[size ? size : 1]);
        if (size)
            std::memcpy(exact.get(), data, size);
        LuBoxWalker inMemory(exact.get(), qint64(size), 0, qint64(size), forms);
        const LuVideoFile file(path.constData());
        LuBoxWalker onDisk(file, 0, file.size(), forms);
        if (walk(inMemory, qint64(size)) != walk(onDisk, file.size()))
            fuzzFailure("the walks in memory and over the file differ");
    }

    const int reason = LuTrackProbe::checkContainer(QFile::decodeName(path));
    if (reason != LuTrackStatus::NoReason && reason != LuTrackStatus::Damaged && reason != LuTrackStatus::NotAVideo)
        fuzzFailure("an unexpected reason", QString::number(reason));

    const QByteArray before = contents(path);
    QString error;
    const bool shortened = LuMovieEditList::shortenMediaEdit(QFile::decodeName(path), 0, 1, &error);
    const QByteArray after = contents(path);
    if (after.size() != before.size() || (!shortened && after != before))
        fuzzFailure("the edit list changed the file", error);
    return 0;
}
