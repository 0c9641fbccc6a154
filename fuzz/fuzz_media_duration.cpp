// The media length reader over arbitrary bytes as a recording: MP4/MOV
// movie and track headers, and the clocks of a transport stream. What must
// hold: a length given is finite and within what a recorder writes, the
// transport stream span within what two 33-bit clocks can measure, and
// reading by path gives what reading the opened file gives.
#include "FuzzInput.h"
#include "LuMediaDuration.h"
#include "LuTsTimes.h"
#include "LuVideoFile.h"

#include <QFile>

#include <cmath>
#include <optional>

namespace {
void checkLength(const std::optional<double> &seconds, const char *what)
{
    if (seconds && !(*seconds > 0.0 && *seconds <= LuMediaDuration::MaxSeconds))
        fuzzFailure(what, QString::number(*seconds, 'g', 17));
}

// From the earliest start to the latest end of the streams: each start
// within half the clock's range of the first, each stream's own span below
// a whole range, plus one frame of less than a second.
constexpr double kLongestSpan = (double(quint64(1) << 34) + LuTsTimes::ClockHz) / LuTsTimes::ClockHz;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzInput *input = [] {
        silenceDiagnostics();
        return new FuzzInput;
    }();
    input->setVideo(data, size);
    const LuVideoFile file(input->videoPath().constData());
    if (!file.isOpen())
        fuzzFailure("the input cannot be opened");

    const std::optional<double> seconds = LuMediaDuration::seconds(file);
    checkLength(seconds, "length out of range");
    checkLength(LuMediaDuration::movieSeconds(file), "movie length out of range");
    checkLength(LuMediaDuration::transportStreamSeconds(file), "stream length out of range");
    const std::optional<double> span = LuTsTimes::span(file);
    if (span && !(*span >= 0.0 && *span <= kLongestSpan))
        fuzzFailure("transport stream span out of range", QString::number(*span, 'g', 17));

    const std::optional<double> byPath = LuMediaDuration::seconds(QFile::decodeName(input->videoPath()));
    if (byPath != seconds)
        fuzzFailure("the length by path differs from the length of the opened file");
    return 0;
}
