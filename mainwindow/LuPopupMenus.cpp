/*
 * Makes the window's pop-up menus so that only the latest one lives, and adds the arrangement
 * submenu to a menu. create() schedules the previous menu for deletion and styles the new one from
 * a resource sheet. addArrangements() adds one checkable entry per arrangement that calls back
 * with its number.
 */
#include "LuPopupMenus.h"

#include <QCoreApplication>
#include <QFile>
#include <QMenu>

QMenu *LuPopupMenus::create(QWidget *parent)
{
    // The old menu goes once control is back in the event loop, and the QPointer clears itself
    // then.
    if (m_current)
        m_current->deleteLater();
    auto *menu = new QMenu(parent);
    m_current = menu;
    QFile sheet(QStringLiteral(":/images/images/appMenuSheet.css"));
    // Without the sheet, the menu keeps its style sheet as it was.
    if (sheet.open(QIODevice::ReadOnly))
        menu->setStyleSheet(menu->styleSheet() + QString::fromUtf8(sheet.readAll()));
    return menu;
}

void LuPopupMenus::addArrangements(QMenu *menu, const QList<int> &arrangements, int current,
                                   const std::function<void(int)> &choose)
{
    if (arrangements.isEmpty())
        return;
    // The texts stay in the window's translation context, where they were.
    const auto tr8 = [](const char *source) { return QCoreApplication::translate("RovixMainWidget", source); };
    QMenu *sub = menu->addMenu(tr8("画面排列 (P)"));
    for (const int arrangement : arrangements) {
        // The arrangement number indexes this table: arrangement 2 gets the third name.
        static const char *const kNames[] = {"全部画面", "两个画面并排", "仅画面 1", "仅画面 2", "仅画面 3"};
        QAction *action = sub->addAction(tr8(kNames[arrangement]), menu, [choose, arrangement] { choose(arrangement); });
        action->setCheckable(true);
        action->setChecked(arrangement == current);
    }
}
