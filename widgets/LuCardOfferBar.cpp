/*
 * A floating import offer built as a frameless tool-tip window, so it shows over native video
 * panes without taking focus. Its buttons only re-emit as importChosen and dismissed; the bar does
 * not hide itself when one is clicked. showAt() sizes it and places it against the anchor.
 */
#include "LuCardOfferBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kMargin = 24;
constexpr int kGap = 6;
}

LuCardOfferBar::LuCardOfferBar(QWidget *anchor, const QString &text)
    : QFrame(anchor, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_anchor(anchor)
    , m_text(new QLabel(text, this))
    , m_import(new QPushButton(this))
    , m_notNow(new QPushButton(this))
{
    setObjectName(QStringLiteral("LuCardOfferBar"));
    // Together with the focus policies and WindowDoesNotAcceptFocus, this leaves the keys with the
    // window that had them.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral(
        "QFrame#LuCardOfferBar { background: rgb(40, 44, 52); border: 1px solid rgb(47, 179, 255); }"
        "QLabel { color: white; }"
        "QPushButton { color: white; background: rgba(255, 255, 255, 40); border: none; border-radius: 4px;"
        " padding: 4px 12px; }"
        "QPushButton:hover { background: rgba(255, 255, 255, 80); }"
        "QPushButton#pushButton_import { background: rgb(47, 140, 220); }"));
    m_text->setObjectName(QStringLiteral("label_offer"));
    // Plain text, so the offer's sentence is never read as rich-text markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_import->setObjectName(QStringLiteral("pushButton_import"));
    m_notNow->setObjectName(QStringLiteral("pushButton_notNow"));
    for (QPushButton *button : {m_import, m_notNow})
        button->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 8, 8);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_import);
    layout->addWidget(m_notNow);
    connect(m_import, &QPushButton::clicked, this, &LuCardOfferBar::importChosen);
    connect(m_notNow, &QPushButton::clicked, this, &LuCardOfferBar::dismissed);
    retranslate();
}

QString LuCardOfferBar::text() const
{
    return m_text->text();
}

void LuCardOfferBar::retranslate()
{
    m_import->setText(tr("导入"));
    m_notNow->setText(tr("以后再说"));
}

void LuCardOfferBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

void LuCardOfferBar::showAt(int above)
{
    // If the anchor has been deleted, the QPointer is null and the parent takes its place.
    QWidget *anchor = m_anchor ? m_anchor.data() : parentWidget();
    if (anchor) {
        // Never wider than the pictures, and never clipped: the text wraps.
        const int width = std::max(320, std::min(anchor->width() - 2 * kMargin, 720));
        setFixedWidth(width);
        // The width is fixed first, so the height follows the wrapped text.
        adjustSize();
        const QPoint topCentre = anchor->mapToGlobal(QPoint(anchor->width() / 2, 0));
        // Offers stack downward: with a height of 44, the one with above = 2 sits 24 + 2 × 50 =
        // 124 pixels below the anchor's top.
        move(topCentre.x() - width / 2, topCentre.y() + kMargin + above * (height() + kGap));
    }
    show();
    raise();
}
