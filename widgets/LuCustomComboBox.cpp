/*
 * A combo box whose wheel events go to its parent instead of changing the choice, and whose opened
 * list is tinted and placed flush under it.
 */
#include "LuCustomComboBox.h"

#include <QFrame>
#include <QWheelEvent>

LuCustomComboBox::LuCustomComboBox(QWidget *parent)
    : QComboBox(parent)
{
}

void LuCustomComboBox::wheelEvent(QWheelEvent *event)
{
    // Scrolling the dialog must not flip a setting on its way.
    event->ignore();
}

void LuCustomComboBox::showPopup()
{
    QComboBox::showPopup();
    auto *popup = findChild<QFrame *>();
    if (!popup)
        return;
    popup->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255,65); "));
    // The list's frame exists by now, because the base call has just shown it; the geometry set
    // here replaces where that call put it.
    const QPoint below = mapToGlobal(QPoint(0, height()));
    popup->setGeometry(below.x(), below.y(), width(), popup->height());
}
