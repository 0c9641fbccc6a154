#pragma once

// What the benchmarks that run the player's window share: a settings store
// of their own (the window stores its file list), the web engine allowed to
// run as root, and the player's resources.
#include "DraveloMaps.h"
#include "DraveloResources.h"
#include "LuPrintSink.h"

#include <QTemporaryDir>
#include <QtGlobal>

#include <clocale>
#include <unistd.h>

namespace PlayerBench {

// Set up before the application object exists; lives as long as the run.
class Environment
{
public:
    explicit Environment(bool privateCache = false)
    {
        // The map's web engine refuses to start as root with its sandbox.
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        if (privateCache)
            qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toUtf8());
    }

    // Once the application object exists.
    static void start()
    {
        initDraveloResources();
        initDraveloMaps();
        std::setlocale(LC_NUMERIC, "C");
        LuPrintSink::setTarget(LuPrintSink::Drop);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    }

private:
    QTemporaryDir m_home;
};

}
