#include "LuTrackReader.h"

#include <QString>

// Apart from LuTrackReader.cpp, which the command-line extractor links
// without Qt Core.
int LuTrackReader::kindForFileName(const QString &fileName)
{
    return kindForFileName(fileName.toUtf8().constData());
}
