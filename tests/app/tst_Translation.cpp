/*
 * Checks the translation layer against a table of the window's source texts. The English file must
 * give exactly the table's English, and the Japanese, Russian and Vietnamese files must translate
 * every text they are marked for. loadTranslation() must map each language index to its resource
 * file and leave the shared translator empty when a load fails. Every slot works on the one
 * appTranslator() object, so each loads the language it needs first rather than relying on an
 * earlier slot. languageForUiLanguages() and speedUnitForLocale() are checked as plain mappings,
 * and a label that listens for LanguageChange shows that a switch at run time reaches widgets.
 */
#include "DraveloResources.h"
#include "Translation.h"

#include <QLabel>
#include <QTranslator>
#include <QtTest>

namespace {
// The source texts of the window's contexts, with its English text ("" = the
// English file leaves it untranslated, so the source shows) and the files
// that leave it out.
struct Message {
    // Context passed to translate() together with source; the same source text under another
    // context is a separate lookup.
    const char *context;
    // Source text exactly as the code passes it, the key of the lookup; a difference of one
    // character finds nothing.
    const char *source;
    // The English file's expected text; empty means translate() must return an empty string, so
    // the English interface shows the source text.
    const char *english;
    bool inEnglishAndJapanese; // false: only Russian and Vietnamese have it
    // When false, the Japanese file must give an empty translation for this row; Russian and
    // Vietnamese must translate every row whatever the flags say.
    bool inJapanese;
};
// initTestCase checks that the table has 284 rows, so adding a text to the interface means adding
// its row here and raising that count. A source text used in several contexts has one row per
// context.
const Message kMessages[] = {
    {"LuAppSettingDialog", "离线地图：", "Offline map:", true, true},
    {"LuAppSettingDialog", "地图文件…", "Map files…", true, true},
    {"LuMapFile", "文件不存在", "The file does not exist", true, true},
    {"LuMapFile", "文件无法读取", "The file cannot be read", true, true},
    {"LuMapFile", "文件是空的，没有地图", "The file is empty: it holds no map", true, true},
    {"LuMapFile", "不是地图文件（需要 PMTiles 或 MBTiles）", "Not a map file (PMTiles or MBTiles needed)", true, true},
    {"LuMapFile", "地图文件已损坏", "The map file is damaged", true, true},
    {"LuMapFile", "不支持此地图文件的版本或压缩方式", "This map file's version or compression is not supported", true, true},
    {"LuMapSourcesDialog", "地图文件 (*.pmtiles *.mbtiles);;所有文件 (*)", "Map files (*.pmtiles *.mbtiles);;All files (*)", true, true},
    {"LuMapSourcesDialog", "离线地图", "Offline map", true, true},
    {"LuMapSourcesDialog", "地图文件（PMTiles 或 MBTiles），最详细的画在最上面：", "Map files (PMTiles or MBTiles), the most detailed drawn on top:", true, true},
    {"LuMapSourcesDialog", "添加…", "Add…", true, true},
    {"LuMapSourcesDialog", "移除", "Remove", true, true},
    {"LuMapSourcesDialog", "从不使用网络加载地图", "Never use the network for maps", true, true},
    {"LuMapSourcesDialog", "已看过的在线地图保留：", "Keep online map tiles seen, up to:", true, true},
    {"LuMapSourcesDialog", "没有网络时，地图画在内置的世界地图和这些文件上。", "Without the network, the map is drawn on the built-in world map and these files.", true, true},
    {"LuMapSourcesDialog", "%1 — 未使用：%2", "%1 — not used: %2", true, true},
    {"LuMapSourcesDialog", "选择地图文件", "Choose map files", true, true},
    {"RovixMainWidget", "<html><head/><body><p>静音</p></body></html>", "<html><head/><body><p>Mute</p></body></html>", true, true},
    {"RovixMainWidget", "mov", "", true, true},
    {"RovixMainWidget", "mp4", "", true, true},
    {"RovixMainWidget", "ts", "", true, true},
    {"RovixMainWidget", "上一个", "Prev", true, true},
    {"RovixMainWidget", "下一个", "Next", true, true},
    {"RovixMainWidget", "保持画面比例", "Keep Original Size", true, true},
    {"RovixMainWidget", "停止", "Stop", true, true},
    {"RovixMainWidget", "全屏", "Enter Fullscreen", true, true},
    {"RovixMainWidget", "全屏播放", "Enter Fullscreen", true, true},
    {"RovixMainWidget", "分辨率", "Resolution", true, true},
    {"RovixMainWidget", "当前纬度", "Latitude", true, true},
    {"RovixMainWidget", "当前经度", "Longitude", true, true},
    {"RovixMainWidget", "录像时长", "Duration", true, true},
    {"RovixMainWidget", "快放", "Fast", true, true},
    {"RovixMainWidget", "快放(较快)", "Faster", true, true},
    {"RovixMainWidget", "快放(非常快)", "Fastest", true, true},
    {"RovixMainWidget", "慢放", "Slow", true, true},
    {"RovixMainWidget", "慢放(较慢)", "Slower", true, true},
    {"RovixMainWidget", "打开文件", "Open File", true, true},
    {"RovixMainWidget", "打开文件夹", "Open folder", true, true},
    {"RovixMainWidget", "打开文件…", "Open files…", true, true},
    {"RovixMainWidget", "打开文件夹…", "Open folder…", true, true},
    {"RovixMainWidget", "最近的文件夹", "Recent folders", true, true},
    {"RovixMainWidget", "抓拍图片", "Snapshot", true, true},
    {"RovixMainWidget", "拍照", "Snapshot", true, true},
    {"RovixMainWidget", "提示", "Tip", true, true},
    {"RovixMainWidget", "播放/暂停", "Play/Pause", true, true},
    {"RovixMainWidget", "放大", "Zoom in", true, true},
    {"RovixMainWidget", "文件大小", "Size", true, true},
    {"RovixMainWidget", "普通速度", "Normal", true, true},
    {"RovixMainWidget", "最大速度", "Max Speed", true, true},
    {"RovixMainWidget", "添加文件", "Open File", true, true},
    {"RovixMainWidget", "确定要清空文件列表？", "", false, false},
    {"RovixMainWidget", "缩小", "Zoom out", true, true},
    {"RovixMainWidget", "铺满屏幕", "Ignore Original Size", true, true},
    {"RovixMainWidget", "静音", "Mute", true, true},
    {"RovixMainWidget_mac", "<html><head/><body><p><br/></p></body></html>", "", false, false},
    {"RovixMainWidget_mac", "伟 度", "Latitude", true, false},
    {"RovixMainWidget_mac", "海 拔", "", false, false},
    {"RovixMainWidget_mac", "经 度", "Longitude", true, false},
    {"HWAlertDialog", "Cancel", "Cancel", true, true},
    {"HWAlertDialog", "Ok", "Ok", true, true},
    {"LuAppSettingDialog", "English", "", true, true},
    {"LuAppSettingDialog", "Japanese", "", true, true},
    {"LuAppSettingDialog", "OpenStreetMap", "", true, true},
    {"LuAppSettingDialog", "Russian", "", true, true},
    {"LuAppSettingDialog", "Vietnamese", "", false, true},
    {"LuAppSettingDialog", "地图选择：", "Map:", true, true},
    {"LuAppSettingDialog", "抓拍路径", "Snap Dir", true, true},
    {"LuAppSettingDialog", "抓拍路径：", "Snap Dir：", true, true},
    {"LuAppSettingDialog", "浏览", "...", true, true},
    {"LuAppSettingDialog", "百度地图", "Baidu Map", true, true},
    {"LuAppSettingDialog", "简体中文", "Simplified Chinese", true, true},
    {"LuAppSettingDialog", "系统设置", "System Setting", true, true},
    {"LuAppSettingDialog", "记录仪支持重力感应", "Support G-Sensor", true, true},
    {"LuAppSettingDialog", "记录仪没有重力感应", "Not support G-Sensor", true, true},
    {"LuAppSettingDialog", "语言设置：", "Language:", true, true},
    {"LuAppSettingDialog", "谷歌地图", "Google Map", true, true},
    {"LuAppSettingDialog", "速度单位：", "Speed Unit:", true, true},
    {"LuAppSettingDialog", "重力感应：", "G-Sensor:", true, true},
    {"LuCoverWidget", "Form", "", true, true},
    {"LuCoverWidget",
     "还没有录像。\n\n用打开按钮 (Ctrl+N) 添加录像文件，\n用 Ctrl+Shift+N 打开整个文件夹（例如记录仪的存储卡），\n或把文件、文件夹拖到窗口上。",
     "No recordings yet.\n\nAdd recording files with the open button (Ctrl+N),\na whole folder such as the camera's card with "
     "Ctrl+Shift+N,\nor drop files or folders on the window.",
     true, true},
    {"LuUnitTexts", "公里/小时", "KM/H", true, true},
    {"LuUnitTexts", "英里/小时", "MPH", true, true},
    {"LuUnitTexts", "%1 KB", "%1 KB", true, true},
    {"LuUnitTexts", "%1 MB", "%1 MB", true, true},
    {"LuUnitTexts", "北", "N", true, true},
    {"LuUnitTexts", "东北", "NE", true, true},
    {"LuUnitTexts", "东", "E", true, true},
    {"LuUnitTexts", "东南", "SE", true, true},
    {"LuUnitTexts", "南", "S", true, true},
    {"LuUnitTexts", "西南", "SW", true, true},
    {"LuUnitTexts", "西", "W", true, true},
    {"LuUnitTexts", "西北", "NW", true, true},
    {"LuUnitTexts", "+%1 秒", "+%1 s", true, true},
    {"LuAppSettingDialog", "资料库：", "Library:", true, true},
    {"LuAppSettingDialog", "本机", "This computer", true, true},
    {"LuAppSettingDialog", "办公室服务器", "An office server", true, true},
    {"LuAppSettingDialog", "这不是服务器的名称：请写 postgresql://主机/数据库 或 service=名称。",
     "This is not a server's name: write postgresql://host/database or service=name.", true, true},
    {"LuLibraryView", "办公室的资料库已离线：%1 正在重试…", "The office's library is offline: %1 Trying again…", true, true},
    {"LuLibraryView", "此账户只能查看办公室的资料库；导入需要导入员的账户。",
     "This account may only look at the office's library; importing needs an importer's account.", true, true},
    {"LuLibraryView", "此资料库文件是只读的：只能查看，不能导入或整理。",
     "This library file is read-only: it can be looked at, not imported into or updated.", true, true},
    {"LuLibraryView", "显示 %1 次行程，共 %2 次经过此处", "Showing %1 of %2 drives that passed here", true, true},
    {"LuLibraryView", "显示更多", "Show more", true, true},
    {"LuLibraryView", "相机（%1）", "Camera (%1)", true, true},
    {"LuLibraryView", "相机（%1，文件名无时间）", "Camera (%1, names without time)", true, true},
    {"LuLibraryView", "相机（文件名无时间）", "Camera (names without time)", true, true},
    {"LuLibraryMode", "资料库显示在左侧的大区域中。双击行程即可播放；播放时资料库回到这里。",
     "The library is shown in the large area on the left. Double-click a drive to play it; while it plays, the library "
     "comes back here.", true, true},
    {"LuLibraryView", "存档文件夹 %1 中没有资料库的任何录像（文件夹是空的，或磁盘、网络共享未挂载？）。资料库保持原样。",
     "None of the library's recordings is in the archive folder %1 (an empty folder, or a disk or network share not "
     "mounted?). The library is left as it is.",
     true, true},
    {"RovixMainWidget", "证据导出", "an evidence export", true, true},
    {"LuImportDialog", "证据导出文件夹，未导入：%1", "Evidence export folders, not imported: %1", true, true},
    {"LuImportDialog", "存档中的副本已损坏，已另存并以存储卡上的副本替换：%1",
     "Damaged copies in the archive, kept aside and replaced by the card's: %1", true, true},
    {"LuImportDialog", "存档中丢失的文件，已重新复制：%1", "Files the archive had lost, copied again: %1", true, true},
    {"LuImportDialog", "曾被清理移出存档，留在存储卡上，未再复制：%1", "Let go earlier by a prune, left on the card, not copied again: %1", true, true},
    {"LuImportDialog", "导入完成：其余文件都已在存档中校验；曾被清理移出存档的文件仍留在存储卡上。", "Import finished: the other files are verified in the archive; those a prune let go earlier stay on the card.", true, true},
    {"LuImportDialog", "其中照片：%1", "Of them photos: %1", true, true},
    {"LuImportDialog", "其中相机的其他文件：%1", "Of them other files of the camera: %1", true, true},
    {"LuImportDialog", "相机名称", "Camera name", true, true},
    {"LuImportDialog", "留空则用这张存储卡记住的名称或卷标", "Empty: the name remembered for this card, or its label", true, true},
    {"LuImportDialog", "存档中这台相机的文件夹名称。填写一次即可：这张存储卡以后会沿用它。", "The name of this camera's folder in the archive. Give it once: this card keeps it from then on.", true, true},
    {"LuImportDialog", "“%1”不能用作文件夹的名称，请换一个相机名称。", "“%1” cannot name a folder: choose another camera name.", true, true},
    {"LuImportDialog", "相机文件夹：%1", "Camera folder: %1", true, true},
    {"LuLibraryView", "重命名相机文件夹…", "Rename camera folder…", true, true},
    {"LuLibraryActions", "重命名相机文件夹", "Rename camera folder", true, true},
    {"LuLibraryActions", "“%1”的新名称：", "New name for “%1”:", true, true},
    {"LuLibraryActions", "相机文件夹“%1”没有重命名。", "The camera folder “%1” was not renamed.", true, true},
    {"LuImportDialog", "电脑留在存储卡上的文件，未导入：%1", "Left on the card by a computer, not imported: %1", true, true},
    {"RovixMainWidget", "检查存档…", "Check the archive…", true, true},
    {"LuArchiveCheckDialog", "关闭", "Close", true, true},
    {"LuArchiveCheckDialog", "检查存档", "Check the archive", true, true},
    {"LuArchiveCheckDialog", "存档文件夹", "Archive folder", true, true},
    {"LuArchiveCheckDialog", "逐个读取导入的文件，并与导入时校验的 SHA-256 比对。损坏或丢失的文件会在资料库中标出其行程。", "Reads every imported file and compares it with the SHA-256 its import verified. A drive with a damaged or missing file is marked in the library.", true, true},
    {"LuArchiveCheckDialog", "取消", "Cancel", true, true},
    {"LuArchiveCheckDialog", "正在准备检查…", "Preparing the check…", true, true},
    {"LuArchiveCheckDialog", "正在停止…", "Stopping…", true, true},
    {"LuArchiveCheckDialog", "%1 / %2 个文件，%3 / %4", "%1 / %2 files, %3 / %4", true, true},
    {"LuArchiveCheckDialog", "，%1 MB/s", ", %1 MB/s", true, true},
    {"LuArchiveCheckDialog", "，剩余 %1", ", %1 left", true, true},
    {"LuArchiveCheckDialog", "完好", "intact", true, true},
    {"LuArchiveCheckDialog", "已损坏", "damaged", true, true},
    {"LuArchiveCheckDialog", "丢失", "missing", true, true},
    {"LuArchiveCheckDialog", "无法读取", "unreadable", true, true},
    {"LuArchiveCheckDialog", "未经导入", "not imported", true, true},
    {"LuArchiveCheckDialog", "%1：%2", "%1: %2", true, true},
    {"LuArchiveCheckDialog", "检查完成：有文件与导入时校验的内容不符，见下方。损坏或丢失的文件已在资料库中标出其行程。", "The check is done: some files are not as their import verified them; see below. The drives with a damaged or missing file are marked in the library.", true, true},
    {"LuArchiveCheckDialog", "检查已停止。下次检查会从这里继续。", "The check was stopped. The next check goes on from here.", true, true},
    {"LuArchiveCheckDialog", "找不到存档文件夹。请在设置中选择存档文件夹，或连接它所在的磁盘。", "The archive folder cannot be found. Choose the archive folder in the settings, or connect its disk.", true, true},
    {"LuArchiveCheckDialog", "存档文件夹中没有导入记录，无从比对。这是存档文件夹吗？它所在的磁盘或网络共享已挂载吗？", "The archive folder holds no record of an import: there is nothing to compare with. Is it the archive folder, and is its disk or network share mounted?", true, true},
    {"LuArchiveCheckDialog", "无法记住检查的进度：停止后下次将从头开始。", "The check's progress cannot be remembered: stopped, the next check starts over.", true, true},
    {"LuArchiveCheckDialog", "继续检查", "Go on with the check", true, true},
    {"LuArchiveCheckDialog", "再次检查", "Check again", true, true},
    {"LuArchiveCheckDialog", "完好：%1", "Intact: %1", true, true},
    {"LuArchiveCheckDialog", "已损坏：%1", "Damaged: %1", true, true},
    {"LuArchiveCheckDialog", "丢失：%1", "Missing: %1", true, true},
    {"LuArchiveCheckDialog", "无法读取：%1", "Unreadable: %1", true, true},
    {"LuArchiveCheckDialog", "未经导入（无从比对）：%1", "Not imported (nothing to compare with): %1", true, true},
    {"LuArchiveCheckDialog", "沿用上次停止的检查的结果：%1", "As the stopped check found them: %1", true, true},
    {"LuArchiveCheckDialog", "尚未检查：%1", "Not checked yet: %1", true, true},
    {"LuArchiveCheckDialog", "读取 %1，用时 %2", "Read %1 in %2", true, true},
    {"LuArchiveCheckActions", "录像已损坏", "Damaged recording", true, true},
    {"LuArchiveCheckActions", "取消", "Cancel", true, true},
    {"LuArchiveCheckActions", "上次检查存档时发现这段录像已损坏，它的内容与导入时校验的不同：\n%1\n仍要播放吗？", "The last check of the archive found this recording damaged: its bytes differ from those its import verified.\n%1\nPlay it anyway?", true, true},
    {"LuArchiveCheckActions", "上次检查存档时发现要导出的录像已损坏，它们的内容与导入时校验的不同：\n%1\n仍要导出吗？", "The last check of the archive found recordings to export damaged: their bytes differ from those their import verified.\n%1\nExport them anyway?", true, true},
    {"LuArchiveCheckActions", "仍要播放", "Play anyway", true, true},
    {"LuArchiveCheckActions", "仍要导出", "Export anyway", true, true},
    {"LuLibraryView", "%1：丢失", "%1: missing", true, true},
    {"LuLibraryView", "%1：已损坏", "%1: damaged", true, true},
    {"LuLibraryView", "%1 · 有文件损坏或丢失", "%1 · a file damaged or missing", true, true},
    {"LuLibraryView", "上次检查存档时发现：", "The last check of the archive found:", true, true},
    // Counted texts: their first form.
    {"RovixMainWidget", "已跳过 %n 个无法播放的文件：%1", "Passed over %n file that cannot be played: %1", true, true},
    {"RovixMainWidget", "这 %n 个文件都无法播放。", "The %n file cannot be played.", true, true},
    {"RovixMainWidget", "连续 %n 个录像无法播放，已停止播放。", "%n recording in a row could not be played; playback stopped.",
     true, true},
    {"RovixMainWidget", "正在读取录像：%1 / %2", "Reading recordings: %1 / %2", true, true},
    {"LuTripListRows", "%n 段录像无法读取", "%n recording cannot be read", true, true},
    {"LuTripListRows", "其中 %n 段无法读取", "%n cannot be read", true, true},
    {"LuAppSettingDialog", "灰色的地图需要地图密钥，此版本没有", "Greyed maps need a map key this build lacks", true, true},
    {"LuLibraryView", "%n 张照片", "%n photo", true, true},
    // Cards coming in, and old drives let go by a rule.
    {"LuCardOfferBar", "导入", "Import", true, true},
    {"LuCardOfferBar", "以后再说", "Not now", true, true},
    {"LuCardOffers", "从 %1 导入 %n 个新录像？", "Import %n new recording from %1?", true, true},
    {"LuCardOffers", "从 %1 导入 %n 个新文件？", "Import %n new file from %1?", true, true},
    {"LuCardOffers", "%1 已全部在存档中。", "%1 is already fully archived.", true, true},
    {"LuCardOffers", "%1 上没有新文件：其余文件已在存档中，或曾被清理移出存档（仍留在卡上）。", "Nothing new on %1: its other files are in the archive, or were let go by a prune earlier (they stay on the card).", true, true},
    {"LuCardOffers", "正在导入 %1 中的新文件。", "Importing the new files of %1.", true, true},
    {"LuCardOffers", "另一项导入正在进行：等它结束后再点“导入”。", "Another import is running: choose Import once it has ended.", true, true},
    {"LuPruneActions", "已按规则将 %n 个旧行程移到废纸篓（%1）。", "By the rule, %n old drive went to the trash (%1).", true, true},
    {"LuPruneActions", "未能按规则让旧行程全部离开存档：%1", "Not every old drive could be let go by the rule: %1", true, true},
    {"LuArchiveRules", "插入存储卡：", "Card inserted:", true, true},
    {"LuArchiveRules", "旧行程：", "Old drives:", true, true},
    {"LuArchiveRules", "询问是否导入", "Ask before importing", true, true},
    {"LuArchiveRules", "直接导入", "Import without asking", true, true},
    {"LuArchiveRules", "全部保留", "Keep all", true, true},
    {"LuArchiveRules", "保留最近的天数", "Keep the last days", true, true},
    {"LuArchiveRules", "存档大小上限", "Keep the archive within", true, true},
    {"LuArchiveRules", " 天", " days", true, true},
    {"LuArchiveRules", "超出规则的旧行程整段移到废纸篓，从最旧的开始；受保护、有事件或已导出为证据的行程永远保留。", "Old drives beyond the rule go to the trash whole, oldest first; protected drives, drives with an event and drives exported as evidence always stay.", true, true},
    {"LuArchiveRules", "应用", "Apply", true, true},
    {"LuArchiveRules", "取消", "Cancel", true, true},
    {"LuArchiveRules", "正在计算此规则现在会移走的行程…", "Working out which drives this rule lets go now…", true, true},
    {"LuArchiveRules", "无法试算此规则：%1", "This rule cannot be tried: %1", true, true},
    {"LuArchiveRules", "按此规则，现在没有行程要移走。", "By this rule, no drive goes now.", true, true},
    {"LuArchiveRules", "按此规则，现在有 %n 个行程（%1）会移到废纸篓。", "By this rule, %n drive (%1) goes to the trash now.", true, true},
    {"LuExportDialog", "可分享的视频（叠加速度、时间、位置）", "A video to send, values drawn on it", true, true},
    {"LuShareOverlay", "无轨迹", "No track", true, true},
    {"LuShareDialog", "前路", "Front", true, true},
    {"LuShareDialog", "后路", "Rear", true, true},
    {"LuShareDialog", "车内", "Interior", true, true},
    {"LuShareDialog", "速度", "Speed", true, true},
    {"LuShareDialog", "速度表", "Speedometer", true, true},
    {"LuShareDialog", "日期时间", "Date and time", true, true},
    {"LuShareDialog", "坐标", "Coordinates", true, true},
    {"LuShareDialog", "方向", "Heading", true, true},
    {"LuShareDialog", "G 值", "G-force", true, true},
    {"LuShareDialog", "路线图", "Route map", true, true},
    {"LuShareDialog", "分享视频", "Share video", true, true},
    {"LuShareDialog", "浏览…", "Browse…", true, true},
    {"LuShareDialog", "前路大画面，其他小窗", "Front large, the others inset", true, true},
    {"LuShareDialog", "并排", "Side by side", true, true},
    {"LuShareDialog", "原始尺寸", "Original size", true, true},
    {"LuShareDialog", "角落", "Corner", true, true},
    {"LuShareDialog", "底部横条", "Bar along the bottom", true, true},
    {"LuShareDialog", "布局文件…", "Layout file…", true, true},
    {"LuShareDialog", "静音（不含车内对话）", "Mute (no cabin conversation)", true, true},
    {"LuShareDialog", "开始", "Start", true, true},
    {"LuDialogJob", "关闭", "Close", true, true},
    {"LuDialogJob", "取消", "Cancel", true, true},
    {"LuDialogJob", "正在取消…", "Cancelling…", true, true},
    {"LuShareDialog", "关闭", "Close", true, true},
    {"LuShareDialog", "取消", "Cancel", true, true},
    {"LuShareDialog", "保存为：", "Save as:", true, true},
    {"LuShareDialog", "画面：", "Picture:", true, true},
    {"LuShareDialog", "尺寸：", "Size:", true, true},
    {"LuShareDialog", "布局：", "Layout:", true, true},
    {"LuShareDialog", "无法读取布局文件：%1", "The layout file cannot be used: %1", true, true},
    {"LuShareDialog", "正在生成预览…", "Making the preview…", true, true},
    {"LuShareDialog", "无法预览：%1", "No preview: %1", true, true},
    {"LuShareDialog", "无法写入该文件夹：%1", "This folder cannot be written to: %1", true, true},
    {"LuShareDialog", "%1/%2 帧，%3 帧/秒，剩余 %4", "%1/%2 frames, %3 fps, %4 left", true, true},
    {"LuShareDialog", "已保存：%1", "Saved: %1", true, true},
    {"LuShareDialog", "已取消，未留下文件。", "Cancelled; no file was left behind.", true, true},
    {"LuShareDialog", "失败：%1", "Failed: %1", true, true},
    {"LuShareDialog", "磁盘已满", "the disk is full", true, true},
    {"RovixMainWidget", "分享视频…", "Share video…", true, true},
    {"RovixMainWidget", "无法分享视频：%1", "The video cannot be shared: %1", true, true},
    {"RovixMainWidget", "%1 – %2，时长 %3", "%1 – %2, %3 long", true, true},
    {"LuRedactionPanel", "画框", "Draw box", true, true},
    {"LuRedactionPanel", "删除", "Delete", true, true},
    {"LuRedactionPanel", "分割", "Split", true, true},
    {"LuRedactionPanel", "在此帧结束", "End here", true, true},
    {"LuRedactionPanel", "接受", "Accept", true, true},
    {"LuRedactionPanel", "拒绝", "Reject", true, true},
    {"LuRedactionPanel", "确认", "Confirm", true, true},
    {"LuRedactionPanel", "上一处待查", "Previous to check", true, true},
    {"LuRedactionPanel", "下一处待查", "Next to check", true, true},
    {"LuRedactionPanel", "预览遮挡", "Preview hiding", true, true},
    {"LuRedactionPanel", "撤销", "Undo", true, true},
    {"LuRedactionPanel", "重做", "Redo", true, true},
    {"LuRedactionPanel", "跟踪", "Follow", true, true},
    {"LuRedactionPanel", "查找人脸和车牌", "Find faces and plates", true, true},
    {"LuRedactionPanel", "完成", "Done", true, true},
    {"LuRedactionPanel", "取消", "Cancel", true, true},
    {"LuRedactionPanel", "第 %1 帧", "Frame %1", true, true},
    {"LuRedactionMode", "正在跟踪…", "Following…", true, true},
    {"LuRedactionMode", "正在查找人脸和车牌…", "Finding faces and plates…", true, true},
    {"LuRedactionMode", "已取消", "Cancelled", true, true},
    {"LuRedactionMode", "失败：%1", "Failed: %1", true, true},
    {"LuRedactionMode", "已跟踪；%1 处需要检查", "Followed; %1 to check", true, true},
    {"LuRedactionMode", "已跟踪", "Followed", true, true},
    {"LuRedactionMode", "找到 %1 个建议区域：请逐个接受或拒绝", "%1 suggested regions found: accept or reject each", true, true},
    {"RovixMainWidget", "遮挡路人…", "Hide bystanders…", true, true},
    {"RovixMainWidget", "无法遮挡路人：%1", "Cannot hide bystanders: %1", true, true},
    {"RovixMainWidget", "无法读取所选范围的录像", "the recordings of the marked range cannot be read", true, true},
    {"LuShortcutOverlay", "遮挡路人（标记的范围）", "Hide bystanders (marked range)", true, true},
    {"LuShareDialog", "模糊", "Blur", true, true},
    {"LuShareDialog", "马赛克", "Pixelate", true, true},
    {"LuShareDialog", "色块", "Solid box", true, true},
    {"LuShareDialog", "遮挡 %1 个区域：", "Hide %1 regions:", true, true},
    {"LuShareDialog", "视频已保存，但无法写入区域文件 %1：%2", "The video was saved, but the region file %1 cannot be written: %2", true, true},
    {"LuRedactionPanel", "模型…", "Models…", true, true},
    {"LuRedactionPanel", "YuNet 人脸模型…", "YuNet face model…", true, true},
    {"LuRedactionPanel", "文字检测模型…", "Text detection model…", true, true},
    {"LuRedactionPanel", "不使用模型文件", "No model files", true, true},
    {"LuRedactionMode", "所有文件", "All files", true, true},
    {"LuRedactionMode", "已采用模型文件：%1", "Model file in use: %1", true, true},
    {"LuRedactionMode", "已拒绝模型文件 %1：它不是所需的模型（详情见日志）", "Model file %1 refused: it is not the model needed (details in the log)", true, true},
};

// Looks the row up in the shared translator directly rather than through QCoreApplication, so it
// works without installing the translator; a text the loaded file lacks gives an empty string.
QString translated(const Message &m)
{
    // Called with no count, so counted texts give the form the table lists for them.
    return appTranslator()->translate(m.context, m.source);
}

// A form label that re-applies its text whenever the language changes.
class TranslatedLabel : public QLabel
{
public:
    // Sets the text once at construction; later languages reach the label only through
    // changeEvent.
    TranslatedLabel() { retranslate(); }

protected:
    // languageSwitchAtRunTimeRetranslates relies on each reload of the installed appTranslator()
    // producing a LanguageChange that reaches this label.
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            retranslate();
        // The base handler still sees every event, LanguageChange included.
        QLabel::changeEvent(event);
    }

private:
    // Goes through QCoreApplication::translate, so only installed translators are consulted; when
    // none holds the text, the source text itself is shown.
    void retranslate() { setText(QCoreApplication::translate("RovixMainWidget", "停止")); }
};
}

