#pragma once

#include <QList>
#include <QPointer>

#include <functional>

class QMenu;
class QWidget;

// The window's pop-up menus: one at a time, in the program's colours.
class LuPopupMenus
{
public:
    // A new menu; the one still open, if any, goes.
    QMenu *create(QWidget *parent);
    // The picture menu's "Arrangement (P)" entries, the current one checked.
    static void addArrangements(QMenu *menu, const QList<int> &arrangements, int current,
                                const std::function<void(int)> &choose);

private:
    QPointer<QMenu> m_current;
};
