// What RovixMainWidget tells the user: files left out, a player that cannot
// start, where a snapshot went, an export that cannot be prepared. The log
// keeps the details; the window says it in the user's language.
#include "RovixMainWidget.h"

#include "LuLog.h"
#include "LuNoticeBar.h"

#include <QtDebug>

void RovixMainWidget::notify(const QString &text, bool problem)
{
    if (problem)
        qCWarning(lcUi).noquote() << "RovixMainWidget::notify" << text;
    else
        qCInfo(lcUi).noquote() << "RovixMainWidget::notify" << text;
    m_notice->showNotice(text, problem ? LuNoticeBar::Problem : LuNoticeBar::Note);
}
