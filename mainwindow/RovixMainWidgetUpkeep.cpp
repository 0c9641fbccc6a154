// The archive's upkeep from the window: cards offered for import as they
// come in, and old drives let go by the rule of the settings, after each
// import and once a new rule is confirmed.
#include "RovixMainWidget.h"

#include "LuAppSettingDialog.h"
#include "LuArchiveCheckActions.h"
#include "LuArchiveRules.h"
#include "HWDefaultSettings.h"
#include "LuCardOffers.h"
#include "LuCatalogService.h"
#include "LuCoverWidget.h"
#include "LuImportActions.h"
#include "LuImportDialog.h"
#include "LuLibraryActions.h"
#include "LuPruneActions.h"
#include "RovixMainWidgetForm.h"

void RovixMainWidget::setupArchiveUpkeep()
{
    m_cardOffers = new LuCardOffers(ui->widget_display_cover, m_importActions, this);
    connect(m_cardOffers, &LuCardOffers::said, this, [this](const QString &text) { notify(text, false); });
    m_cardOffers->setOffered(m_library->writable());
    connect(m_library, &LuLibraryActions::writableChanged, m_cardOffers, &LuCardOffers::setOffered);
    m_cardOffers->start();

    // The library shown now, and where this computer finds the archive.
    m_prune = new LuPruneActions([this] { return m_library->service()->databasePath(); },
                                 [] { return HWDefaultSettings::instance()->archiveDir(); }, this);
    connect(m_importActions, &LuImportActions::imported, m_prune, &LuPruneActions::apply);
    connect(m_prune, &LuPruneActions::said, this, &RovixMainWidget::notify);
    connect(m_prune, &LuPruneActions::applied, this, [this](const LuCatalogPrune::Result &result) {
        if (result.drives.isEmpty())
            return;
        m_library->reindex();
        m_archiveCheck->readMarks();
    });
}

void RovixMainWidget::connectArchiveRules(LuAppSettingDialog *dialog)
{
    LuArchiveRules *rules = dialog->archiveRules();
    connect(rules, &LuArchiveRules::trialWanted, m_prune, &LuPruneActions::tryRule);
    connect(m_prune, &LuPruneActions::tried, rules, &LuArchiveRules::showTrial);
    // While an import runs, the rule waits for its end (which applies it):
    // the drives it is bringing in are not let go half imported.
    connect(rules, &LuArchiveRules::ruleChanged, m_prune, [this] {
        if (!m_importActions->dialog() || !m_importActions->dialog()->isRunning())
            m_prune->apply();
    });
}
