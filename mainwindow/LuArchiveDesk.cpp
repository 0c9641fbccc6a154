#include "LuArchiveDesk.h"

#include "HWDefaultSettings.h"
#include "LuAppSettingDialog.h"
#include "LuArchiveCheckActions.h"
#include "LuArchiveRules.h"
#include "LuCardOffers.h"
#include "LuCatalogDatabase.h"
#include "LuCatalogService.h"
#include "LuCoverWidget.h"
#include "LuEvidenceActions.h"
#include "LuFileIntake.h"
#include "LuImportActions.h"
#include "LuImportDialog.h"
#include "LuLibraryActions.h"
#include "LuLibraryMode.h"
#include "LuLibraryView.h"
#include "LuLog.h"
#include "LuMapView.h"
#include "LuOpenMenu.h"
#include "LuPlaybackSession.h"
#include "LuPlayerCore.h"
#include "LuPruneActions.h"
#include "LuTripSession.h"
#include "RovixMainWidget.h"
#include "RovixMainWidgetForm.h"

#include <QTabWidget>
#include <QtDebug>

LuArchiveDesk::LuArchiveDesk(RovixMainWidget &window, LuPlayerCore &core)
    : m_window(window)
    , m_core(core)
{
    openLibrary();
    makeLibraryMode();
    makeImport();
    makeArchiveCheck();
    makeUpkeep();
    connect(&m_window, &RovixMainWidget::settingsOpened, this, &LuArchiveDesk::followSettings);
}

LuArchiveDesk::~LuArchiveDesk()
{
    // What depends on another goes first; the library's threads end in its
    // own destructor.
    delete m_cardOffers;
    delete m_prune;
    delete m_archiveCheck;
    delete m_import;
    delete m_libraryMode;
    delete m_library;
}

void LuArchiveDesk::openLibrary()
{
    RovixMainWidgetForm *ui = m_window.form();
    const QString chosen = m_core.settings().libraryLocation();
    const QString location = chosen.isEmpty() ? LuCatalogDatabase::defaultPath() : chosen;
    auto *catalog = new LuCatalogService(location);
    catalog->setArchiveFolder(m_core.settings().archiveDir());
    // The index reads new recordings' tracks through the player's cache and
    // pool (the core outlives the window), after the window's own requests.
    catalog->setTrackReading(&m_core.tracks(), &m_core.trackPool(), LuTrackCache::IndexPriority);
    // A drive, or a moment of it, plays as files taken into the list do.
    m_library = new LuLibraryActions(
        ui->libraryView, m_window.map(), catalog,
        [this](const QStringList &paths, const QString &file, double second) { play(paths, file, second); });
    connect(m_library, &LuLibraryActions::wantsShown, this, [ui] { ui->tabs_list->setCurrentWidget(ui->libraryPage); });
    // What writes the library is offered only to an account that may.
    LuOpenMenu *menu = m_window.openMenu();
    menu->setImportOffered(m_library->writable());
    connect(m_library, &LuLibraryActions::writableChanged, menu, &LuOpenMenu::setImportOffered);
    if (m_cardOffers) {
        m_cardOffers->setOffered(m_library->writable());
        connect(m_library, &LuLibraryActions::writableChanged, m_cardOffers, &LuCardOffers::setOffered);
    }
    m_library->start();
    if (ui->tabs_list->currentWidget() == ui->libraryPage)
        m_library->setShown(true);
}

void LuArchiveDesk::play(const QStringList &paths, const QString &file, double second)
{
    LuPlaybackSession *session = &m_core.session();
    LuTripSession *trips = &m_core.trips();
    m_window.intake()->take(paths, [session, trips, file, second](const LuFileIntake::Taken &taken) {
        LuFileInfoModel *from = file.isEmpty() ? nullptr : trips->modelOf(file);
        session->start(from ? from : taken.first, from ? second : 0.0, true);
    });
}

