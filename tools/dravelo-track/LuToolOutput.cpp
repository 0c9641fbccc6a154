/*
 * Gives the tool its output paths: prefixed one-line messages on standard error, help text on
 * standard output, shell quoting for command lines it prints, and whole-file writes. writeFile()
 * treats "-" as standard output and otherwise goes through QSaveFile; copyToStdout() reads a file
 * whole and hands it to that same "-" path. quietUnlessVerbose() replaces Qt's message handler for
 * the whole process, so it affects every diagnostic after it.
 */
#include "LuToolOutput.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>

namespace {
// Every Qt diagnostic is discarded except a fatal one, which still ends the process.
void dropMessage(QtMsgType type, const QMessageLogContext &, const QString &)
{
    if (type == QtFatalMsg)
        std::abort();
}
}

void LuToolOutput::quietUnlessVerbose(bool verbose)
{
    if (!verbose)
        qInstallMessageHandler(dropMessage);
}

void LuToolOutput::message(const QString &text)
{
    std::fprintf(stderr, "dravelo-track: %s\n", text.toLocal8Bit().constData());
}

QString LuToolOutput::shellWord(const QString &text)
{
    // An empty string is never plain, so it comes back as '' and still stays one word.
    bool plain = !text.isEmpty();
    for (const QChar c : text)
        if (!(c.isLetterOrNumber() || QStringLiteral("_@%+=:,./-~").contains(c)))
            plain = false;
    // A "~" only at the start means a home folder to the shell.
    if (plain && !text.startsWith(QLatin1Char('~')))
        return text;
    QString quoted = text;
    // Each single quote becomes '\'' (close, escaped quote, reopen): it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

void LuToolOutput::help(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
}

bool LuToolOutput::writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    if (path == QLatin1String("-")) {
        if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
            std::fflush(stdout) != 0) {
            *error = QStringLiteral("cannot write to standard output");
            return false;
        }
        return true;
    }
    QSaveFile file(path);
    // QSaveFile writes beside `path` and commit() moves the result over the old file, so any
    // failure leaves the old file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1 (%2)").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool LuToolOutput::copyToStdout(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    return writeFile(QStringLiteral("-"), file.readAll(), error);
}
