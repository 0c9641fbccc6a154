#include "DebugLog.h"

#include "AppConstants.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>

#include <cstdlib>

void debugLogMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    Q_UNUSED(context)
    if (type == QtFatalMsg)
        std::abort();

    // libmpv and other threads log too: one record at a time, never interleaved.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    QFile file(QLatin1String(AppConstants::kLogFileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QTextStream stream(&file);
    stream << text << "\r\n" << Qt::endl;
}
