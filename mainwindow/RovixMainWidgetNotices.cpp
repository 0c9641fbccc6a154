// What RovixMainWidget tells the user: files left out, a player that cannot
// start, where a snapshot went, an export that cannot be prepared. The log
// keeps the details; the window says it in the user's language.
#include "RovixMainWidget.h"

#include "LuDropFilter.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuNoticeBar.h"
#include "LuTrackProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtDebug>

namespace {
QString trText(const char *text)
{
    return QCoreApplication::translate("RovixMainWidget", text);
}

// At most this many names in one note; the rest are counted.
constexpr int kNamesShown = 3;
}

void RovixMainWidget::notify(const QString &text, bool problem)
{
    if (problem)
        qCWarning(lcUi).noquote() << "RovixMainWidget::notify" << text;
    else
        qCInfo(lcUi).noquote() << "RovixMainWidget::notify" << text;
    m_notice->showNotice(text, problem ? LuNoticeBar::Problem : LuNoticeBar::Note);
}

void RovixMainWidget::reportLeftOut(const QList<QPair<QString, int>> &leftOut)
{
    if (leftOut.isEmpty())
        return;
    QStringList named;
    for (const auto &file : leftOut) {
        qCWarning(lcPlayback) << "RovixMainWidget::openFiles" << "not a recording, left out:" << file.first
                              << (file.second == LuDropFilter::Missing ? "(no such file)" : "(not a video)");
        if (named.size() == kNamesShown)
            continue;
        const QString why = file.second == LuDropFilter::Missing ? trText("不存在") : trText("不是录像");
        named << QStringLiteral("%1 (%2)").arg(QFileInfo(file.first).fileName(), why);
    }
    QString text = trText("%1 个文件未加入：%2").arg(leftOut.size()).arg(named.join(QStringLiteral(", ")));
    if (leftOut.size() > kNamesShown)
        text += QStringLiteral(", …");
    notify(text, true);
}

bool RovixMainWidget::takeRecordings(const QStringList &paths)
{
    const LuDropFilter::Sorted sorted = LuDropFilter::sort(paths);
    QList<QPair<QString, int>> leftOut;
    for (const auto &file : sorted.leftOut)
        leftOut.append({file.first, int(file.second)});
    reportLeftOut(leftOut);
    if (sorted.recordings.isEmpty())
        return false;
    for (const QString &path : sorted.recordings)
        addFilePath(path);
    rebuildFileList();
    playSelectFile(sorted.recordings.first());
    // One file named: that one is wanted, not whatever follows it.
    if (sorted.recordings.size() == 1)
        m_chosenFile = modelOf(QDir::toNativeSeparators(sorted.recordings.first()));
    return true;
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

QString RovixMainWidget::unplayableReason(const QString &path)
{
    switch (LuTrackProbe::checkContainer(path)) {
    case LuTrackStatus::Gone:
        return trText("文件已不存在");
    case LuTrackStatus::NotAVideo:
        return trText("不是视频文件");
    case LuTrackStatus::Damaged:
        return trText("文件已损坏（录制时可能断电）");
    case LuTrackStatus::CannotOpen:
        return trText("无法读取文件");
    case LuTrackStatus::NoReason:
        break;
    }
    return trText("播放器无法解码此文件");
}

void RovixMainWidget::captureFinishedSlot(const QString &path, bool ok, const QString &error)
{
    if (m_shotsPending <= 0)
        return;
    if (!ok) {
        qCWarning(lcPlayback) << "RovixMainWidget::captureFinishedSlot" << path << error;
        m_shotFailures << QFileInfo(path).fileName();
    }
    if (--m_shotsPending > 0)
        return;
    const QString folder = QDir::toNativeSeparators(m_shotFolder);
    if (m_shotFailures.isEmpty())
        notify(trText("已拍照，保存在 %1").arg(folder), false);
    else
        notify(trText("拍照失败：无法写入 %1（%2）").arg(folder, m_shotFailures.join(QStringLiteral(", "))), true);
    m_shotFailures.clear();
}

QString RovixMainWidget::exportProblemText(const QString &error)
{
    static const struct {
        const char *error;
        const char *text;
    } kReasons[] = {
        {"no marked range in this trip", "此行程没有标记范围：请用 I 和 O 设置入点和出点。"},
        {"the out mark must lie after the in mark", "出点必须在入点之后。"},
        {"the range covers no recording", "标记的范围内没有录像。"},
        {"the lead channel is missing from a recording of the range", "范围内有一段录像缺少主通道的文件。"},
        {"no such trip", "此行程已不在列表中。"},
    };
    for (const auto &reason : kReasons)
        if (error == QLatin1String(reason.error))
            return trText(reason.text);
    return error;
}
