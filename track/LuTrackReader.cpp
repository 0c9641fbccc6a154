#include "LuTrackReader.h"

#include "LuPrintSink.h"
#include "LuTrackOutput.h"
#include "LuTrackSource.h"
#include "LuTrailerDecoder.h"
#include "LuVideoFile.h"

#include <cstdio>

bool LuTrackReader::Result::save(const char *path) const
{
    std::FILE *file = path ? std::fopen(path, "wb") : nullptr;
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

LuTrackReader::LuTrackReader()
    : m_decoders(layouts())
{
}

LuTrackReader::LuTrackReader(Decoders decoders)
    : m_decoders(std::move(decoders))
{
}

LuTrackReader::Result LuTrackReader::read(const char *videoPath) const
{
    // By the name alone: a folder's name says nothing of the file.
    const char *name = videoPath;
    for (const char *at = videoPath; at && *at; ++at)
        if (*at == '/')
            name = at + 1;
    return read(videoPath, kindForFileName(name));
}

LuTrackReader::Result LuTrackReader::read(const char *videoPath, int kind) const
{
    LuPrintSink::print("RMCINFO size %d\n", 80);
    Result result;
    if (!videoPath) {
        result.reason = Result::CannotOpen;
        return result;
    }
    const LuTrackSource video(videoPath, kind);
    LuTrackOutput out;
    // A name that does not say what the file holds (a transport stream saved
    // as .mp4, an MP4 saved as .ts, a "gps " index or an "_haisi" track in a
    // file named .mov) meets the player's own decoders of the real container
    // in the second round, before the later layouts: the track then comes
    // out as it would under the right name, where a later layout would read
    // the same records without their G values.
    for (int round = LuTrackDecoder::ByName; round <= LuTrackDecoder::Further; ++round) {
        for (const std::shared_ptr<const LuTrackDecoder> &decoder : m_decoders) {
            if (decoder->recognise(video) != round)
                continue;
            out.restart();
            out.setFineScale(false);
            // One that reports success over no line (a "gps0" box of another
            // layout, an empty chunk table) must not hide those after it.
            if (decoder->read(video, out) < 0 || out.lines() == 0)
                continue;
            result.layout = decoder->layout();
            if (result.layout == LuTrackLayouts::GpsIndex && out.fineScale())
                result.layout = LuTrackLayouts::Haisi;
            result.fineScale = result.layout == LuTrackLayouts::Haisi;
            result.lines = out.lines();
            result.text = out.takeText();
            result.reason = Result::NoReason;
            return result;
        }
    }
    result.reason = LuVideoFile(videoPath).isOpen() ? Result::NoTrack : Result::CannotOpen;
    return result;
}

bool LuTrackReader::holdsTextTrailer(const char *videoPath)
{
    return LuTrailerDecoder::holdsTrailer(videoPath);
}

namespace {
// Case-insensitive for ASCII letters; in a UTF-8 name, the long s (U+017F)
// also matches 's', as Unicode case folding makes it.
size_t matchAt(const char *name, const char *pattern)
{
    size_t n = 0;
    for (const char *p = pattern; *p; ++p) {
        const char c = name[n];
        if (*p == 's' && c == '\xc5' && name[n + 1] == '\xbf') {
            n += 2;
            continue;
        }
        if (c == 0 || (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != *p)
            return 0;
        ++n;
    }
    return n;
}

bool contains(const char *name, const char *pattern)
{
    for (const char *at = name; *at; ++at)
        if (matchAt(at, pattern))
            return true;
    return false;
}
}

int LuTrackReader::kindForFileName(const char *fileName)
{
    if (!fileName)
        return 0;
    if (contains(fileName, ".mp4"))
        return 1;
    if (contains(fileName, ".mov"))
        return 0;
    if (contains(fileName, ".ts"))
        return 2;
    return 0;
}
