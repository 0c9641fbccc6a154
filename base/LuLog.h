#pragma once

#include <QLoggingCategory>

// The player's diagnostics, one category per subsystem. Tracing (which
// routine ran, with what values) is debug level and stays off the terminal
// unless asked for (--verbose, or QT_LOGGING_RULES such as
// "dravelo.player.debug=true"); what goes wrong is a warning and always shows.
// With a debuglog.txt at start every category goes to that file.
Q_DECLARE_LOGGING_CATEGORY(lcApp)      // dravelo.app: start-up, settings, languages
Q_DECLARE_LOGGING_CATEGORY(lcTrack)    // dravelo.track: extraction steps
Q_DECLARE_LOGGING_CATEGORY(lcGeo)      // dravelo.geo: datum conversions, distances
Q_DECLARE_LOGGING_CATEGORY(lcLibrary)  // dravelo.library: file models, track cache, list
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)   // dravelo.player: video surfaces and libmpv
Q_DECLARE_LOGGING_CATEGORY(lcPlayback) // dravelo.playback: the main window's playback
Q_DECLARE_LOGGING_CATEGORY(lcMap)      // dravelo.map: map pages and their bridge
Q_DECLARE_LOGGING_CATEGORY(lcUi)       // dravelo.ui: windows, dialogs, gauges
Q_DECLARE_LOGGING_CATEGORY(lcNet)      // dravelo.net: usage record
