/*
 * Sends the program's Qt diagnostics where they belong. A message handler appends each record to
 * the log file while holding one mutex for the whole process. Filter rules choose which dravelo
 * categories speak. A splitter turns decoder output, which arrives in pieces, into one lcTrack
 * debug message per whole line.
 */
#include "DebugLog.h"

#include "AppConstants.h"
#include "LuLog.h"

#include <QByteArray>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>

#include <cstdlib>

void debugLogMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // A fatal message aborts before anything is written, so its own text never reaches the file.
    Q_UNUSED(context)
    if (type == QtFatalMsg)
        std::abort();

    // libmpv and other threads log too: one record at a time, never interleaved.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    // The relative name resolves against the current working directory. The file is opened anew
    // for each message, so deleting it while the program runs only stops the records.
    QFile file(QString::fromLatin1(AppConstants::kLogFileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QTextStream stream(&file);
    stream << text << "\r\n" << Qt::endl;
}

void configureLogCategories(bool toFile, bool verbose)
{
    // With either flag on, every dravelo category is enabled at every level. Otherwise only debug
    // and info are switched off.
    if (toFile || verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("dravelo.*=true"));
    else
        QLoggingCategory::setFilterRules(QStringLiteral("dravelo.*.debug=false\ndravelo.*.info=false"));
}

void logTrackProgress(const char *text)
{
    // Decoders print pieces of lines; extractions may run on other threads.
    thread_local QByteArray pending;
    // Each thread keeps its own unfinished tail. For example, "ab" followed by "c\nd" gives one
    // message "abc" and keeps "d" for the next call.
    pending += text;
    int end;
    while ((end = pending.indexOf('\n')) >= 0) {
        qCDebug(lcTrack).noquote() << QString::fromLocal8Bit(pending.constData(), end);
        pending.remove(0, end + 1);
    }
}
