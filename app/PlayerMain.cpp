#include "PlayerMain.h"

#include "AppConstants.h"
#include "DebugLog.h"
#include "DraveloMaps.h"
#include "DraveloResources.h"
#include "FirstInstall.h"
#include "HWDefaultSettings.h"
#include "LuFontFallback.h"
#include "LuLog.h"
#include "LuPrintSink.h"
#include "RovixMainWidget.h"
#include "Translation.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QtDebug>

#include <QFileInfo>
#include <QStringList>

#include <clocale>
#include <cstring>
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
}

int playerMain(int argc, char **argv)
{
    const bool toFile = QFile::exists(QLatin1String(AppConstants::kLogFileName));
    if (toFile)
        qInstallMessageHandler(debugLogMessageHandler);
    configureLogCategories(toFile, askedForVerbose(argc, argv));
    qCDebug(lcApp) << "============start==========" << QDate::currentDate();

    const bool sandboxOff = disableWebSandboxForRoot();
    QApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(AppConstants::kProgramVersion));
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

    auto *window = new RovixMainWidget;
    window->show();
    // Files named on the command line (a file manager's "Open with") are
    // taken like a drop: added, and the first one played.
    QStringList operands = application.arguments().mid(1);
    operands.removeAll(QLatin1String(kVerbose));
    if (!operands.isEmpty())
        window->openFiles(operands);
    const int code = application.exec();
    delete window;
    return code;
}
