#pragma once

#include <QLoggingCategory>

// dravelo.export: cutting, hashing and the manifest. Warnings by default;
// "dravelo.export.debug=true" in QT_LOGGING_RULES traces every step.
Q_DECLARE_LOGGING_CATEGORY(lcExport)
