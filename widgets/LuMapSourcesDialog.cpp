/*
 * Shows and edits the offline map settings held by HWDefaultSettings: the list of map files, the
 * network switch and the tile cache cap. The constructor builds the widgets and fills them from
 * the settings with fill(). It connects the handlers only after that, so loading the stored values
 * writes nothing back and emits nothing. Each file added, at start or by addFiles(), gets a row
 * that carries its full path and starts a background check, whose result later rewrites that row's
 * text, colour and tool tip. Adding or removing rows writes the whole list back through
 * storeFiles(), which emits sourcesChanged() as the other two controls do.
 */
#include "LuMapSourcesDialog.h"

#include "HWDefaultSettings.h"
#include "LuMapFile.h"
#include "LuTitleBar.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// Item data roles: the full path is kept at kPathRole and the refusal text at kReasonRole; the
// refusal text is empty when the file serves and unset until its check returns.
constexpr int kReasonRole = Qt::UserRole + 1;
constexpr int kPathRole = Qt::UserRole;

// Opens the file as the map will, in a pooled thread, and lets it go there:
// an MBTiles connection belongs to the thread that made it.
LuMapFile::Problem checkFile(const QString &path)
{
    // Only the problem leaves this function; the opened file is a temporary destroyed at the end
    // of this statement, still in the pooled thread.
    return LuMapFile::open(path).problem;
}

} // namespace

LuMapSourcesDialog::LuMapSourcesDialog(QWidget *parent)
    : LuBasicDialog(parent)
    , m_chooseFiles([](QWidget *owner, const QString &title) {
        return QFileDialog::getOpenFileNames(owner, title, QString(),
                                             tr("地图文件 (*.pmtiles *.mbtiles);;所有文件 (*)"));
    })
{
    setObjectName(QStringLiteral("LuMapSourcesDialog"));
    setFixedSize(520, 400);
    setStyleSheet(QStringLiteral("QDialog#LuMapSourcesDialog{background-color: rgb(34, 34, 34); border: 1px solid rgb(51, 51, 51);}"
                                 "QLabel, QCheckBox{color: rgb(245, 245, 245);}"
                                 "QListWidget{background-color: rgba(255, 255, 255, 30); color: rgb(245, 245, 245); border: none;}"
                                 "QPushButton{color: white; background-color: rgba(255, 255, 255, 65); border: none; "
                                 "border-radius: 4px; min-height: 26px; padding: 0 10px;}"));
    initTitleBar();
    m_titleBar->setTitleContent(tr("离线地图"), 9);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 44, 16, 16);
    auto *filesLabel = new QLabel(tr("地图文件（PMTiles 或 MBTiles），最详细的画在最上面："), this);
    layout->addWidget(filesLabel);
    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("listWidget_mapFiles"));
    // Several rows can be selected, so one press of the remove button drops them all.
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_files->setWordWrap(true); // a file's reason can be long
    layout->addWidget(m_files, 1);
    auto *buttons = new QHBoxLayout;
    m_add = new QPushButton(tr("添加…"), this);
    m_add->setObjectName(QStringLiteral("pushBtn_addMapFile"));
    m_remove = new QPushButton(tr("移除"), this);
    m_remove->setObjectName(QStringLiteral("pushBtn_removeMapFile"));
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch();
    layout->addLayout(buttons);
    m_networkOff = new QCheckBox(tr("从不使用网络加载地图"), this);
    m_networkOff->setObjectName(QStringLiteral("checkBox_mapNetworkOff"));
    layout->addWidget(m_networkOff);
    auto *capRow = new QHBoxLayout;
    capRow->addWidget(new QLabel(tr("已看过的在线地图保留："), this));
    m_cacheCap = new QSpinBox(this);
    m_cacheCap->setObjectName(QStringLiteral("spinBox_mapTileCache"));
    // The arrows step by 64 MB, but a typed value can be anything from 0 to 100000.
    m_cacheCap->setRange(0, 100000);
    m_cacheCap->setSingleStep(64);
    m_cacheCap->setSuffix(QStringLiteral(" MB"));
    capRow->addWidget(m_cacheCap);
    capRow->addStretch();
    layout->addLayout(capRow);
    m_note = new QLabel(tr("没有网络时，地图画在内置的世界地图和这些文件上。"), this);
    m_note->setWordWrap(true);
    m_note->setStyleSheet(QStringLiteral("color: rgb(47, 179, 255); font-size: 10px;"));
    layout->addWidget(m_note);
    // Raised last, because widgets created after the title bar would otherwise stack above it.
    m_titleBar->raise();

    // Filled before the connections below, so setting the check box and spin box here triggers no
    // store and no sourcesChanged().
    fill();
    connect(m_add, &QPushButton::clicked, this, &LuMapSourcesDialog::addFiles);
    connect(m_remove, &QPushButton::clicked, this, &LuMapSourcesDialog::removeSelected);
    connect(m_networkOff, &QCheckBox::toggled, this, [this](bool off) {
        HWDefaultSettings::instance()->setMapNetworkOff(off);
        emit sourcesChanged();
    });
    // Taken once the number is finished, not at each digit typed.
    m_cacheCap->setKeyboardTracking(false);
    // QOverload picks the int form of valueChanged, which is overloaded in Qt 5.
    connect(m_cacheCap, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int mb) {
        HWDefaultSettings::instance()->setMapTileCacheMB(mb);
        emit sourcesChanged();
    });
}

