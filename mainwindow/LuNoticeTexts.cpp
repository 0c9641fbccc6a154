/*
 * Turns file lists, probe results and export errors into the notices the window shows, each run
 * through the window's translation context so that translations filed under the main window apply
 * here too. Names are cut to kNamesShown with a trailing ellipsis, while the counts stay whole;
 * counts that choose the wording go through Qt's %n plural form. passedOver relies on unplayable
 * for a single file. No state is kept between calls.
 */
#include "LuNoticeTexts.h"

#include "LuTrackProbe.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {
// The window's own translation context: the texts are the window's.
QString trText(const char *text, int n = -1)
{
    // An n of -1 means no plural; with n of 0 or more, %n in the text becomes n and picks the
    // plural form.
    return QCoreApplication::translate("RovixMainWidget", text, nullptr, n);
}

// Bare file names of the first `shown` paths, comma-joined; five paths with shown 3 give three
// names and ", …". An empty list gives empty text.
QString namesOf(const QStringList &paths, int shown)
{
    QStringList names;
    for (int i = 0; i < std::min(int(paths.size()), shown); ++i)
        names << QFileInfo(paths.at(i)).fileName();
    QString text = names.join(QStringLiteral(", "));
    if (paths.size() > shown)
        text += QStringLiteral(", …");
    return text;
}

// At most this many names in one note; the rest are counted.
constexpr int kNamesShown = 3;
}

QString LuNoticeTexts::leftOut(const QList<QPair<QString, LuDropFilter::Verdict>> &files)
{
    // A null string, so the caller has nothing to show.
    if (files.isEmpty())
        return QString();
    QStringList named;
    for (int i = 0; i < std::min(int(files.size()), kNamesShown); ++i) {
        const auto &file = files.at(i);
        // Any verdict other than Missing and EvidenceExport gets the not-a-recording reason.
        const QString why = file.second == LuDropFilter::Missing          ? trText("不存在")
                            : file.second == LuDropFilter::EvidenceExport ? trText("证据导出")
                                                                           : trText("不是录像");
        named << QStringLiteral("%1 (%2)").arg(QFileInfo(file.first).fileName(), why);
    }
    // The count is every file, not only those named: five files give 5, three names and an
    // ellipsis.
    QString text = trText("%1 个文件未加入：%2").arg(files.size()).arg(named.join(QStringLiteral(", ")));
    if (files.size() > kNamesShown)
        text += QStringLiteral(", …");
    return text;
}

QString LuNoticeTexts::unplayable(const QString &path)
{
    // The container is probed again on each call; a status not among these cases falls through
    // like NoReason.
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
    // The container looked sound, so the failure is put on the player's decoding.
    return trText("播放器无法解码此文件");
}

QString LuNoticeTexts::passedOver(const QStringList &paths)
{
    if (paths.isEmpty())
        return QString();
    if (paths.size() == 1)
        return trText("已跳过无法播放的 %1：%2").arg(QFileInfo(paths.first()).fileName(), unplayable(paths.first()));
    // Several: %n takes the count and %1 the shortened name list.
    return trText("已跳过 %n 个无法播放的文件：%1", int(paths.size())).arg(namesOf(paths, kNamesShown));
}

QString LuNoticeTexts::gaveUp(const QStringList &run, const QStringList &taken, const QStringList &unplayable)
{
    // True when `taken` is not empty, `unplayable` is as long as `taken` and every path of `run`
    // is in `taken`; e.g. four taken, four unplayable, a run of those four.
    const bool allOfThem = !taken.isEmpty() && unplayable.size() == taken.size()
                           && std::all_of(run.cbegin(), run.cend(), [&](const QString &path) { return taken.contains(path); });
    if (allOfThem)
        return trText("这 %n 个文件都无法播放。", int(taken.size()));
    // Otherwise the count is the failed run's length.
    return trText("连续 %n 个录像无法播放，已停止播放。", int(run.size()));
}

QString LuNoticeTexts::reading(int done, int total)
{
    // Plain numbers, no plural form.
    return trText("正在读取录像：%1 / %2").arg(done).arg(total);
}

QString LuNoticeTexts::exportProblem(const QString &error)
{
    // Keyed by the planning's exact error texts; a match must be exact, case and punctuation
    // included.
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
    // An unknown error goes out untranslated, as it came.
    return error;
}
