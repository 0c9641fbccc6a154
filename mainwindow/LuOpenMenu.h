#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QMenu;
class QWidget;

// The ways to add recordings from the open button: files, a folder (a
// camera's card, taken at any depth), a card imported into the archive, or
// one of the folders taken lately. It only asks; what is chosen goes out
// through `chosen`, to be taken as files named on the command line or
// dropped are, the import through `importCard` and the archive's check
// through `checkArchive`.
class LuOpenMenu : public QObject
{
    Q_OBJECT

public:
    explicit LuOpenMenu(QWidget *window);

    // The desktop's dialogs; a test answers in their place.
    using FilesChooser = std::function<QStringList(QWidget *parent, const QString &title, const QString &start,
                                                   const QString &filter)>;
    using FolderChooser = std::function<QString(QWidget *parent, const QString &title, const QString &start)>;
    void setChoosers(FilesChooser files, FolderChooser folder);

    // The import writes the library: left out for an account that may
    // only read it.
    void setImportOffered(bool offered) { m_importOffered = offered; }
    bool importOffered() const { return m_importOffered; }

    // Puts the entries into `menu`: the two dialogs, the import, then the recent
    // folders that are there now (a card taken out is left out until it
    // is back).
    void fill(QMenu *menu);

public slots:
    void chooseFiles();
    void chooseFolder();

signals:
    void chosen(const QStringList &paths);
    void importCard();
    void checkArchive();

private:
    QWidget *m_window;
    FilesChooser m_chooseFiles;
    FolderChooser m_chooseFolder;
    bool m_importOffered = true;
};
