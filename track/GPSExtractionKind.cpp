#include "GPSExtraction.h"

// Apart from GPSExtraction.cpp, which the command-line extractor links
// without Qt Core.
int trackKindForFileName(const QString &fileName)
{
    return trackKindForFileName(fileName.toUtf8().constData());
}
