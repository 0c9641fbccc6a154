#pragma once

#include <QLoggingCategory>

// dravelo.catalog: the library database opened, migrated, indexed and
// searched. Warnings only by default: an index of thousands of files must
// not spend its time formatting tracing nobody asked for.
Q_DECLARE_LOGGING_CATEGORY(lcCatalog)
