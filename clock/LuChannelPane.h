#pragma once

// What the channel clock needs of one video pane. The window's panes
// implement it on libmpv; the tests implement it with fakes that drift,
// stall and jump on command.
class LuChannelPane
{
public:
    virtual ~LuChannelPane() = default;

    // Seconds into the pane's own file as last reported; negative while
    // nothing is known (no file, or loading).
    virtual double observedPosition() const = 0;
    // Length of the pane's file in seconds; 0 while unknown.
    virtual double fileDuration() const = 0;
    // Length of one of the pane's frames in seconds; 0 while unknown.
    virtual double frameInterval() const = 0;
    // False from a seek or load until the pane plays again from its new
    // place: until then its position belongs to where it was.
    virtual bool settled() const = 0;
    // The pane's file cannot be decoded: nothing to keep in step.
    virtual bool failed() const = 0;

    virtual void applyPause(bool paused) = 0;
    virtual void applySpeed(double factor) = 0;
    virtual void seekExact(double seconds) = 0;
    virtual void stepFrame(bool forward) = 0;
    // How much the decoder does: everything (normal play, paused pictures,
    // steps); every frame without the deblocking filter (fast play, where
    // the decoders of three channels otherwise leave the lead's pictures
    // late on the screen); key frames only (speeds no decoder keeps up with
    // in every frame).
    enum class DecoderLoad { Full, NoDeblocking, KeyFramesOnly };
    virtual void applyDecoderLoad(DecoderLoad load) = 0;
};