class tst_Translation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before the first slot; the translations below are then loaded from :/translate
        // paths.
        initDraveloResources();
        // Guards the table: a row dropped or added by mistake changes the count.
        QCOMPARE(int(std::size(kMessages)), 284);
    }

    void loadTranslation_data()
    {
        QTest::addColumn<int>("index");
        // path is what loadTranslation() returns, even when nothing can be loaded from it.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("loaded");
        // The index loadTranslation() leaves in its reference argument: out-of-range values become
        // 1, valid ones stay.
        QTest::addColumn<int>("indexAfter");
        // HWAlertDialog's Cancel after the load, or an empty QString when the translator is left
        // empty.
        QTest::addColumn<QString>("cancel");
        QTest::newRow("0 Japanese") << 0 << ":/translate/tr_ja_JA" << true << 0 << QStringLiteral("キャンセル");
        QTest::newRow("1 English") << 1 << ":/translate/tr_en_US" << true << 1 << QStringLiteral("Cancel");
        // No Simplified Chinese file loads: the path is still reported, the index stays 2, and the
        // translator must end up empty.
        QTest::newRow("2 Simplified Chinese") << 2 << ":/translate/tr_zh_CN" << false << 2 << QString();
        QTest::newRow("3 Russian") << 3 << ":/translate/tr_ru_RU" << true << 3 << QStringLiteral("Отмена");
        QTest::newRow("4 Vietnamese") << 4 << ":/translate/tr_vi_VN" << true << 4 << QStringLiteral("Hủy");
        // 5, 7 and -1 all load English and rewrite the index to 1.
        QTest::newRow("7 is English") << 7 << ":/translate/tr_en_US" << true << 1 << QStringLiteral("Cancel");
        QTest::newRow("5 is English") << 5 << ":/translate/tr_en_US" << true << 1 << QStringLiteral("Cancel");
        QTest::newRow("-1 is English") << -1 << ":/translate/tr_en_US" << true << 1 << QStringLiteral("Cancel");
    }

    void loadTranslation()
    {
        QFETCH(int, index);
        QFETCH(QString, path);
        QFETCH(bool, loaded);
        QFETCH(int, indexAfter);
        QFETCH(QString, cancel);
        // Start from a full translator: a failed load must not keep the old texts.
        int russian = 3;
        ::loadTranslation(russian);

        // The :: reaches the free function, which this slot's own name hides inside the class. The
        // function rewrites its int argument, as indexAfter shows, so it needs a variable and
        // cannot take a literal.
        QCOMPARE(::loadTranslation(index), path);
        QCOMPARE(index, indexAfter);
        // After a failed load isEmpty() must be true and translate() must return an empty string;
        // Russian texts left over from the setup load would fail both checks.
        QCOMPARE(appTranslator()->isEmpty(), !loaded);
        // Example: row "7 is English" must read Cancel, and row "2 Simplified Chinese" an empty
        // QString.
        QCOMPARE(appTranslator()->translate("HWAlertDialog", "Cancel"), cancel);
    }

    void englishFileHoldsTheEnglishTexts()
    {
        int english = 1;
        ::loadTranslation(english);
        // Every row is compared, including those whose English is empty: for those the English
        // file must hold no translation at all.
        for (const Message &m : kMessages)
            QVERIFY2(translated(m) == QString::fromUtf8(m.english),
                     qPrintable(QStringLiteral("%1 / %2 -> \"%3\"")
                                    .arg(QLatin1String(m.context), QString::fromUtf8(m.source), translated(m))));
    }

    void everyFileTranslatesItsSourceTexts_data()
    {
        QTest::addColumn<int>("index");
        // Only these three; English is covered by englishFileHoldsTheEnglishTexts, and Simplified
        // Chinese has no file that loads.
        QTest::newRow("Japanese") << 0;
        QTest::newRow("Russian") << 3;
        QTest::newRow("Vietnamese") << 4;
    }

    void everyFileTranslatesItsSourceTexts()
    {
        QFETCH(int, index);
        ::loadTranslation(index);
        for (const Message &m : kMessages) {
            // Russian and Vietnamese must translate every row; Japanese only the rows marked
            // inJapanese.
            const bool present = index == 0 ? m.inJapanese : true;
            const QString text = translated(m);
            const QString where = QStringLiteral("%1 / %2").arg(QLatin1String(m.context), QString::fromUtf8(m.source));
            // A present text must come back non-empty and an absent one empty, so a Japanese
            // translation of a row marked absent fails as well.
            QVERIFY2(text.isEmpty() != present, qPrintable(where));
            // Rich-text sources keep their markup, or the label shows tags.
            if (present && QByteArray(m.source).startsWith("<html>")) {
                // Only the wrapper is checked; the translated text inside it may be anything.
                QVERIFY2(text.startsWith(QLatin1String("<html><head/><body><p>"))
                             && text.endsWith(QLatin1String("</p></body></html>")),
                         qPrintable(where));
            }
        }
    }

    void desktopLanguages_data()
    {
        // index is the expected result: 0 Japanese, 1 English, 2 Simplified Chinese, 3 Russian, 4
        // Vietnamese, and -1 when none of the listed languages is one of these; -1 given to
        // loadTranslation() loads English, as loadTranslation_data shows.
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<int>("index");
        QTest::newRow("Japanese") << QStringList{"ja-JP"} << 0;
        QTest::newRow("English, any country") << QStringList{"en-AU"} << 1;
        QTest::newRow("Simplified Chinese") << QStringList{"zh-Hans-CN"} << 2;
        // Simplified Chinese is recognised by script (Hans) as well as by region (CN, SG);
        // Traditional Chinese, by script (Hant) or region (HK), is not supported and gives -1.
        QTest::newRow("Chinese of Singapore") << QStringList{"zh-SG"} << 2;
        QTest::newRow("Chinese of China") << QStringList{"zh-CN"} << 2;
        QTest::newRow("Traditional Chinese") << QStringList{"zh-Hant-TW"} << -1;
        QTest::newRow("Chinese of Hong Kong") << QStringList{"zh-HK"} << -1;
        QTest::newRow("Russian") << QStringList{"ru-RU"} << 3;
        QTest::newRow("Vietnamese") << QStringList{"vi-VN"} << 4;
        QTest::newRow("German") << QStringList{"de-DE"} << -1;
        // The list is searched in order, and a later supported language still wins after an
        // unsupported one.
        QTest::newRow("German, then Vietnamese") << QStringList{"de-DE", "vi"} << 4;
        QTest::newRow("the C locale") << QStringList{"C"} << -1;
        // An empty list, like an unsupported one, gives -1.
        QTest::newRow("none") << QStringList() << -1;
    }

    void desktopLanguages()
    {
        QFETCH(QStringList, uiLanguages);
        QFETCH(int, index);
        QCOMPARE(languageForUiLanguages(uiLanguages), index);
    }

    void desktopUnits_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("unit"); // 0 km/h, 1 mph
        // Only the United States and United Kingdom give mph; every other locale, Australia and
        // the C locale included, gives km/h.
        QTest::newRow("United States") << QStringLiteral("en_US") << 1;
        QTest::newRow("United Kingdom") << QStringLiteral("en_GB") << 1;
        QTest::newRow("Australia") << QStringLiteral("en_AU") << 0;
        QTest::newRow("Germany") << QStringLiteral("de_DE") << 0;
        QTest::newRow("China") << QStringLiteral("zh_CN") << 0;
        QTest::newRow("the C locale") << QStringLiteral("C") << 0;
    }

    void desktopUnits()
    {
        QFETCH(QString, locale);
        QFETCH(int, unit);
        // QLocale is built from the row's name, so the result depends only on that name, not on
        // the machine running the test.
        QCOMPARE(speedUnitForLocale(QLocale(locale)), unit);
    }

    void languageSwitchAtRunTimeRetranslates()
    {
        // Installed so that the label's QCoreApplication::translate consults appTranslator(); it
        // is removed at the end, so no later code sees it installed.
        QApplication::installTranslator(appTranslator());
        TranslatedLabel label;
        // Shown so that it behaves as a visible widget while the language changes.
        label.show();
        // Each new text reaches the label through a LanguageChange event, so QTRY_COMPARE
        // processes events and retries until the text matches or it times out.
        int index = 3;
        ::loadTranslation(index);
        QTRY_COMPARE(label.text(), QStringLiteral("Стоп"));
        index = 4;
        ::loadTranslation(index);
        QTRY_COMPARE(label.text(), QStringLiteral("Dừng"));
        // Simplified Chinese has no file: the source text returns.
        index = 2;
        ::loadTranslation(index);
        // This also shows that the failed load emptied the translator, since the Vietnamese text
        // would otherwise still be found.
        QTRY_COMPARE(label.text(), QStringLiteral("停止"));
        index = 1;
        ::loadTranslation(index);
        // Ends on English, so the shared translator is left in its English state.
        QTRY_COMPARE(label.text(), QStringLiteral("Stop"));
        QApplication::removeTranslator(appTranslator());
    }
};

// QTEST_MAIN gives this process an application object able to create the QLabel in
// languageSwitchAtRunTimeRetranslates, unlike the GUI-less main of tst_Startup.
QTEST_MAIN(tst_Translation)
#include "tst_Translation.moc"