void LuArchiveDesk::makeLibraryMode()
{
    RovixMainWidgetForm *ui = m_window.form();
    m_libraryMode = new LuLibraryMode(ui->libraryView, ui->widget_display_cover, ui->tabs_list, ui->libraryPage);
    connect(ui->tabs_list, &QTabWidget::currentChanged, this, [this, ui](int tab) {
        const bool chosen = ui->tabs_list->widget(tab) == ui->libraryPage;
        m_library->setShown(chosen);
        m_libraryMode->setChosen(chosen);
    });
    connect(&m_core.session(), &LuPlaybackSession::stateChanged, m_libraryMode,
            [this](LuPlaybackSession::State state) { m_libraryMode->setWatching(state != LuPlaybackSession::State::Stopped); });
}

void LuArchiveDesk::makeImport()
{
    // A card imported from the open menu: the library looks at the archive
    // again.
    m_import = new LuImportActions(&m_window);
    connect(m_window.openMenu(), &LuOpenMenu::importCard, m_import, &LuImportActions::openDialog);
    connect(m_import, &LuImportActions::imported, this, [this] { m_library->reindex(); });
}

void LuArchiveDesk::makeArchiveCheck()
{
    // What the checks found marks the library's drives; a recording found
    // damaged is played or exported only once the user says so.
    m_archiveCheck = new LuArchiveCheckActions(&m_window);
    connect(m_window.openMenu(), &LuOpenMenu::checkArchive, m_archiveCheck, &LuArchiveCheckActions::openDialog);
    connect(m_archiveCheck, &LuArchiveCheckActions::marksChanged, m_window.form()->libraryView,
            &LuLibraryView::setCheckMarks);
    connect(m_import, &LuImportActions::imported, m_archiveCheck, &LuArchiveCheckActions::readMarks);
    m_archiveCheck->guard(&m_core.session());
    m_window.evidence()->setBeforeExport(
        [this](const QStringList &files) { return m_archiveCheck->confirmUse(files, LuArchiveCheckActions::Export); });
    m_archiveCheck->readMarks();
}

void LuArchiveDesk::makeUpkeep()
{
    m_cardOffers = new LuCardOffers(m_window.form()->widget_display_cover, m_import);
    connect(m_cardOffers, &LuCardOffers::said, &m_window, [this](const QString &text) { m_window.notify(text, false); });
    m_cardOffers->setOffered(m_library->writable());
    connect(m_library, &LuLibraryActions::writableChanged, m_cardOffers, &LuCardOffers::setOffered);
    m_cardOffers->start();

    // The library shown now, and where this computer finds the archive.
    HWDefaultSettings *settings = &m_core.settings();
    m_prune = new LuPruneActions([this] { return m_library->service()->databasePath(); },
                                 [settings] { return settings->archiveDir(); });
    connect(m_import, &LuImportActions::imported, m_prune, &LuPruneActions::apply);
    connect(m_prune, &LuPruneActions::said, &m_window, &RovixMainWidget::notify);
    connect(m_prune, &LuPruneActions::applied, this, [this](const LuCatalogPrune::Result &result) {
        if (!result.drives.isEmpty())
            lookAgain();
    });
}

void LuArchiveDesk::lookAgain()
{
    m_library->reindex();
    m_archiveCheck->readMarks();
}

void LuArchiveDesk::followSettings(LuAppSettingDialog *dialog)
{
    connect(dialog, &LuAppSettingDialog::archiveFolderChanged, this, &LuArchiveDesk::lookAgain);
    connect(dialog, &LuAppSettingDialog::libraryLocationChanged, this, &LuArchiveDesk::switchLibrary);
    LuArchiveRules *rules = dialog->archiveRules();
    connect(rules, &LuArchiveRules::trialWanted, m_prune, &LuPruneActions::tryRule);
    connect(m_prune, &LuPruneActions::tried, rules, &LuArchiveRules::showTrial);
    // While an import runs, the rule waits for its end (which applies it):
    // the drives it is bringing in are not let go half imported.
    connect(rules, &LuArchiveRules::ruleChanged, m_prune, [this] {
        if (!m_import->dialog() || !m_import->dialog()->isRunning())
            m_prune->apply();
    });
}

void LuArchiveDesk::switchLibrary()
{
    qCDebug(lcPlayback) << "LuArchiveDesk::switchLibrary";
    // The old library's threads end on their own; playback goes on.
    m_library->retire();
    delete m_library;
    m_library = nullptr;
    m_window.form()->libraryView->startOver();
    m_window.map()->clearDrives();
    openLibrary();
}
