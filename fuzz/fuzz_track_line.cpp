// The track line reader over arbitrary text: whatever the line, the sample
// holds only the status, letters and speeds of the line's form.
#include "FuzzInput.h"
#include "LuGPSModel.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        silenceDiagnostics();
        return true;
    }();
    (void)quiet;
    // The reader takes a NUL-terminated line, as read from a track file.
    const QByteArray line(reinterpret_cast<const char *>(data), int(size));
    const LuGPSModel sample(line.constData());
    (void)sample.dateTime();
    (void)sample.mapPointText();
    (void)sample.gsensorX();
    // The same bytes with their length, as a cache of an older build holds them.
    const LuGPSModel counted(line.constData(), line.size());
    (void)counted.dateTime();
    (void)counted.mapPointText();
    checkSample(sample);
    checkSample(counted);
    return 0;
}
