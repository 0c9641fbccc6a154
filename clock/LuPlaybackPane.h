#pragma once

#include "LuChannelPane.h"

#include <QString>

// What the playback session needs of one video pane besides what the
// channel clock asks of it: a file to open and to let go of. The window's
// panes implement it on libmpv; the tests implement it with fakes.
class LuPlaybackPane : public LuChannelPane
{
public:
    // Opens `path` at `startSeconds`; the first picture is written to
    // `previewPath` unless a file is already there.
    virtual void openRecording(const QString &path, const QString &previewPath, double startSeconds) = 0;
    // Lets the file go; the pane shows nothing afterwards.
    virtual void closeRecording() = 0;
};
