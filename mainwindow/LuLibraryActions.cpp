#include "LuLibraryActions.h"

#include "HWDefaultSettings.h"
#include "LuCatalogService.h"
#include "LuLibraryView.h"
#include "LuLog.h"

#include <QFileInfo>

LuLibraryActions::LuLibraryActions(LuLibraryView *view, const QString &databasePath, Player player, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_service(new LuCatalogService(databasePath, this))
    , m_player(std::move(player))
{
    connect(m_view, &LuLibraryView::filterChanged, this, &LuLibraryActions::ask);
    connect(m_view, &LuLibraryView::playRequested, this, &LuLibraryActions::play);
    connect(m_view, &LuLibraryView::rebuildRequested, this,
            [this] { m_service->rebuild(HWDefaultSettings::instance()->archiveDir()); });
    connect(m_service, &LuCatalogService::opened, this, [this](bool ok, const QString &message, bool damaged) {
        if (!ok)
            m_view->showProblem(message, damaged);
    });
    connect(m_service, &LuCatalogService::indexProgress, m_view, &LuLibraryView::showIndexProgress);
    connect(m_service, &LuCatalogService::indexed, this, [this](const LuCatalogIndexer::Result &result) {
        m_view->showIndexed(result);
        if (!result.damaged)
            ask();
    });
    connect(m_service, &LuCatalogService::drivesAnswered, this,
            [this](int request, const QVector<LuCatalogQuery::Day> &days) {
                if (request == m_drivesAsked)
                    m_view->showDays(days);
            });
    connect(m_service, &LuCatalogService::questionFailed, this, [this](int, const QString &message, bool damaged) {
        m_view->showProblem(message, damaged);
    });
    connect(m_service, &LuCatalogService::tripFilesAnswered, this,
            [this](int request, qint64, const QStringList &paths) {
                if (request != m_filesAsked)
                    return;
                if (paths.isEmpty()) {
                    m_view->showProblem(tr("这次行程的文件已不在存档中。"), false);
                    return;
                }
                // The moment's file among the drive's, where this machine has it.
                QString from;
                for (const QString &path : paths)
                    if (!m_playFile.isEmpty() && path.endsWith(QLatin1Char('/') + m_playFile))
                        from = path;
                m_player(paths, from, from.isEmpty() ? 0.0 : m_playSecond);
            });
}

LuLibraryActions::~LuLibraryActions() = default;

void LuLibraryActions::start()
{
    m_service->open();
    reindex();
    ask();
}

void LuLibraryActions::reindex()
{
    const QString archive = HWDefaultSettings::instance()->archiveDir();
    if (!QFileInfo(archive).isDir()) {
        m_view->showNoArchive();
        return;
    }
    m_service->index(archive);
}

void LuLibraryActions::ask()
{
    m_view->setMiles(HWDefaultSettings::instance()->speedUnit() == 1);
    if (!m_view->showingNear())
        m_drivesAsked = m_service->askDrives(m_view->filter());
}

void LuLibraryActions::play(qint64 tripId, const QString &file, double second)
{
    qCDebug(lcPlayback) << "LuLibraryActions::play" << tripId << file << second;
    m_playFile = file;
    m_playSecond = second;
    m_filesAsked = m_service->askTripFiles(tripId);
}
