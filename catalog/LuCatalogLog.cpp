/*
 * Defines the lcCatalog logging category, showing warnings and worse by default.
 */
#include "LuCatalogLog.h"

Q_LOGGING_CATEGORY(lcCatalog, "dravelo.catalog", QtWarningMsg)
