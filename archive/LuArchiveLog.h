#pragma once

#include <QLoggingCategory>

// dravelo.archive: what the import copied, skipped, renamed and why.
Q_DECLARE_LOGGING_CATEGORY(lcArchive)
