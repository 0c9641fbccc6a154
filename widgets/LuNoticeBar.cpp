/*
 * Shows one notice at a time as a floating label over the anchor's bottom centre, and keeps a list
 * of the notes and problems shown. showNotice() sets the text and colours, places and shows the
 * label, and arms the single-shot hide timer. Progress gets no timeout: it goes with
 * endProgress(), a click, or a later notice that replaces it.
 */
#include "LuNoticeBar.h"

#include <QMouseEvent>

namespace {
constexpr int kNoteMs = 5000;
constexpr int kProblemMs = 12000;
constexpr int kMargin = 24;
}

LuNoticeBar::LuNoticeBar(QWidget *anchor)
    : QLabel(anchor, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_anchor(anchor)
{
    setObjectName(QStringLiteral("LuNoticeBar"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setMargin(10);
    m_hide.setSingleShot(true);
    connect(&m_hide, &QTimer::timeout, this, &QWidget::hide);
}

void LuNoticeBar::showNotice(const QString &text, Kind kind)
{
    // A note that has not been on long stays; the progress of a job
    // waits for it to go.
    if (kind == Progress && isVisible() && m_kind != Progress)
        return;
    m_kind = kind;
    // Progress updates replace the text in place without growing the history.
    if (kind != Progress)
        m_history << text;
    setText(text);
    setStyleSheet(kind == Problem
                      ? QStringLiteral("QLabel { background: rgb(120, 30, 30); color: white; border: 1px solid rgb(200, 80, 80); }")
                      : QStringLiteral("QLabel { background: rgb(40, 44, 52); color: white; border: 1px solid rgb(90, 96, 110); }"));
    place();
    show();
    raise();
    if (kind == Progress)
        m_hide.stop();
    else
        m_hide.start(kind == Problem ? kProblemMs : kNoteMs);
}

void LuNoticeBar::endProgress()
{
    // Only progress is hidden; a note or problem that replaced it keeps its own timeout.
    if (m_kind == Progress)
        hide();
}

void LuNoticeBar::place()
{
    QWidget *anchor = m_anchor ? m_anchor.data() : parentWidget();
    if (!anchor)
        return;
    // Never wider than the pictures, and never clipped: the text wraps.
    const int width = std::max(200, std::min(anchor->width() - 2 * kMargin, 720));
    setFixedWidth(width);
    // With the width fixed, adjustSize() gives the height the wrapped text needs, which the move
    // below uses.
    adjustSize();
    const QPoint bottomCentre = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
    // Global coordinates, because the bar is a window of its own and not a child placed inside the
    // anchor.
    move(bottomCentre.x() - width / 2, bottomCentre.y() - height() - kMargin);
}

void LuNoticeBar::mousePressEvent(QMouseEvent *event)
{
    hide();
    event->accept();
}
