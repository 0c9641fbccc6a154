#pragma once

#include <QObject>

class LuAppSettingDialog;
class LuArchiveCheckActions;
class LuCardOffers;
class LuImportActions;
class LuLibraryActions;
class LuLibraryMode;
class LuPlayerCore;
class LuPruneActions;
class RovixMainWidget;

// The library of the archive and the archive's upkeep beside the window:
// the library (its catalog service indexes through the player's track cache
// and pool), the import of a card, the archive's check and its marks, cards
// offered as they come in, and old drives let go by the settings' rule.
// Made after the window, which shows them; let go of before it. What they
// play goes to the window's intake and the session; what they say, to the
// window's notice.
class LuArchiveDesk : public QObject
{
    Q_OBJECT

public:
    LuArchiveDesk(RovixMainWidget &window, LuPlayerCore &core);
    ~LuArchiveDesk() override;

    // The library beside the list, made again when another is chosen.
    LuLibraryActions *library() const { return m_library; }
    // Whether the library is browsed in the picture area.
    LuLibraryMode *libraryMode() const { return m_libraryMode; }
    LuImportActions *importActions() const { return m_import; }
    LuArchiveCheckActions *archiveCheck() const { return m_archiveCheck; }
    // Cards coming in, and old drives let go by the settings' rule.
    LuCardOffers *cardOffers() const { return m_cardOffers; }
    LuPruneActions *prune() const { return m_prune; }
    // Lets go of the library shown and opens the one the settings name,
    // without a restart.
    void switchLibrary();

private:
    void makeLibraryMode();
    void makeImport();
    void makeArchiveCheck();
    void makeUpkeep();
    void openLibrary();
    // The dialog's choices about the archive: its folder, the library's
    // place, the rule that lets old drives go.
    void followSettings(LuAppSettingDialog *dialog);
    void play(const QStringList &paths, const QString &file, double second);
    void lookAgain();

    RovixMainWidget &m_window;
    LuPlayerCore &m_core;
    LuLibraryActions *m_library = nullptr;
    LuLibraryMode *m_libraryMode = nullptr;
    LuImportActions *m_import = nullptr;
    LuArchiveCheckActions *m_archiveCheck = nullptr;
    LuCardOffers *m_cardOffers = nullptr;
    LuPruneActions *m_prune = nullptr;
};
