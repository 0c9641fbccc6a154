// Runs the player's real start-up, then does what DRAVELO_HARNESS asks and
// closes every top-level window, so the process ends through the normal path.
#include "HWDefaultSettings.h"
#include "PlayerMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtDebug>

#include <cstdio>
#include <vector>

namespace {
// Six threads each write 150 warnings of over 200 characters at the same time, so the installed
// message handler receives lines from several threads at once.
void logFromThreads()
{
    std::vector<QThread *> threads;
    for (int t = 0; t < 6; ++t) {
        threads.push_back(QThread::create([t] {
            for (int i = 0; i < 150; ++i)
                qWarning("record-%d-%03d-%s", t, i, QByteArray(200, char('a' + t)).constData());
        }));
        threads.back()->start();
    }
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
}

void onApplicationCreated()
{
    // The zero timer fires once the event loop runs, after playerMain has finished its start-up.
    QTimer::singleShot(0, [] {
        const QByteArray mode = qgetenv("DRAVELO_HARNESS");
        // qFatal ends the process here, so the lines after it never run in that mode.
        if (mode == "fatal")
            qFatal("fatal-record");
        if (mode == "threads")
            logFromThreads();
        // The 300 ms delay gives the windows time to show before their titles are printed.
        QTimer::singleShot(300, [] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->isVisible())
                    std::printf("window: %s\n", qPrintable(w->windowTitle()));
            }
            // Which translation the start-up installed.
            std::printf("translated: %s\n", qPrintable(QCoreApplication::translate("HWAlertDialog", "Cancel")));
            // A speedUnit of 1 prints as mph and any other value as km/h.
            std::printf("speed unit: %s\n", HWDefaultSettings::instance()->speedUnit() == 1 ? "mph" : "km/h");
            std::fflush(stdout);
            // Closing every top-level window lets the application quit through its normal path, so
            // playerMain returns.
            for (QWidget *w : QApplication::topLevelWidgets())
                w->close();
        });
    });
}
}

Q_COREAPP_STARTUP_FUNCTION(onApplicationCreated)

int main(int argc, char **argv)
{
    return playerMain(argc, argv);
}
