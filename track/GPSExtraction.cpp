#include "GPSExtraction.h"

#include "LuExtractionState.h"
#include "LuPrintSink.h"
#include "LuFreeGpsDecoder.h"
#include "LuGps0Decoder.h"
#include "LuGpsBoxDecoder.h"
#include "LuTrailerDecoder.h"
#include "LuTsDecoder.h"

#include <mutex>

namespace {
std::mutex g_extraction;
}

int extractGPSInfo(const char *videoPath, const char *trackPath, int kind)
{
    std::lock_guard<std::mutex> lock(g_extraction);
    LuPrintSink::print("RMCINFO size %d\n", 80);
    LuExtractionState::setTrackPath(QByteArray(trackPath ? trackPath : ""));
    LuExtractionState::setHaisiFlag(false);
    if (!videoPath)
        return -1;

    if (LuTrailerDecoder::procJLVideoFile(videoPath) >= 0)
        return 0;
    const int gps0 = LuGps0Decoder::procGps0VideoFile(videoPath);
    if (gps0 >= 0)
        return 0;
    switch (kind) {
    case 1: {
        const int r = LuGpsBoxDecoder::procGpsBoxVideoFile(videoPath);
        if (r >= 0)
            return r;
        return LuFreeGpsDecoder::procFreeGpsVideoFile(videoPath);
    }
    case 0:
        return LuFreeGpsDecoder::procFreeGpsVideoFile(videoPath);
    case 2:
        return LuTsDecoder::procTsVideoFile(videoPath);
    default:
        return gps0;
    }
}

int haisiFlag()
{
    return LuExtractionState::haisiFlag() ? 1 : 0;
}

int trackKindForFileName(const QString &fileName)
{
    if (fileName.contains(QLatin1String(".mp4"), Qt::CaseInsensitive))
        return 1;
    if (fileName.contains(QLatin1String(".mov"), Qt::CaseInsensitive))
        return 0;
    if (fileName.contains(QLatin1String(".ts"), Qt::CaseInsensitive))
        return 2;
    return 0;
}
