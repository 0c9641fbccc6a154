#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class LuCatalogService;
class LuLibraryView;

// The library beside the list: it keeps the library up to date with the
// archive folder in the background, answers the view's filters and plays
// what the view asks for. Nothing of it waits on the window's thread.
class LuLibraryActions : public QObject
{
    Q_OBJECT

public:
    // Plays `paths` (every file of a drive, as the list takes files), from
    // `file` at `second`, or from the first file when `file` is empty.
    using Player = std::function<void(const QStringList &paths, const QString &file, double second)>;
    LuLibraryActions(LuLibraryView *view, const QString &databasePath, Player player, QObject *parent = nullptr);
    ~LuLibraryActions() override;

    // Opens the library and brings it up to date with the archive folder
    // of the settings (again after an import, or when the folder changes).
    void start();
    void reindex();
    LuCatalogService *service() const { return m_service; }

private:
    void ask();
    void play(qint64 tripId, const QString &file, double second);

    LuLibraryView *m_view;
    LuCatalogService *m_service;
    Player m_player;
    int m_drivesAsked = 0;
    int m_filesAsked = 0;
    // Where the drive asked for starts (a file relative to the archive),
    // once its files come.
    QString m_playFile;
    double m_playSecond = 0.0;
};
