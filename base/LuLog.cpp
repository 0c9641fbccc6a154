#include "LuLog.h"

// Defines each category the header declares, under the name that logging rules match.
Q_LOGGING_CATEGORY(lcApp, "dravelo.app")
Q_LOGGING_CATEGORY(lcTrack, "dravelo.track")
Q_LOGGING_CATEGORY(lcGeo, "dravelo.geo")
Q_LOGGING_CATEGORY(lcLibrary, "dravelo.library")
Q_LOGGING_CATEGORY(lcPlayer, "dravelo.player")
Q_LOGGING_CATEGORY(lcPlayback, "dravelo.playback")
Q_LOGGING_CATEGORY(lcMap, "dravelo.map")
Q_LOGGING_CATEGORY(lcUi, "dravelo.ui")
Q_LOGGING_CATEGORY(lcNet, "dravelo.net")
