#pragma once

#include <QByteArray>
#include <QString>

// The tool's few outlets: its one-line messages on standard error, its help
// on standard output, and files written whole or not at all.
class LuToolOutput
{
public:
    // "dravelo-track: <message>" on standard error.
    static void message(const QString &text);
    static void help(const QString &text);
    // `text` as one word of a shell command line the user may copy: quoted
    // when it holds a space or another character the shell reads.
    static QString shellWord(const QString &text);
    // Writes `bytes` to `path` ("-": standard output) through a temporary
    // file, so that an old file is replaced only by a complete new one.
    static bool writeFile(const QString &path, const QByteArray &bytes, QString *error);
    // Copies a file to standard output.
    static bool copyToStdout(const QString &path, QString *error);
    // Without -v a command prints only its own one-line messages: the core's
    // diagnostics (one datum warning per point read, ...) are dropped.
    static void quietUnlessVerbose(bool verbose);
};
