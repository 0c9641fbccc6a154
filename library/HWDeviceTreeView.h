#pragma once

#include "LuTrackStatus.h"

#include <QList>
#include <QModelIndex>
#include <QTreeView>

class LuFileInfoModel;
class LuTrackStatusBoard;
class QStandardItem;
class QStandardItemModel;

// The recording list: one row per file model, painted by HWTreeItemDelegate.
class HWDeviceTreeView : public QTreeView
{
    Q_OBJECT

public:
    // Rows carry their file model under this role.
    static constexpr int FileModelRole = Qt::UserRole + 1;
    // and the status of their track (LuTrackStatus), read in the background.
    static constexpr int TrackStatusRole = Qt::UserRole + 2;

    explicit HWDeviceTreeView(QWidget *parent = nullptr);
    ~HWDeviceTreeView() override;

    // The list view most recently built, or null; video panes ask it to
    // repaint when playback changes which rows are marked.
    static HWDeviceTreeView *activeListView();

    void setFileModels(const QList<LuFileInfoModel *> &files);
    QStandardItemModel *itemModel() const { return m_model; }
    LuTrackStatusBoard *trackStatusBoard() const { return m_statusBoard; }

    // The row's tool tip: the path, and what is known of its track.
    static QString trackToolTip(const QString &filePath, const LuTrackStatus &status);

signals:
    void willDeleteFileSignal(QModelIndex index);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void showTrackStatus(QStandardItem *item, const QString &filePath, const LuTrackStatus &status);
    void onTrackStatusChanged(const QString &filePath, const LuTrackStatus &status);

    QStandardItemModel *m_model;
    LuTrackStatusBoard *m_statusBoard;
};
