/*
 * Declares the export log category, showing only warnings and above by default.
 */
#include "LuExportLog.h"

Q_LOGGING_CATEGORY(lcExport, "dravelo.export", QtWarningMsg)
