/*
 * Keeps one single-column item per recording in its own QStandardItemModel. Each item stores its
 * file model pointer and track status under two roles, with a tool tip built from that status.
 * setFileModels resizes and refills the rows. The status board's statusChanged signal updates
 * every row whose file path matches. The most recently constructed view is held in a file-level
 * pointer for activeListView.
 */
#include "HWDeviceTreeView.h"

#include "HWTreeItemDelegate.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuTrackStatusBoard.h"

#include <QDateTime>

#include <QHeaderView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QtDebug>

namespace {
HWDeviceTreeView *g_activeListView = nullptr;
}

HWDeviceTreeView::HWDeviceTreeView(QWidget *parent)
    : QTreeView(parent)
    , m_model(new QStandardItemModel(0, 1, this))
    , m_statusBoard(new LuTrackStatusBoard(this))
{
    setModel(m_model);
    header()->hide();
    setFocusPolicy(Qt::NoFocus);
    setRootIsDecorated(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    qRegisterMetaType<LuFileInfoModel *>("LuFileInfoModel");
    setItemDelegate(new HWTreeItemDelegate(this));
    connect(m_statusBoard, &LuTrackStatusBoard::statusChanged, this, &HWDeviceTreeView::onTrackStatusChanged);
    // A view constructed later replaces an earlier one here.
    g_activeListView = this;
}

HWDeviceTreeView::~HWDeviceTreeView()
{
    // Only the view still registered clears the pointer, so destroying an older view leaves a
    // newer one reachable.
    if (g_activeListView == this)
        g_activeListView = nullptr;
}

HWDeviceTreeView *HWDeviceTreeView::activeListView()
{
    return g_activeListView;
}

void HWDeviceTreeView::setFileModels(const QList<LuFileInfoModel *> &files)
{
    // Items are reused rather than rebuilt: with 5 rows and 3 files, rows 3 and 4 are removed and
    // rows 0 to 2 get new data.
    const int wanted = files.size();
    while (m_model->rowCount() < wanted)
        m_model->appendRow(new QStandardItem);
    if (m_model->rowCount() > wanted)
        m_model->removeRows(wanted, m_model->rowCount() - wanted);

    for (int i = 0; i < wanted; ++i) {
        LuFileInfoModel *file = files.at(i);
        QStandardItem *item = m_model->item(i);
        item->setData(QVariant::fromValue(file), FileModelRole);
        showTrackStatus(item, file->filePath(), m_statusBoard->status(file->filePath()));
        const QModelIndex index = item->index();
        file->setListIndex(index);
        // A row that is only partly visible also triggers scrolling, since the viewport must hold
        // its whole rectangle.
        if (file->playingMark() && !viewport()->rect().contains(visualRect(index)))
            scrollTo(index);
    }
    viewport()->update();
}

void HWDeviceTreeView::mousePressEvent(QMouseEvent *event)
{
    qCDebug(lcLibrary) << "HWDeviceTreeView::mousePressEvent" << 133;
    // A press on empty space drops the selection before the base class handles the press.
    if (!indexAt(event->pos()).isValid())
        clearSelection();
    QTreeView::mousePressEvent(event);
}

void HWDeviceTreeView::showTrackStatus(QStandardItem *item, const QString &filePath, const LuTrackStatus &status)
{
    item->setToolTip(trackToolTip(filePath, status));
    item->setData(QVariant::fromValue(status), TrackStatusRole);
}

void HWDeviceTreeView::onTrackStatusChanged(const QString &filePath, const LuTrackStatus &status)
{
    // Scans every row; rows without a file model are skipped, and every row with a matching path
    // is updated.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem *item = m_model->item(row);
        const auto *file = item->data(FileModelRole).value<LuFileInfoModel *>();
        if (file && file->filePath() == filePath)
            showTrackStatus(item, filePath, status);
    }
}

QString HWDeviceTreeView::trackToolTip(const QString &filePath, const LuTrackStatus &status)
{
    // Stamps that do not parse in the yyyyMMddHHmmss form are shown unchanged.
    const auto time = [](const QString &stamp) {
        const QDateTime t = QDateTime::fromString(stamp, QStringLiteral("yyyyMMddHHmmss"));
        return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : stamp;
    };
    QString line;
    switch (status.state) {
    case LuTrackStatus::Pending:
        line = tr("正在读取轨迹…");
        break;
    case LuTrackStatus::Track:
        // %n picks the plural form for the sample count.
        line = tr("轨迹：%n 个点", nullptr, status.samples);
        if (!status.layout.isEmpty())
            line += QStringLiteral(" (%1)").arg(status.layout);
        line += tr("，%1 – %2").arg(time(status.startTime), time(status.endTime));
        break;
    case LuTrackStatus::NoTrack:
        line = tr("没有轨迹");
        break;
    case LuTrackStatus::Unreadable: {
        QString why;
        switch (status.reason) {
        case LuTrackStatus::Gone:
            why = tr("文件不存在");
            break;
        case LuTrackStatus::NotAVideo:
            why = tr("不是视频文件");
            break;
        case LuTrackStatus::Damaged:
            why = tr("文件已损坏（录像不完整）");
            break;
        // Any other reason falls back to the generic text.
        default:
            why = tr("无法打开");
            break;
        }
        line = tr("无法读取：%1").arg(why);
        break;
    }
    }
    return filePath + QLatin1Char('\n') + line;
}
