#pragma once

#include <QList>
#include <QModelIndex>
#include <QTreeView>

class LuFileInfoModel;
class QStandardItemModel;

// The recording list: one row per file model, painted by HWTreeItemDelegate.
class HWDeviceTreeView : public QTreeView
{
    Q_OBJECT

public:
    // Rows carry their file model under this role.
    static constexpr int FileModelRole = Qt::UserRole + 1;

    explicit HWDeviceTreeView(QWidget *parent = nullptr);
    ~HWDeviceTreeView() override;

    // The list view most recently built, or null; video panes ask it to
    // repaint when playback changes which rows are marked.
    static HWDeviceTreeView *activeListView();

    void setFileModels(const QList<LuFileInfoModel *> &files);
    QStandardItemModel *itemModel() const { return m_model; }

signals:
    void willDeleteFileSignal(QModelIndex index);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QStandardItemModel *m_model;
};
