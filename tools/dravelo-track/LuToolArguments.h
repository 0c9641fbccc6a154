#pragma once

#include <QString>
#include <QStringList>

// The arguments of one dravelo-track command: the inputs, "-o FILE" (also
// "--output FILE", "--output=FILE", "-oFILE"), "-v"/"--verbose" and
// "-h"/"--help", and the switches of its own a command names (such as
// "--json"). "--" ends the options, so a file named "-x" can be given.
class LuToolArguments
{
public:
    explicit LuToolArguments(const QStringList &arguments, const QStringList &switches = {});

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QStringList inputs() const { return m_inputs; }
    QString output() const { return m_output; }
    bool hasOutput() const { return m_hasOutput; }
    bool verbose() const { return m_verbose; }
    bool help() const { return m_help; }
    // Whether one of the command's own switches was given.
    bool has(const QString &name) const { return m_switches.contains(name); }

private:
    QStringList m_inputs;
    QString m_output;
    bool m_hasOutput = false;
    bool m_verbose = false;
    bool m_help = false;
    QStringList m_switches;
    QString m_error;
};
