/*
 * Implements verify. run takes --originals out of the arguments itself and leaves the rest to
 * LuToolArguments. Once the command line is sound, it hands the export folder and the originals
 * folder to LuExportManifest::verify. Each check reported is printed at once through a callback,
 * and verdict then sums the checks into the last line. The exit status follows the Verification: 2
 * when the manifest could not be read, 1 when not everything matches, 0 otherwise.
 */
#include "LuVerifyCommand.h"

#include "LuExportManifest.h"
#include "LuToolArguments.h"
#include "LuToolOutput.h"

#include <QFileInfo>

#include <cstdio>

const char *LuVerifyCommand::summary()
{
    return "check an export's files (and its originals) against its manifest";
}

QString LuVerifyCommand::help()
{
    return QStringLiteral(
        "Usage: dravelo-track verify FOLDER [--originals DIR] [-v]\n"
        "\n"
        "Reads FOLDER/manifest.json, written by \"dravelo-track export\" or the\n"
        "player, hashes every exported file again and compares size and SHA-256\n"
        "with the manifest. The original recordings are checked too where they\n"
        "are found by name in DIR (the path the manifest records is not looked\n"
        "at: anyone may have written any path there); an original found nowhere\n"
        "is reported as not checked, which is no failure. A file in FOLDER that\n"
        "the manifest does not list, and a manifest edited by hand (its digest\n"
        "does not match, a key is given twice, or it holds a figure no export\n"
        "writes, such as a size that is no whole number of bytes), are failures.\n"
        "\n"
        "Only regular files inside FOLDER and DIR are read, none past the size\n"
        "the manifest gives it: a listed file that is a link, lies through a\n"
        "link or outside its folder (an absolute path, a \"..\"), or is no\n"
        "regular file (a device, a pipe, a file of /proc) is refused and named,\n"
        "a failure.\n"
        "\n"
        "Prints one line per file: \"NAME: ok\", or what differs (missing, size\n"
        "differs, hash differs, not listed in the manifest, refused), and last the\n"
        "verdict: \"verified: all N files checked match the manifest\", or \"NOT\n"
        "verified: F of N files checked do not match the manifest\".\n"
        "\n"
        "Options:\n"
        "  --originals DIR  a folder to look for the original recordings in\n"
        "  -v, --verbose    print diagnostics on standard error\n"
        "  -h, --help       show this help\n"
        "\n"
        "Exit status: 0 every file matches, 1 something differs or is missing,\n"
        "2 wrong usage or no readable manifest.\n"
        "\n"
        "Example:\n"
        "  dravelo-track verify incident --originals /media/card/DCIM\n");
}

int LuVerifyCommand::run(const QStringList &arguments)
{
    // --originals and its value are taken out here, so the folder after it is never counted among
    // the inputs. Both "--originals DIR" and "--originals=DIR" are accepted, and a later one
    // replaces an earlier one.
    QStringList rest;
    QString originals;
    QString usage;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--originals")) {
            // A trailing --originals with no value is only noted as an error and parsing goes on,
            // so a -h in the same line still shows the help.
            if (i + 1 >= arguments.size())
                usage = QStringLiteral("--originals needs a folder");
            else
                originals = arguments[++i];
        } else if (a.startsWith(QLatin1String("--originals="))) {
            // 12 is the length of "--originals=". A bare "--originals=" leaves originals empty,
            // the same as not giving the option.
            originals = a.mid(12);
        } else {
            rest << a;
        }
    }
    const LuToolArguments args(rest);
    if (args.help()) {
        LuToolOutput::help(help());
        return 0;
    }
    // The --originals error, when there is one, is reported before any error of LuToolArguments.
    if (usage.isEmpty())
        usage = args.error();
    if (usage.isEmpty() && args.hasOutput())
        usage = QStringLiteral("verify prints to standard output and takes no -o");
    // Exactly one folder is needed; none and two are both usage errors.
    if (usage.isEmpty() && args.inputs().size() != 1)
        usage = QStringLiteral("verify needs one export folder");
    // An empty originals skips this test; only a given folder must exist.
    if (usage.isEmpty() && !originals.isEmpty() && !QFileInfo(originals).isDir())
        usage = QStringLiteral("%1: no such folder").arg(originals);
    if (!usage.isEmpty()) {
        LuToolOutput::message(usage + QStringLiteral(" (see dravelo-track verify --help)"));
        return 2;
    }
    LuToolOutput::quietUnlessVerbose(args.verbose());

    // Each check's line is flushed as soon as it is reported, so results appear while large files
    // are still being hashed, and in order through a pipe.
    const LuExportManifest::Verification v =
        LuExportManifest::verify(args.inputs().first(), originals, nullptr, [](const LuExportManifest::Check &c) {
            std::printf("%s\n", c.line().toLocal8Bit().constData());
            std::fflush(stdout);
        });
    // With no readable manifest there is no verdict line; the error goes out through LuToolOutput
    // with status 2.
    if (!v.readable) {
        LuToolOutput::message(v.error);
        return 2;
    }
    std::printf("%s\n", verdict(v).toLocal8Bit().constData());
    return v.allMatch() ? 0 : 1;
}

// Failed checks and not-found ones are counted apart; not-found ones are left out of the checked
// total. For example, 5 checks with 1 failed and 1 not found read "NOT verified: 1 of 4 files
// checked do not match the manifest (1 not found, not checked)".
QString LuVerifyCommand::verdict(const LuExportManifest::Verification &v)
{
    int failed = 0, notFound = 0;
    for (const LuExportManifest::Check &c : v.checks) {
        if (c.failed())
            ++failed;
        else if (c.outcome == LuExportManifest::Check::NotFound)
            ++notFound;
    }
    const int checked = v.checks.size() - notFound;
    const QString unchecked =
        notFound ? QStringLiteral(" (%1 not found, not checked)").arg(notFound) : QString();
    // Choosing the wording by allMatch(), not by failed == 0, keeps the verdict in step with run's
    // exit status.
    if (v.allMatch())
        return QStringLiteral("verified: all %1 files checked match the manifest%2").arg(checked).arg(unchecked);
    return QStringLiteral("NOT verified: %1 of %2 files checked do not match the manifest%3")
        .arg(failed)
        .arg(checked)
        .arg(unchecked);
}
