/*
 * Implements the layouts subcommand: after the usual help and usage checks it prints each entry of
 * LuTrackLayouts::all() as its name, a tab and its description, in the list's own order.
 */
#include "LuLayoutsCommand.h"

#include "LuToolArguments.h"
#include "LuToolOutput.h"
#include "LuTrackLayouts.h"

const char *LuLayoutsCommand::summary()
{
    return "list the recorder layouts whose GPS tracks are read";
}

QString LuLayoutsCommand::help()
{
    return QStringLiteral(
        "Usage: dravelo-track layouts\n"
        "\n"
        "Lists every recorder layout whose GPS track dravelo-track and the player\n"
        "read, one per line: its name (as \"extract -v\" and the \"layout\" field of\n"
        "\"info\" give it), a tab, and what it is. They are tried in this order; the\n"
        "layouts after \"ts-packets\" only when none before them finds a track.\n"
        "\n"
        "Exit status: 0, or 2 for wrong usage.\n");
}

int LuLayoutsCommand::run(const QStringList &arguments)
{
    const LuToolArguments args(arguments);
    if (args.help()) {
        LuToolOutput::help(help());
        return 0;
    }
    QString usage = args.error();
    // Input files and -o are both refused with the same message, since the command reads nothing
    // and writes only to standard output.
    if (usage.isEmpty() && (!args.inputs().isEmpty() || args.hasOutput()))
        usage = QStringLiteral("layouts takes no file");
    if (!usage.isEmpty()) {
        LuToolOutput::message(usage + QStringLiteral(" (see dravelo-track layouts --help)"));
        return 2;
    }
    QString text;
    for (const LuTrackLayouts::Info &info : LuTrackLayouts::all())
        text += QStringLiteral("%1\t%2\n").arg(QLatin1String(info.name), QLatin1String(info.description));
    // The list goes out through the same routine that prints help text.
    LuToolOutput::help(text);
    return 0;
}
