// The library view with many drives: the time from the question to the
// drives listed beside the recordings, through the real window and the
// library's own threads, and the window's memory with them listed.
//   bench_library_view [--drives N]   (5,000 by default)
#include "CatalogBenchTrips.h"
#include "HWDefaultSettings.h"
#include "LuLibraryView.h"
#include "PlayerBench.h"
#include "ProcessMemory.h"
#include "LuPlayerApp.h"
#include "RovixMainWidget.h"
#include "RovixMainWidgetForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <cstdio>

namespace {
int listed(QTreeWidget *tree)
{
    int n = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        n += tree->topLevelItem(i)->childCount();
    return n;
}
}

int main(int argc, char **argv)
{
    PlayerBench::Environment environment(true);
    QTemporaryDir dir;
    // The library of this run only.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    QApplication app(argc, argv);
    PlayerBench::Environment::start();
    const int at = app.arguments().indexOf(QStringLiteral("--drives"));
    const int drives = at > 0 && at + 1 < app.arguments().size() ? app.arguments().at(at + 1).toInt() : 5000;

    QDir().mkpath(QFileInfo(LuCatalogDatabase::defaultPath()).absolutePath());
    CatalogBenchTrips::write(LuCatalogDatabase::defaultPath(), drives);
    // No archive folder: the window lists the library as it is, without
    // an index that would find none of these generated files.
    HWDefaultSettings::instance()->setArchiveDir(dir.filePath(QStringLiteral("no archive")));

    const long before = ProcessMemory::statusKiB(QCoreApplication::applicationPid(), "VmRSS:");
    QElapsedTimer clock;
    clock.start();
    LuPlayerApp player;
    RovixMainWidget &window = *player.window();
    window.resize(1600, 1000);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.form()->tabs_list->setCurrentWidget(window.form()->libraryPage);
    QTreeWidget *tree = window.form()->libraryView->findChild<QTreeWidget *>();
    // The drives are asked for as the window starts, on the library's own
    // thread: listed by the time the window is on the screen, or soon after.
    if (!QTest::qWaitFor([&] { return listed(tree) == drives; }, 60000)) {
        std::printf("bench_library_view: %d of %d drives listed\n", listed(tree), drives);
        return 1;
    }
    const qint64 atStart = clock.elapsed();
    QTest::qWait(3000); // the map's drives drawn, the page settled
    // A filter that lets every drive through again: the whole list anew,
    // with the map's drives asked beside it.
    auto *protectedOnly = window.form()->libraryView->findChild<QCheckBox *>();
    protectedOnly->setChecked(true);
    QTest::qWaitFor([&] { return listed(tree) == 0; }, 60000);
    QTest::qWait(1000);
    clock.restart();
    protectedOnly->setChecked(false);
    QTest::qWaitFor([&] { return listed(tree) == drives; }, 60000);
    const qint64 again = clock.elapsed();
    QTest::qWait(3000);
    const long rss = ProcessMemory::statusKiB(QCoreApplication::applicationPid(), "VmRSS:");
    std::printf("bench_library_view: %d drives listed %lld ms after the window was made, the library shown"
                " (goal <= 500 ms); listed again after a filter in %lld ms\n",
                drives, atStart, again);
    std::printf("  window memory with them listed: %.0f MiB (goal <= 300 MiB), %.0f MiB above the process before"
                " the window\n",
                rss / 1024.0, (rss - before) / 1024.0);
    return 0;
}
