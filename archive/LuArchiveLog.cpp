/*
 * Defines the archive's logging category, named "dravelo.archive".
 */
#include "LuArchiveLog.h"

Q_LOGGING_CATEGORY(lcArchive, "dravelo.archive")
