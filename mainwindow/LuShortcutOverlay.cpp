/*
 * Builds the key list from one fixed table and shows it as a rich-text label centred over the
 * parent window. rows() translates each description when it is called, so popUp() shows the
 * language loaded at that moment. popUp() turns the rows into an HTML table, fits and centres the
 * label, takes focus and grabs the keyboard. A key press or mouse press hides it and gives focus
 * back to the parent, and hideEvent() lets the keyboard go however the label was hidden.
 */
#include "LuShortcutOverlay.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {
// Must be the same context as the literal given to QT_TRANSLATE_NOOP in the table, or translate()
// finds nothing and the untranslated text is shown.
const char kContext[] = "LuShortcutOverlay";

// Only `what` goes through translation; `keys` is shown as written.
struct Shortcut {
    const char *keys; // key names stay as printed on the keyboard
    const char *what;
};

// Kept in step with the window's and the pictures' key handling, the README
// and the manual page.
const Shortcut kShortcuts[] = {
    {"Space", QT_TRANSLATE_NOOP("LuShortcutOverlay", "播放/暂停")},
    {"Left / Right", QT_TRANSLATE_NOOP("LuShortcutOverlay", "上一个/下一个录像")},
    {"Shift+Left / Shift+Right", QT_TRANSLATE_NOOP("LuShortcutOverlay", "后退/前进 5 秒")},
    {"Shift+Down / Shift+Up", QT_TRANSLATE_NOOP("LuShortcutOverlay", "后退/前进 60 秒")},
    {"Home / End", QT_TRANSLATE_NOOP("LuShortcutOverlay", "行程的开头/结尾")},
    {". / ,", QT_TRANSLATE_NOOP("LuShortcutOverlay", "下一帧/上一帧")},
    {"Up / Down", QT_TRANSLATE_NOOP("LuShortcutOverlay", "放大/缩小画面")},
    {"M", QT_TRANSLATE_NOOP("LuShortcutOverlay", "静音开/关")},
    {"9 / 0", QT_TRANSLATE_NOOP("LuShortcutOverlay", "音量减小/增大")},
    {"F", QT_TRANSLATE_NOOP("LuShortcutOverlay", "全屏开/关")},
    {"Escape", QT_TRANSLATE_NOOP("LuShortcutOverlay", "退出全屏")},
    {"P", QT_TRANSLATE_NOOP("LuShortcutOverlay", "下一个画面布局")},
    {"I / O", QT_TRANSLATE_NOOP("LuShortcutOverlay", "导出的入点/出点")},
    {"H", QT_TRANSLATE_NOOP("LuShortcutOverlay", "遮挡路人（标记的范围）")},
    {"Ctrl+N", QT_TRANSLATE_NOOP("LuShortcutOverlay", "打开录像文件")},
    {"Ctrl+Shift+N", QT_TRANSLATE_NOOP("LuShortcutOverlay", "打开文件夹（如存储卡）")},
    {"Ctrl+,", QT_TRANSLATE_NOOP("LuShortcutOverlay", "设置")},
    {"? / F1", QT_TRANSLATE_NOOP("LuShortcutOverlay", "快捷键一览")},
};
}

// Starts hidden; strong focus lets popUp() move focus onto the label.
LuShortcutOverlay::LuShortcutOverlay(QWidget *window)
    : QLabel(window)
{
    setObjectName(QStringLiteral("shortcutOverlay"));
    setTextFormat(Qt::RichText);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::StrongFocus);
    // The selector matches the object name set above, so the two change together.
    setStyleSheet(QStringLiteral("#shortcutOverlay { background-color: rgba(0, 0, 0, 210); color: white;"
                                 " border-radius: 8px; padding: 18px; font-size: 14px; }"));
    hide();
}

// Each row is joined with a tab that popUp() splits on, taking only the first two cells, so a tab
// inside a translation would cut off the rest of it.
QStringList LuShortcutOverlay::rows()
{
    QStringList rows;
    for (const Shortcut &s : kShortcuts)
        rows << QLatin1String(s.keys) + QLatin1Char('\t') + QCoreApplication::translate(kContext, s.what);
    return rows;
}

void LuShortcutOverlay::popUp()
{
    // The title is escaped like the cells, since a translation may contain characters that HTML
    // reads as markup.
    QString html = QStringLiteral("<h3>%1</h3><table cellspacing=\"6\">")
                       .arg(QCoreApplication::translate(kContext, "快捷键").toHtmlEscaped());
    for (const QString &row : rows()) {
        const QStringList cells = row.split(QLatin1Char('\t'));
        html += QStringLiteral("<tr><td align=\"right\"><b>%1</b></td><td>%2</td></tr>")
                    .arg(cells.at(0).toHtmlEscaped(), cells.at(1).toHtmlEscaped());
    }
    setText(html + QStringLiteral("</table>"));
    // Fits the label to the new text first, so width() and height() below are the fitted size.
    adjustSize();
    const QSize area = parentWidget()->size();
    // For an 800×600 window and a 300×400 label this gives (250, 100); a label taller than the
    // window is pinned to the top so the title stays in view, while x is not clamped.
    move((area.width() - width()) / 2, qMax(0, (area.height() - height()) / 2));
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    // As a popup does: the next key closes the list wherever the pointer is
    // (the pictures' own windows would take it otherwise).
    grabKeyboard();
}

// Every way of hiding passes through here, so the keyboard grab taken in popUp() is always let go.
void LuShortcutOverlay::hideEvent(QHideEvent *event)
{
    releaseKeyboard();
    QLabel::hideEvent(event);
}

void LuShortcutOverlay::keyPressEvent(QKeyEvent *event)
{
    // Accepted so the closing key stops here and does nothing in the window beneath.
    event->accept();
    hide();
    // Focus goes back to the window so its own keys work again at once.
    parentWidget()->setFocus(Qt::OtherFocusReason);
}

void LuShortcutOverlay::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    hide();
    parentWidget()->setFocus(Qt::OtherFocusReason);
}
