#pragma once

#include <QLoggingCategory>

// dravelo.trip: durations read from headers, trips found, exports written.
// Warnings only by default: grouping a card of thousands of files must not
// spend its time formatting tracing nobody asked for.
Q_DECLARE_LOGGING_CATEGORY(lcTrip)
