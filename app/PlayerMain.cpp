#include "PlayerMain.h"

#include "AppConstants.h"
#include "DebugLog.h"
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

#include <clocale>

int playerMain(int argc, char **argv)
{
    if (QFile::exists(QLatin1String(AppConstants::kLogFileName)))
        qInstallMessageHandler(debugLogMessageHandler);
    qWarning() << "============start==========" << QDate::currentDate();

    QApplication application(argc, argv);
    initDraveloResources();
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
    const int code = application.exec();
    delete window;
    return code;
}
