// What RovixMainWidget tells the user: files left out, a player that cannot
// start, where a snapshot went, an export that cannot be prepared. The log
// keeps the details; the window says it in the user's language.
#include "RovixMainWidget.h"


#include "LuLog.h"
#include "LuNoticeBar.h"

#include <QCoreApplication>
#include <QtDebug>

namespace {
QString trText(const char *text)
{
    return QCoreApplication::translate("RovixMainWidget", text);
}
}

void RovixMainWidget::notify(const QString &text, bool problem)
{
    if (problem)
        qCWarning(lcUi).noquote() << "RovixMainWidget::notify" << text;
    else
        qCInfo(lcUi).noquote() << "RovixMainWidget::notify" << text;
    m_notice->showNotice(text, problem ? LuNoticeBar::Problem : LuNoticeBar::Note);
}

void RovixMainWidget::playerUnavailableSlot(const QString &reason)
{
    // Every pane fails alike: said once.
    if (m_playerProblemShown)
        return;
    m_playerProblemShown = true;
    qCWarning(lcPlayback) << "RovixMainWidget::playerUnavailableSlot" << reason;
    notify(trText("无法启动视频播放组件 (libmpv)，录像无法播放。请重新安装本程序。详情：%1").arg(reason), true);
}
