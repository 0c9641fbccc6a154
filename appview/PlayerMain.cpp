#include "PlayerMain.h"

#include "LuMapScheme.h"
#include "AppConstants.h"
#include "DebugLog.h"
#include "DraveloMaps.h"
#include "DraveloResources.h"
#include "FirstInstall.h"
#include "HWDefaultSettings.h"
#include "LuCatalogDatabase.h"
#include "LuCatalogServer.h"
#include "LuFontFallback.h"
#include "LuLog.h"
#include "LuPlayerApp.h"
#include "LuPrintSink.h"
#include "LuSingleInstance.h"
#include "RovixMainWidget.h"
#include "Translation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QFile>
#include <QtDebug>

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {
// The web engine's sandbox refuses to run as root and would take the whole
// player down with it; the map then runs without it.
bool disableWebSandboxForRoot()
{
    if (geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return false;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return true;
}

const char kVerbose[] = "--verbose";

bool askedForVerbose(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], kVerbose) == 0)
            return true;
    return false;
}

struct Options {
    bool newWindow = false;
    QString library; // for this run, in place of the settings'
    bool libraryRefused = false; // named with a password, or not named right
    QStringList files;
};

// False with `error` set for an option the player does not know.
bool parseOptions(QCommandLineParser &parser, const QStringList &arguments, Options &options, QString &error)
{
    // "-platform xcb" is one option of the application object, not eight.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("Plays dash camera recordings with their GPS track and map."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(QStringLiteral("verbose"),
                                       QStringLiteral("Show every subsystem's diagnostics on the terminal.")));
    const QCommandLineOption newWindow(QStringLiteral("new-window"),
                                       QStringLiteral("Open a window of its own even when one is already open."));
    parser.addOption(newWindow);
    const QCommandLineOption library(
        QStringLiteral("db"),
        QStringLiteral("Show this library for this run: a file, or an office's PostgreSQL server as "
                       "postgresql://HOST/DB or service=NAME (its password from ~/.pgpass). The settings' "
                       "library is left as it is."),
        QStringLiteral("LIBRARY"));
    parser.addOption(library);
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Recordings, or folders holding them at any depth (a camera's card), to add and play."),
                                 QStringLiteral("[FILE|FOLDER...]"));
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    options.newWindow = parser.isSet(newWindow);
    const QString named = parser.value(library).trimmed();
    options.library = named.isEmpty() ? QString() : LuCatalogDatabase::locationOf(named);
    if (LuCatalogServer::isServer(named)) {
        const LuCatalogServer::Connection server = LuCatalogServer::parse(named);
        if (!server.ok) {
            error = server.error;
            options.libraryRefused = true;
            return false;
        }
    }
    // Absolute, so that a window running elsewhere finds them too.
    options.files.clear();
    for (const QString &file : parser.positionalArguments())
        options.files << QFileInfo(file).absoluteFilePath();
    return true;
}

// Options the application object takes for itself (-platform offscreen,
// -style, ...) wait for it; the others are refused at once, also where no
// display is.
QStringList refusedOptions(const QStringList &unknown)
{
    static const QStringList own = {
        QStringLiteral("platform"),   QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),     QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"), QStringLiteral("reverse"),          QStringLiteral("session"),
        QStringLiteral("display"),    QStringLiteral("geometry"),           QStringLiteral("style"),
        QStringLiteral("stylesheet"), QStringLiteral("widgetcount"),        QStringLiteral("name"),
        QStringLiteral("title"),      QStringLiteral("visual"),             QStringLiteral("sync"),
        QStringLiteral("nograb"),     QStringLiteral("dograb"),
    };
    QStringList refused;
    for (const QString &name : unknown)
        if (!own.contains(name))
            refused << name;
    return refused;
}

QStringList rawArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// --help and --version answer without a display; everything else needs the
// application object, which first takes its own options (-platform, ...).
// Returns an exit code, or -1 to go on.
int answerWithoutWindow(QCommandLineParser &parser, bool parsed, const QString &error, int &argc, char **argv)
{
    if (!parsed) {
        std::fprintf(stderr, "dravelo-player: %s\nTry 'dravelo-player --help' for more information.\n",
                     qPrintable(error));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // The help text reads the program's name from the application object.
        std::unique_ptr<QCoreApplication> core;
        if (!QCoreApplication::instance())
            core = std::make_unique<QCoreApplication>(argc, argv);
        QString help = parser.helpText();
        help.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: dravelo-player"));
        std::fputs(qPrintable(help), stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("%s %s\n", AppConstants::kExecutableName, AppConstants::kProgramVersion);
        return 0;
    }
    return -1;
}
}

int playerMain(int argc, char **argv)
{
    Options options;
    {
        QCommandLineParser early;
        QString error;
        const bool parsed = parseOptions(early, rawArguments(argc, argv), options, error);
        const QStringList unknown = refusedOptions(early.unknownOptionNames());
        if (parsed || !unknown.isEmpty() || options.libraryRefused) {
            if (!parsed && !options.libraryRefused)
                error = QStringLiteral("Unknown option '%1'.").arg(unknown.join(QStringLiteral("', '")));
            const int code = answerWithoutWindow(early, parsed, error, argc, argv);
            if (code >= 0)
                return code;
        }
    }

    const bool toFile = QFile::exists(QLatin1String(AppConstants::kLogFileName));
    if (toFile)
        qInstallMessageHandler(debugLogMessageHandler);
    configureLogCategories(toFile, askedForVerbose(argc, argv));
    qCDebug(lcApp) << "============start==========" << QDate::currentDate();

    const bool sandboxOff = disableWebSandboxForRoot();
    // The web engine reads its schemes once, as the application starts.
    LuMapScheme::registerScheme();
    QApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(AppConstants::kProgramVersion));
    {
        QCommandLineParser parser;
        QString error;
        const bool parsed = parseOptions(parser, application.arguments(), options, error);
        const int code = answerWithoutWindow(parser, parsed, error, argc, argv);
        if (code >= 0)
            return code;
    }
    LuSingleInstance instance(LuSingleInstance::defaultName());
    if (!options.newWindow) {
        if (instance.handOver(options.files))
            return 0;
        instance.listen();
    }
    if (sandboxOff)
        qCWarning(lcApp) << "playerMain" << "running as root: the map's web engine runs without its sandbox";
    initDraveloResources();
    initDraveloMaps();
    // libmpv refuses to start otherwise, and track lines must keep their
    // decimal points on desktops whose separator is a comma.
    std::setlocale(LC_NUMERIC, "C");
    // The decoders' progress costs its formatting only when someone reads it.
    if (lcTrack().isDebugEnabled())
        LuPrintSink::setHandler(logTrackProgress);
    else
        LuPrintSink::setTarget(LuPrintSink::Drop);

    checkFirstInstall();

    int language = HWDefaultSettings::instance()->language();
    loadTranslation(language);
    application.installTranslator(appTranslator());
    LuFontFallback::install(language);

    if (!options.library.isEmpty())
        HWDefaultSettings::instance()->setLibraryForThisRun(options.library);
    LuPlayerApp player;
    RovixMainWidget *window = player.window();
    window->restorePlacement();
    window->show();
    // Files named on the command line (a file manager's "Open with"), here
    // or at a later start, are taken like a drop: added, and the first one
    // played.
    if (!options.files.isEmpty())
        window->openFiles(options.files);
    QObject::connect(&instance, &LuSingleInstance::filesReceived, window, [window](const QStringList &files) {
        if (!files.isEmpty())
            window->openFiles(files);
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
    });
    return application.exec();
}
