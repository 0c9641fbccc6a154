#include "HWDeviceTreeView.h"

#include "HWTreeItemDelegate.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"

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
{
    setModel(m_model);
    header()->hide();
    setFocusPolicy(Qt::NoFocus);
    setRootIsDecorated(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    qRegisterMetaType<LuFileInfoModel *>("LuFileInfoModel");
    setItemDelegate(new HWTreeItemDelegate(this));
    g_activeListView = this;
}

HWDeviceTreeView::~HWDeviceTreeView()
{
    if (g_activeListView == this)
        g_activeListView = nullptr;
}

HWDeviceTreeView *HWDeviceTreeView::activeListView()
{
    return g_activeListView;
}

void HWDeviceTreeView::setFileModels(const QList<LuFileInfoModel *> &files)
{
    const int wanted = files.size();
    while (m_model->rowCount() < wanted)
        m_model->appendRow(new QStandardItem);
    if (m_model->rowCount() > wanted)
        m_model->removeRows(wanted, m_model->rowCount() - wanted);

    for (int i = 0; i < wanted; ++i) {
        LuFileInfoModel *file = files.at(i);
        QStandardItem *item = m_model->item(i);
        item->setToolTip(file->filePath());
        item->setData(QVariant::fromValue(file), FileModelRole);
        const QModelIndex index = item->index();
        file->setListIndex(index);
        if (file->playingMark() && !viewport()->rect().contains(visualRect(index)))
            scrollTo(index);
    }
    viewport()->update();
}

void HWDeviceTreeView::mousePressEvent(QMouseEvent *event)
{
    qCDebug(lcLibrary) << "HWDeviceTreeView::mousePressEvent" << 133;
    if (!indexAt(event->pos()).isValid())
        clearSelection();
    QTreeView::mousePressEvent(event);
}
