#pragma once

// Every libmpv option, property and command name the player uses, so that a
// misspelt name is a compile error in one place instead of a silently
// ignored string somewhere in the code.
namespace MpvNames {

// Options set once before the player is initialised.
constexpr const char kWid[] = "wid";
constexpr const char kHwdec[] = "hwdec";
constexpr const char kVideoOutput[] = "vo";
constexpr const char kGpuSoftware[] = "gpu-sw";
constexpr const char kAudioFallbackToNull[] = "audio-fallback-to-null";
constexpr const char kInputCursor[] = "input-cursor";
// A side channel that ends before the lead holds its last picture.
constexpr const char kKeepOpen[] = "keep-open";

// Options changed while the player runs.
constexpr const char kPause[] = "pause";
constexpr const char kSpeed[] = "speed";
constexpr const char kVolume[] = "volume";
constexpr const char kVideoZoom[] = "video-zoom";
constexpr const char kKeepAspect[] = "keepaspect";
// Which pictures the decoder leaves out; read when the decoder starts.
constexpr const char kSkipFrame[] = "vd-lavc-skipframe";
constexpr const char kSkipLoopFilter[] = "vd-lavc-skiploopfilter";
constexpr const char kSkipFrameNonKey[] = "nonkey";
constexpr const char kSkipAll[] = "all";
constexpr const char kSkipDefault[] = "default";

// Properties read or observed.
constexpr const char kTimePos[] = "time-pos";
constexpr const char kDuration[] = "duration";
constexpr const char kFileSize[] = "file-size";
constexpr const char kWidth[] = "width";
constexpr const char kHeight[] = "height";
constexpr const char kCurrentVideoOutput[] = "current-vo";
constexpr const char kContainerFps[] = "container-fps";
constexpr const char kEofReached[] = "eof-reached";

// Commands.
constexpr const char kLoadFile[] = "loadfile";
constexpr const char kStart[] = "start";
constexpr const char kStartNone[] = "none";
constexpr const char kStop[] = "stop";
constexpr const char kSeek[] = "seek";
constexpr const char kSeekAbsolute[] = "absolute";
constexpr const char kSeekAbsoluteExact[] = "absolute+exact";
constexpr const char kSeekAbsoluteKeyFrames[] = "absolute+keyframes";
constexpr const char kFrameStep[] = "frame-step";
constexpr const char kFrameBackStep[] = "frame-back-step";
constexpr const char kScreenshotToFile[] = "screenshot-to-file";

// Values.
constexpr const char kYes[] = "yes";
constexpr const char kNo[] = "no";
constexpr const char kAuto[] = "auto";
// Only outputs that draw into the given window: the GPU renderer, and plain
// X11 drawing where no OpenGL is usable at all. Left to itself libmpv would
// fall back to outputs that open a window of their own.
constexpr const char kEmbeddingOutputs[] = "gpu,x11";

}
