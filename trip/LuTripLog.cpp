/*
 * Defines the trip logging category, which shows warnings and above by default.
 */
#include "LuTripLog.h"

Q_LOGGING_CATEGORY(lcTrip, "dravelo.trip", QtWarningMsg)
