/*
 * Fills the open button's menu and runs the two choosers, which default to Qt's file dialogs and
 * can be swapped through setChoosers. Nothing is opened here: every choice leaves through a
 * signal. A folder a dialog returns is stored as the settings' video folder, so the next dialog
 * starts there, while the recent folders are read from the settings on each fill.
 */
#include "LuOpenMenu.h"

#include "HWDefaultSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

namespace {
// The window's own translation context: the entries are the window's.
QString trText(const char *text)
{
    // No plural argument: the entries have no counts.
    return QCoreApplication::translate("RovixMainWidget", text);
}
}

LuOpenMenu::LuOpenMenu(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_chooseFiles([](QWidget *parent, const QString &title, const QString &start, const QString &filter) {
        return QFileDialog::getOpenFileNames(parent, title, start, filter);
    })
    , m_chooseFolder([](QWidget *parent, const QString &title, const QString &start) {
        return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
    })
{
}

void LuOpenMenu::setChoosers(FilesChooser files, FolderChooser folder)
{
    m_chooseFiles = std::move(files);
    m_chooseFolder = std::move(folder);
}

void LuOpenMenu::fill(QMenu *menu)
{
    menu->addAction(trText("打开文件…"), this, &LuOpenMenu::chooseFiles);
    menu->addAction(trText("打开文件夹…"), this, &LuOpenMenu::chooseFolder);
    if (m_importOffered)
        menu->addAction(trText("导入存储卡…"), this, &LuOpenMenu::importCard);
    menu->addAction(trText("检查存档…"), this, &LuOpenMenu::checkArchive);
    const QStringList recent = HWDefaultSettings::instance()->recentFolders();
    // The heading comes with the first folder that still exists, so no empty section is shown.
    bool titled = false;
    for (const QString &folder : recent) {
        // A folder that is no longer a directory is skipped here but stays in the settings.
        if (!QFileInfo(folder).isDir())
            continue;
        if (!titled) {
            menu->addSection(trText("最近的文件夹"));
            titled = true;
        }
        // The folder is captured by value so each entry emits its own path; it is shown with
        // native separators but emitted as stored.
        QAction *action = menu->addAction(QDir::toNativeSeparators(folder), this,
                                          [this, folder] { emit chosen({folder}); });
        action->setToolTip(QDir::toNativeSeparators(folder));
    }
}

void LuOpenMenu::chooseFiles()
{
    HWDefaultSettings *settings = HWDefaultSettings::instance();
    const QStringList files = m_chooseFiles(
        m_window, trText("打开文件"), settings->videoDir(),
        trText("录像") + QStringLiteral(" (*.mp4 *.MP4 *.mov *.MOV *.ts *.TS *.avi *.AVI);;") + trText("所有文件")
            + QStringLiteral(" (*)"));
    // A cancelled dialog gives an empty list: nothing is emitted and the stored folder stays.
    if (files.isEmpty())
        return;
    // The folder of the first file chosen becomes the next start.
    settings->setVideoDir(QFileInfo(files.first()).absolutePath());
    emit chosen(files);
}

void LuOpenMenu::chooseFolder()
{
    HWDefaultSettings *settings = HWDefaultSettings::instance();
    const QString folder = m_chooseFolder(m_window, trText("打开文件夹"), settings->videoDir());
    if (folder.isEmpty())
        return;
    settings->setVideoDir(folder);
    // Sent as a one-path list through the same signal as files.
    emit chosen({folder});
}
