#pragma once

struct LuBox;
class LuVideoFile;

// Probes of a track's boxes. Both read only inside their box: a box too
// short for the value gives 0.
class LuTrackProbes
{
public:
    // True when the "tkhd" box describes a track with a picture size.
    static bool probeFrameSize(const LuVideoFile &file, const LuBox &tkhd);
    // The distance from an audio chunk to its freeGPS box, from the audio
    // sample description of the "stsd" box.
    static int probeAudioGpsOffset(const LuVideoFile &file, const LuBox &stsd);
};
