/*
 * Paints each row of the device tree at a fixed 44-pixel height. Trip rows, which carry any value
 * under TripRole, get a shaded band with an expander triangle, a bold title and a smaller detail
 * line. File rows get a play mark, a separator, a delete button drawn through a hidden button's
 * style sheet, a track-status dot and the elided file name. editorEvent stores the mouse position
 * and a button state that paint reads back, so hover and press looks follow the last mouse event.
 * A release over the button emits the view's willDeleteFileSignal, and no editor is ever created.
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

    if (option.state & QStyle::State_Selected)
        painter->fillRect(QRect(0, top, option.rect.right() + 1, option.rect.height()), QColor(34, 34, 34));

    // A trip row returns early, so it gets neither delete button nor marker; the painter is
    // restored first because save() was called above.
    if (index.data(HWDeviceTreeView::TripRole).isValid()) {
        paintTrip(painter, option, index);
        painter->restore();
        return;
    }

    const auto *file = index.data(HWDeviceTreeView::FileModelRole).value<LuFileInfoModel *>();
    const bool playing = file && file->playingMark();
    // A trip's files stand in from their trip.
    const int indent = index.parent().isValid() ? ChildIndent : 0;
    if (playing)
        painter->drawPixmap(QPoint(indent, top + 13), m_playIcon.pixmap(QSize(14, 18), QIcon::Normal, QIcon::Off));

    // The separator fills the last 2 pixels of the 44-pixel row, from top+42 to top+43.
    painter->drawPixmap(QRect(0, top + 42, width, 2), m_lineImage);

    QStyleOptionButton button;
    button.rect = deleteButtonRect(width, top);
    button.state = QStyle::State_Enabled;
    // m_mousePos is shared by all rows, so only the row whose drawn button holds it gets a hover
    // (state 0) or pressed (state 1) look. The look tests the drawn rect, while editorEvent tests
    // deleteHitRect, 12 pixels further right.
    if (button.rect.contains(m_mousePos)) {
        if (m_buttonState == 0)
            button.state |= QStyle::State_MouseOver;
        else if (m_buttonState == 1)
            button.state |= QStyle::State_Sunken;
    }
    m_deleteButton.style()->drawControl(QStyle::CE_PushButton, &button, painter, &m_deleteButton);

    const auto status = index.data(HWDeviceTreeView::TrackStatusRole).value<LuTrackStatus>();
    // Pending draws no dot; every other state takes markerColour().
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
    const QRect textRect(21 + indent, top, trackMarkerRect(width, top).left() - 6 - 21 - indent, option.rect.height());
    const QString name = file ? file->fileName() : QString();
    // Middle elision keeps both the start and the end of a long name visible.
    const QString shown = painter->fontMetrics().elidedText(name, Qt::ElideMiddle, textRect.width());
    const bool hovered = option.state & QStyle::State_MouseOver;
    painter->setPen((playing || hovered) ? QColor(47, 179, 255) : QColor(204, 204, 204));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);

    painter->restore();
}

void HWTreeItemDelegate::paintTrip(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = m_view->width();
    const int top = option.rect.top();
    const bool open = m_view->isExpanded(index);
    bool playing = false;
    // The title turns blue when any child file is playing; the scan stops at the first one found.
    for (int row = 0; row < index.model()->rowCount(index) && !playing; ++row) {
        const auto *file = index.model()->index(row, 0, index).data(HWDeviceTreeView::FileModelRole).value<LuFileInfoModel *>();
        playing = file && file->playingMark();
    }
    // The band stops 2 pixels short so the separator at top+42 stays visible.
    painter->fillRect(QRect(0, top, width, option.rect.height() - 2), QColor(40, 40, 40));
    painter->drawPixmap(QRect(0, top + RowHeight - 2, width, 2), m_lineImage);

    // The expander: a triangle pointing right (closed) or down (open).
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(170, 178, 184));
    // The triangle is centred at x 11, inside the 24-pixel expander area, and at top+21
    // vertically.
    const QPointF c(11, top + RowHeight / 2.0 - 1);
    QPolygonF arrow;
    if (open)
        arrow << QPointF(c.x() - 5, c.y() - 3) << QPointF(c.x() + 5, c.y() - 3) << QPointF(c.x(), c.y() + 4);
    else
        arrow << QPointF(c.x() - 3, c.y() - 5) << QPointF(c.x() + 4, c.y()) << QPointF(c.x() - 3, c.y() + 5);
    painter->drawPolygon(arrow);

    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(13);
    font.setBold(true);
    painter->setFont(font);
    // The title takes top+4 to top+22 and the detail line takes top+22 to top+38, both from x 24
    // to 8 pixels short of the right edge.
    const QRect titleRect(HWDeviceTreeView::ExpanderWidth, top + 4, width - HWDeviceTreeView::ExpanderWidth - 8, 18);
    painter->setPen(playing ? QColor(47, 179, 255) : QColor(220, 220, 220));
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(index.data(HWDeviceTreeView::TripTitleRole).toString(),
                                                        Qt::ElideRight, titleRect.width()));
    font.setBold(false);
    font.setPixelSize(11);
    painter->setFont(font);
    const QRect detailRect(HWDeviceTreeView::ExpanderWidth, top + 22, titleRect.width(), 16);
    painter->setPen(QColor(150, 156, 160));
    painter->drawText(detailRect, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(index.data(HWDeviceTreeView::TripDetailRole).toString(),
                                                        Qt::ElideRight, detailRect.width()));
}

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
        // Pending and any state not listed come out transparent.
        return QColor(Qt::transparent);
    }
}

QSize HWTreeItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Every row, trip or file, is as wide as the view and RowHeight tall, whatever the index.
    return QSize(m_view->width(), RowHeight);
}

QWidget *HWTreeItemDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    return nullptr;
}

bool HWTreeItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    // Cleared on every event, so a non-mouse event or a move off the button drops the hover and
    // pressed looks.
    m_buttonState = -1;
    const QEvent::Type type = event->type();
    const bool isMouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseMove || type == QEvent::MouseButtonDblClick;
    if (!isMouse)
        return false;
    // The position is stored before the trip check, so paint also sees moves over trip rows and
    // clears the button look.
    m_mousePos = static_cast<QMouseEvent *>(event)->pos();
    // A trip row has no delete button: its files have theirs.
    if (index.data(HWDeviceTreeView::TripRole).isValid())
        return false;
    // Events outside the button return false, so the view still handles selection and expansion.
    if (!deleteHitRect(m_view->width(), option.rect.top()).contains(m_mousePos))
        return false;
    // Press shows the button sunken, release asks for the deletion, and move shows hover. A
    // double-click is consumed with no action and leaves the state at -1.
    if (type == QEvent::MouseButtonPress)
        m_buttonState = 1;
    else if (type == QEvent::MouseButtonRelease)
        emit m_view->willDeleteFileSignal(index);
    else if (type == QEvent::MouseMove)
        m_buttonState = 0;
    return true;
}
