#include "PlayerMain.h"

#include "AppConstants.h"
#include "DebugLog.h"
#include "DraveloMaps.h"
#include "DraveloResources.h"
#include "FirstInstall.h"
#include "HWDefaultSettings.h"
#include "LuFontFallback.h"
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
}

int playerMain(int argc, char **argv)
{
    if (QFile::exists(QLatin1String(AppConstants::kLogFileName)))
        qInstallMessageHandler(debugLogMessageHandler);
    qWarning() << "============start==========" << QDate::currentDate();

    const bool sandboxOff = disableWebSandboxForRoot();
    QApplication application(argc, argv);
    if (sandboxOff)
        qWarning() << "playerMain" << "running as root: the map's web engine runs without its sandbox";
    initDraveloResources();
    initDraveloMaps();
    // libmpv refuses to start otherwise, and track lines must keep their
    // decimal points on desktops whose separator is a comma.
    std::setlocale(LC_NUMERIC, "C");
    LuPrintSink::setTarget(LuPrintSink::Stdout);

    checkFirstInstall();

    int language = HWDefaultSettings::instance()->language();
    loadTranslation(language);
    application.installTranslator(appTranslator());
    LuFontFallback::install(language);

    auto *window = new RovixMainWidget;
    window->show();
    // Files named on the command line (a file manager's "Open with") are
    // taken like a drop: added, and the first one played.
    const QStringList operands = application.arguments().mid(1);
    if (!operands.isEmpty())
        window->openFiles(operands);
    const int code = application.exec();
    delete window;
    return code;
}
