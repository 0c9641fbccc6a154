#include "BenchRecordings.h"

#include "RecordingFixture.h"

bool BenchRecordings::write(Layout layout, const QString &path)
{
    using namespace Fixture;
    const QVector<Fix> fixes = drive(Records, 12.0);
    if (layout == FreeGps) {
        FreeGpsOptions o;
        o.spacing = Spacing;
        return freeGpsRecording(fixes, o).write(path);
    }
    GpsBoxOptions o;
    o.spacing = Spacing;
    return gpsBoxRecording(fixes, o).write(path);
}
