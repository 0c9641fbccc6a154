/*
 * Parses one command's argument list in a single left-to-right pass into inputs, an output name,
 * the verbose and help flags and the command's own switches. It stops at the first problem and
 * keeps it as the error, so callers check ok() before trusting the other fields.
 */
#include "LuToolArguments.h"

LuToolArguments::LuToolArguments(const QStringList &arguments, const QStringList &switches)
{
    bool optionsEnded = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // A lone "-" is an input, not an option, and after "--" every argument is an input even
        // when it starts with a dash.
        if (optionsEnded || a == QLatin1String("-") || !a.startsWith(QLatin1Char('-'))) {
            m_inputs.append(a);
        } else if (a == QLatin1String("--")) {
            optionsEnded = true;
        } else if (a == QLatin1String("-v") || a == QLatin1String("--verbose")) {
            m_verbose = true;
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            m_help = true;
        } else if (switches.contains(a)) {
            m_switches.append(a);
        } else if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            if (i + 1 >= arguments.size()) {
                m_error = QStringLiteral("%1 needs a file name").arg(a);
                return;
            }
            if (m_hasOutput) {
                m_error = QStringLiteral("only one output file may be given");
                return;
            }
            // The pre-increment consumes the name so the loop does not read it again; "-o -x"
            // gives "-x" as the output.
            m_output = arguments.at(++i);
            m_hasOutput = true;
        } else if (a.startsWith(QLatin1String("--output=")) || (a.startsWith(QLatin1String("-o")) && a.size() > 2)) {
            if (m_hasOutput) {
                m_error = QStringLiteral("only one output file may be given");
                return;
            }
            m_output = a.startsWith(QLatin1String("--")) ? a.mid(9) : a.mid(2);
            m_hasOutput = true;
        } else {
            m_error = QStringLiteral("unknown option %1").arg(a);
            return;
        }
    }
    // "--output=" or -o "" leave an empty name, refused here after the loop.
    if (m_hasOutput && m_output.isEmpty())
        m_error = QStringLiteral("the output file name is empty");
}
