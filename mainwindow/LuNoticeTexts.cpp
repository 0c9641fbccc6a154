#include "LuNoticeTexts.h"

#include "LuTrackProbe.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

namespace {
// The window's own translation context: the texts are the window's.
QString trText(const char *text)
{
    return QCoreApplication::translate("RovixMainWidget", text);
}

// At most this many names in one note; the rest are counted.
constexpr int kNamesShown = 3;
}

QString LuNoticeTexts::leftOut(const QList<QPair<QString, LuDropFilter::Verdict>> &files)
{
    if (files.isEmpty())
        return QString();
    QStringList named;
    for (int i = 0; i < std::min(int(files.size()), kNamesShown); ++i) {
        const auto &file = files.at(i);
        const QString why = file.second == LuDropFilter::Missing          ? trText("不存在")
                            : file.second == LuDropFilter::EvidenceExport ? trText("证据导出")
                                                                           : trText("不是录像");
        named << QStringLiteral("%1 (%2)").arg(QFileInfo(file.first).fileName(), why);
    }
    QString text = trText("%1 个文件未加入：%2").arg(files.size()).arg(named.join(QStringLiteral(", ")));
    if (files.size() > kNamesShown)
        text += QStringLiteral(", …");
    return text;
}

QString LuNoticeTexts::unplayable(const QString &path)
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

QString LuNoticeTexts::exportProblem(const QString &error)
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
