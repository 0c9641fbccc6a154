#pragma once

#include "LuTrackStatus.h"

#include <QColor>
#include <QIcon>
#include <QPoint>
#include <QPushButton>
#include <QStyledItemDelegate>

class HWDeviceTreeView;

// Paints a trip row (expander, time span, summary) and a recording row
// (name, play mark, separator, delete button), and
// turns presses on the delete button into the view's delete request.
class HWTreeItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 44;
    static constexpr int ChildIndent = 14;

    explicit HWTreeItemDelegate(HWDeviceTreeView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

    // The button as drawn, and the area that takes the clicks.
    static QRect deleteButtonRect(int viewWidth, int top) { return QRect(viewWidth - 50, top + 7, 30, 30); }
    static QRect deleteHitRect(int viewWidth, int top) { return QRect(viewWidth - 38, top + 7, 30, 30); }
    // The dot left of the button: green a track, grey none, red a file that
    // cannot be read; nothing while the track is being read.
    static QRect trackMarkerRect(int viewWidth, int top) { return QRect(viewWidth - 64, top + 18, 8, 8); }
    static QColor markerColour(LuTrackStatus::State state);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    void paintTrip(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    QIcon m_playIcon;
    QPixmap m_lineImage;
    QPushButton m_deleteButton;
    int m_buttonState = -1;
    QPoint m_mousePos;
    HWDeviceTreeView *m_view;
};
