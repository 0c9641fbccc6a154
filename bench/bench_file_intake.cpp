// A trip of 1000 files dropped on the main window at once: the time until
// the recording list is grouped, stored and shown again (the drop handler
// returns once the view is rebuilt and the first file asked to play).
#include "HWDeviceTreeView.h"
#include "PlayerBench.h"
#include "LuPlayerApp.h"
#include "RovixMainWidget.h"
#include "RovixMainWidgetForm.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>


namespace {
QTemporaryDir *g_trip = nullptr;
QList<QUrl> g_urls;

void makeTrip(int recordings)
{
    // Time-stamped front/rear/interior names as cameras write them; empty
    // files, since only naming and grouping are measured.
    for (int i = 0; i < recordings; ++i) {
        const int minute = i / 60;
        const int second = i % 60;
        for (const char *channel : {"A", "B", "C"}) {
            const QString name = QString::asprintf("2026_1212_%02d%02d%02d_%03d%s.MP4", 10 + minute / 60,
                                                   minute % 60, second, i % 1000, channel);
            QFile f(g_trip->filePath(name));
            f.open(QIODevice::WriteOnly);
            g_urls << QUrl::fromLocalFile(f.fileName());
        }
    }
}

void BM_Drop1000Files(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        LuPlayerApp player;
        RovixMainWidget &window = *player.window();
        window.show();
        QApplication::processEvents();
        QMimeData data;
        data.setUrls(g_urls.mid(0, 1000));
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QDropEvent drop(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        state.ResumeTiming();
        QApplication::sendEvent(&window, &drop);
        state.PauseTiming();
        state.counters["rows"] = window.form()->treeView_filelist->itemModel()->rowCount();
        window.session()->stop();
        state.ResumeTiming();
    }
}
}

BENCHMARK(BM_Drop1000Files)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    PlayerBench::Environment environment;
    QApplication application(argc, argv);
    PlayerBench::Environment::start();
    QTemporaryDir trip;
    g_trip = &trip;
    makeTrip(334);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
