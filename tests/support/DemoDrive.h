#pragma once

#include "PlayerWindow.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class LuPlayerApp;

// A drive as dravelo-demo-trip records it, in a folder of its own: three
// channels of recordings of a few seconds each, every one starting where the
// one before ended, with its GPS track inside; and the player opened on it as
// a driver opens a card, with the preferences of a first start.
//
// Built into the test (not a library) because it finds the demo's maker in
// the test's own DRAVELO_BINARY_DIR.
class DemoDrive
{
public:
    DemoDrive(int recordings, int seconds);

    // Records the drive; false, with error() saying why, when it cannot.
    bool make();
    QString error() const { return m_error; }

    int recordings() const { return m_recordings; }
    int seconds() const { return m_seconds; }
    // Every channel's recordings, by name.
    QStringList files() const { return m_files; }
    // A path in the drive's folder, for what a test writes beside it.
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Opens the window on every recording; `app` makes the player once the
    // preferences are reset (LuPlayerApp() when not given). False when the
    // window does not show.
    bool open(PlayerWindow &window, const std::function<LuPlayerApp *()> &app = {}) const;
    // The same on `files`, such as copies of the drive's recordings.
    static bool open(PlayerWindow &window, const QStringList &files, const std::function<LuPlayerApp *()> &app = {});
    // Which recording the window's lead pane plays (0 for the first), -1
    // when it plays none.
    int leadRecording(const PlayerWindow &window) const;

private:
    int m_recordings;
    int m_seconds;
    QTemporaryDir m_dir;
    QStringList m_files;
    QString m_error;
};