void LuMapSourcesDialog::fill()
{
    HWDefaultSettings *settings = HWDefaultSettings::instance();
    const QStringList files = settings->mapFiles();
    // Rows follow the stored order, so the first stored file is the top row; each shows its bare
    // file name until its check returns.
    for (const QString &path : files) {
        auto *item = new QListWidgetItem(QFileInfo(path).fileName(), m_files);
        item->setData(kPathRole, path);
        item->setToolTip(path);
        // The checks run concurrently and may finish in any order; each finds its row again by
        // path.
        check(path);
    }
    m_networkOff->setChecked(settings->mapNetworkOff());
    m_cacheCap->setValue(settings->mapTileCacheMB());
}

void LuMapSourcesDialog::check(const QString &path)
{
    // The watcher is owned by this dialog and lives in its thread, so finished is delivered on the
    // window's thread while checkFile runs in the global pool.
    auto *watcher = new QFutureWatcher<LuMapFile::Problem>(this);
    // The row is searched for by path, not kept as a pointer, because it may have been removed
    // while the check ran; then nothing matches and the result is dropped. Every row with that
    // path is updated.
    connect(watcher, &QFutureWatcher<LuMapFile::Problem>::finished, this, [this, watcher, path] {
        // deleteLater only defers the deletion, so reading the result below is still valid.
        watcher->deleteLater();
        const LuMapFile::Problem problem = watcher->result();
        for (int i = 0; i < m_files->count(); ++i) {
            QListWidgetItem *item = m_files->item(i);
            if (item->data(kPathRole).toString() != path)
                continue;
            // An empty text means the file serves, giving the plain name in light grey and the
            // bare path as tool tip. Otherwise a file "a.mbtiles" reads "a.mbtiles — 未使用："
            // followed by the reason, in red, and the tool tip gains the reason as a second line.
            const QString reason = LuMapFile::problemText(problem);
            item->setData(kReasonRole, reason);
            const QString name = QFileInfo(path).fileName();
            item->setText(reason.isEmpty() ? name : tr("%1 — 未使用：%2").arg(name, reason));
            item->setForeground(reason.isEmpty() ? QColor(245, 245, 245) : QColor(255, 110, 90));
            item->setToolTip(reason.isEmpty() ? path : path + QLatin1Char('\n') + reason);
        }
    });
    watcher->setFuture(QtConcurrent::run(checkFile, path));
}

QString LuMapSourcesDialog::reasonShown(int row) const
{
    const QListWidgetItem *item = m_files->item(row);
    // A row out of range has no item, and an item whose check has not returned has no reason set;
    // both give an empty string.
    return item ? item->data(kReasonRole).toString() : QString();
}

void LuMapSourcesDialog::storeFiles()
{
    // The whole stored list is replaced by the rows as they stand, from top to bottom.
    QStringList files;
    for (int i = 0; i < m_files->count(); ++i)
        files.append(m_files->item(i)->data(kPathRole).toString());
    HWDefaultSettings::instance()->setMapFiles(files);
    emit sourcesChanged();
}

void LuMapSourcesDialog::addFiles()
{
    // A cancelled chooser returns an empty list, so nothing is added, stored or signalled.
    const QStringList chosen = m_chooseFiles(this, tr("选择地图文件"));
    // Chosen paths are compared with the list stored before this call; paths already there are
    // skipped.
    const QStringList kept = HWDefaultSettings::instance()->mapFiles();
    bool added = false;
    for (const QString &path : chosen) {
        if (path.isEmpty() || kept.contains(path))
            continue;
        auto *item = new QListWidgetItem(QFileInfo(path).fileName(), m_files);
        item->setData(kPathRole, path);
        item->setToolTip(path);
        check(path);
        added = true;
    }
    // Stored only when a row was actually added, so choosing only known files emits nothing.
    if (added)
        storeFiles();
}

void LuMapSourcesDialog::removeSelected()
{
    const QList<QListWidgetItem *> selected = m_files->selectedItems();
    if (selected.isEmpty())
        return;
    // Deleting an item takes it out of the list widget, so storeFiles() sees only the remaining
    // rows; a check still pending for a removed path then finds no row.
    qDeleteAll(selected);
    storeFiles();
}
