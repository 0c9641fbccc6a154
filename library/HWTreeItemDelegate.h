#pragma once

#include <QIcon>
#include <QPoint>
#include <QPushButton>
#include <QStyledItemDelegate>

class HWDeviceTreeView;

// Paints a recording row (name, play mark, separator, delete button) and
// turns presses on the delete button into the view's delete request.
class HWTreeItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 44;

    explicit HWTreeItemDelegate(HWDeviceTreeView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

    // The button as drawn, and the area that takes the clicks.
    static QRect deleteButtonRect(int viewWidth, int top) { return QRect(viewWidth - 50, top + 7, 30, 30); }
    static QRect deleteHitRect(int viewWidth, int top) { return QRect(viewWidth - 38, top + 7, 30, 30); }

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    QIcon m_playIcon;
    QPixmap m_lineImage;
    QPushButton m_deleteButton;
    int m_buttonState = -1;
    QPoint m_mousePos;
    HWDeviceTreeView *m_view;
};
