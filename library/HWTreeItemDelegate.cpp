/*
 * Draws each recording row of the view and turns clicks on its delete button into the view's
 * delete request. editorEvent records the last mouse position and the button state (-1 neither, 0
 * hover, 1 pressed), and paint reads both to pick the button's look. paint stacks the row from the
 * back forward: selection fill, play icon, separator, delete button, track-status marker and the
 * elided file name. The button is never a live widget: a hidden QPushButton's style and style
 * sheet paint a button option at the computed rectangle.
 */
#include "HWTreeItemDelegate.h"

#include "HWDeviceTreeView.h"
#include "LuFileInfoModel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

HWTreeItemDelegate::HWTreeItemDelegate(HWDeviceTreeView *view)
    : QStyledItemDelegate(view)
    , m_playIcon(QStringLiteral(":/images/images/Playicon.png"))
    , m_lineImage(QStringLiteral(":/images/images/level_line.png"))
    , m_view(view)
{
    // Never shown: it only lends its style sheet to the painted button.
    m_deleteButton.setStyleSheet(QStringLiteral(
        "QPushButton {border-image:url(:/images/images/icon_off.png);}                                 "
        "QPushButton:hover {border-image:url(:/images/images/icon_off_press.png);}                                 "
        "QPushButton:pressed {border-image:url(:/images/images/icon_off_press.png);}"));
}

void HWTreeItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = m_view->width();
    const int top = option.rect.top();
    painter->save();

    // The fill starts at x 0, not at option.rect.left(), so it also covers the tree's indentation
    // to the left of the item.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(QRect(0, top, option.rect.right() + 1, option.rect.height()), QColor(34, 34, 34));

    // A row without a file model gets no play icon and an empty name.
    const auto *file = index.data(HWDeviceTreeView::FileModelRole).value<LuFileInfoModel *>();
    const bool playing = file && file->playingMark();
    if (playing)
        painter->drawPixmap(QPoint(0, top + 13), m_playIcon.pixmap(QSize(14, 18), QIcon::Normal, QIcon::Off));

    // A 2 px line from y 42 to 44 ends exactly at the row's bottom, since RowHeight is 44.
    painter->drawPixmap(QRect(0, top + 42, width, 2), m_lineImage);

    QStyleOptionButton button;
    button.rect = deleteButtonRect(width, top);
    button.state = QStyle::State_Enabled;
    // The hover or pressed look applies only while the last recorded mouse position lies inside
    // the drawn rectangle.
    if (button.rect.contains(m_mousePos)) {
        if (m_buttonState == 0)
            button.state |= QStyle::State_MouseOver;
        else if (m_buttonState == 1)
            button.state |= QStyle::State_Sunken;
    }
    // Passing m_deleteButton as the widget lets its style sheet's border images paint the option.
    m_deleteButton.style()->drawControl(QStyle::CE_PushButton, &button, painter, &m_deleteButton);

    const auto status = index.data(HWDeviceTreeView::TrackStatusRole).value<LuTrackStatus>();
    // Pending rows get no marker; every other state is filled with markerColour's colour.
    if (status.state != LuTrackStatus::Pending) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(markerColour(status.state));
        painter->drawEllipse(trackMarkerRect(width, top));
    }

    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(13);
    painter->setFont(font);
    // Up to the track marker.
    const QRect textRect(21, top, trackMarkerRect(width, top).left() - 6 - 21, option.rect.height());
    const QString name = file ? file->fileName() : QString();
    const QString shown = painter->fontMetrics().elidedText(name, Qt::ElideMiddle, textRect.width());
    const bool hovered = option.state & QStyle::State_MouseOver;
    painter->setPen((playing || hovered) ? QColor(47, 179, 255) : QColor(204, 204, 204));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);

    painter->restore();
}

// Any state without its own case, Pending included, maps to transparent.
QColor HWTreeItemDelegate::markerColour(LuTrackStatus::State state)
{
    switch (state) {
    case LuTrackStatus::Track:
        return QColor(76, 195, 106);
    case LuTrackStatus::NoTrack:
        return QColor(107, 112, 117);
    case LuTrackStatus::Unreadable:
        return QColor(231, 44, 44);
    default:
        return QColor(Qt::transparent);
    }
}

// Every row spans the whole view width at a fixed 44 px, whatever the model holds.
QSize HWTreeItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(m_view->width(), RowHeight);
}

// With no editor, the delete button handled in editorEvent is the row's only interaction.
QWidget *HWTreeItemDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    return nullptr;
}

bool HWTreeItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    // Reset on every event, so an event that returns early leaves neither hover nor pressed for
    // the next paint.
    m_buttonState = -1;
    const QEvent::Type type = event->type();
    const bool isMouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseMove || type == QEvent::MouseButtonDblClick;
    if (!isMouse)
        return false;
    // Stored before the hit test, so paint can also see a position that lies outside the button.
    m_mousePos = static_cast<QMouseEvent *>(event)->pos();
    if (!deleteHitRect(m_view->width(), option.rect.top()).contains(m_mousePos))
        return false;
    // A press marks the button pressed, a release emits the view's delete request, a move marks
    // hover, and a double-click is only consumed. Returning true keeps the view from also handling
    // the event.
    if (type == QEvent::MouseButtonPress)
        m_buttonState = 1;
    else if (type == QEvent::MouseButtonRelease)
        emit m_view->willDeleteFileSignal(index);
    else if (type == QEvent::MouseMove)
        m_buttonState = 0;
    return true;
}
