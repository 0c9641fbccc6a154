/*
 * Builds a fixed-height title bar for a frameless window: an icon, a title that takes the spare
 * width, and image-styled buttons whose clicks become the bar's own signals for the window to act
 * on. Clicking maximise or restore swaps which of those two buttons is visible, and that
 * visibility is the only record of the maximised state that dragging and double clicks check.
 * maximiseWindow saves the window's rectangle before it resizes the window, and restoreWindow puts
 * the saved rectangle back, so the two calls belong in that order. Dragging the bar moves the
 * top-level window by the mouse's global movement.
 */
#include "LuTitleBar.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace {
// Fixed height that buildLayout gives the bar; the 30 px buttons fit inside it because the
// layout's top and bottom margins are zero.
constexpr int kBarHeight = 35;
// Side of every square button and of the scaled title icon.
constexpr int kButtonSize = 30;
// A frameless window covers the screen's work area and hides its own
// one-pixel border and rounded corners just outside it.
constexpr int kMaximisedOverhang = 3;

// The object name is the key that applyStyle's rules select the button by. NoFocus means a click
// never moves keyboard focus to the button.
QPushButton *makeButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
}

// The widgets are created and named before buildLayout places them and before applyStyle writes
// rules that match those names.
LuTitleBar::LuTitleBar(QWidget *parent)
    : QWidget(parent)
{
    m_buttonMenu = makeButton(this, "ButtonMenu");
    m_titleIcon = new QLabel(this);
    m_titleIcon->setObjectName(QStringLiteral("TitleIcon"));
    m_titleContent = new QLabel(this);
    m_titleContent->setObjectName(QStringLiteral("TitleContent"));
    m_buttonMin = makeButton(this, "ButtonMin");
    m_buttonRestore = makeButton(this, "ButtonRestore");
    m_buttonMax = makeButton(this, "ButtonMax");
    m_buttonClose = makeButton(this, "ButtonClose");

    buildLayout();

    connect(m_buttonMin, &QPushButton::clicked, this, &LuTitleBar::onButtonMinClicked);
    connect(m_buttonRestore, &QPushButton::clicked, this, &LuTitleBar::onButtonRestoreClicked);
    connect(m_buttonMax, &QPushButton::clicked, this, &LuTitleBar::onButtonMaxClicked);
    connect(m_buttonClose, &QPushButton::clicked, this, &LuTitleBar::onButtonCloseClicked);
    connect(m_buttonMenu, &QPushButton::clicked, this, &LuTitleBar::pnButtonMenuClicked);

    // applyStyle appends to whatever style sheet the widget already has.
    applyStyle();
    m_titleIcon->setPixmap(QPixmap(QStringLiteral(":/images/images/logo.png"))
                               .scaled(kButtonSize, kButtonSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Lays out, left to right, the icon, the title, menu, minimise, restore, maximise and close. The
// expanding title absorbs spare width, which keeps the buttons at the right edge. Restore starts
// hidden, so the bar starts in the unmaximised look.
void LuTitleBar::buildLayout()
{
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_titleIcon);
    layout->addWidget(m_titleContent);
    layout->addWidget(m_buttonMenu);
    layout->addWidget(m_buttonMin);
    layout->addWidget(m_buttonRestore);
    layout->addWidget(m_buttonMax);
    layout->addWidget(m_buttonClose);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(4);

    m_titleContent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kBarHeight);
    setWindowFlags(Qt::FramelessWindowHint);
    m_buttonRestore->hide();
}

// Each entry pairs an object name with an image base name. For ButtonClose the loop produces a
// rule that uses icon_top_cancel.png, plus a hover rule that uses icon_top_cancel_press.png. A
// transparent border and background leave only the image over the bar's painted fill.
void LuTitleBar::applyStyle()
{
    struct ButtonImage {
        const char *name;
        const char *image;
    };
    static const ButtonImage images[] = {
        {"ButtonClose", "icon_top_cancel"},   {"ButtonRestore", "icon_top_recovery"},
        {"ButtonMax", "icon_top_enlarge"},    {"ButtonMin", "icon_top_narrow"},
        {"ButtonMenu", "icon_top_set"},
    };
    QString style = styleSheet();
    for (const ButtonImage &b : images) {
        style += QStringLiteral("QPushButton#%1{border-image:url(:/images/images/%2.png);"
                                "border-color:transparent;background:transparent;}"
                                "QPushButton#%1:hover{border-image:url(:/images/images/%2_press.png);}")
                     .arg(QLatin1String(b.name), QLatin1String(b.image));
    }
    style += QStringLiteral("QLabel#TitleContent{border-color:transparent;background:transparent;}"
                            "QLabel#TitleIcon{border-color:transparent;background:transparent;}");
    setStyleSheet(style);
}

// Stores the type that windowIsMaximised and double clicks test, then sets button visibility.
// Every known case hides restore, so switching type always returns the bar to the unmaximised
// look. An unknown value is stored but leaves visibility as it was.
void LuTitleBar::setButtonType(int type)
{
    m_buttonType = type;
    switch (type) {
    case MinButtonsOnly:
        m_buttonMenu->show();
        m_buttonMin->show();
        m_buttonRestore->hide();
        m_buttonMax->hide();
        m_buttonClose->show();
        break;
    case MinMaxButtons:
        m_buttonMenu->show();
        m_buttonMin->show();
        m_buttonRestore->hide();
        m_buttonMax->show();
        m_buttonClose->show();
        break;
    case CloseButtonOnly:
        m_buttonMenu->hide();
        m_buttonMin->hide();
        m_buttonRestore->hide();
        m_buttonMax->hide();
        m_buttonClose->show();
        break;
    default:
        break;
    }
}

// The white colour is set through a style sheet on the label itself, and the point size changes
// only the label's font. The text is also kept for titleContent.
void LuTitleBar::setTitleContent(const QString &text, int pointSize)
{
    m_titleContent->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    QFont font = m_titleContent->font();
    font.setPointSize(pointSize);
    m_titleContent->setFont(font);
    m_titleContent->setText(text);
    m_titleText = text;
}

void LuTitleBar::setRestoreInfo(int x, int y, int width, int height)
{
    m_restoreX = x;
    m_restoreY = y;
    m_restoreWidth = width;
    m_restoreHeight = height;
}

void LuTitleBar::getRestoreInfo(QPoint &point, QSize &size) const
{
    point = QPoint(m_restoreX, m_restoreY);
    size = QSize(m_restoreWidth, m_restoreHeight);
}

void LuTitleBar::setWidthReduction(int reduction)
{
    m_widthReduction = reduction;
    update();
}

// Saves the current position and size before changing them, so a later restoreWindow returns
// there. The target is the primary screen's work area grown by 3 px on each side: a 1920x1040 area
// at 0,0 gives a 1926x1046 window at -3,-3. Without a primary screen the rectangle is still saved
// but the window does not move.
void LuTitleBar::maximiseWindow(QWidget *window)
{
    setRestoreInfo(window->pos().x(), window->pos().y(), window->width(), window->height());
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window->setGeometry(screen->availableGeometry().adjusted(-kMaximisedOverhang, -kMaximisedOverhang,
                                                              kMaximisedOverhang, kMaximisedOverhang));
}

// Applies whatever was last saved. Before any save this is a zero-sized rectangle at 0,0.
void LuTitleBar::restoreWindow(QWidget *window)
{
    QPoint point;
    QSize size;
    getRestoreInfo(point, size);
    window->setGeometry(QRect(point, size));
}

// These are string-based connections, so the target only needs slots with these names. A missing
// slot is reported at run time, not at compile time.
void LuTitleBar::connectWindow(QObject *window)
{
    connect(this, SIGNAL(signalButtonMinClicked()), window, SLOT(onButtonMinClicked()));
    connect(this, SIGNAL(signalButtonRestoreClicked()), window, SLOT(onButtonRestoreClicked()));
    connect(this, SIGNAL(signalButtonMaxClicked()), window, SLOT(onButtonMaxClicked()));
    connect(this, SIGNAL(signalButtonCloseClicked()), window, SLOT(onButtonCloseClicked()));
}

void LuTitleBar::pnButtonMenuClicked()
{
    emit signalShowAppSetting();
}

void LuTitleBar::onButtonMinClicked()
{
    emit signalButtonMinClicked();
}

// The buttons are swapped before the signal is emitted, so a handler that calls windowIsMaximised
// already sees the new state.
void LuTitleBar::onButtonRestoreClicked()
{
    m_buttonRestore->hide();
    m_buttonMax->show();
    emit signalButtonRestoreClicked();
}

// Same order as the restore slot: maximise is hidden first, which makes windowIsMaximised true by
// the time the signal reaches the window.
void LuTitleBar::onButtonMaxClicked()
{
    m_buttonMax->hide();
    m_buttonRestore->show();
    emit signalButtonMaxClicked();
}

void LuTitleBar::onButtonCloseClicked()
{
    emit signalButtonCloseClicked();
}

// True only while the bar shows the maximise/restore pair and maximise is hidden, that is, between
// a maximise click and the next restore click.
bool LuTitleBar::windowIsMaximised() const
{
    return m_buttonType == MinMaxButtons && m_buttonMax->isHidden();
}

// Fills the bar with 17,17,17 and keeps its width at the parent's width minus the reduction: a
// 1000 px parent with a reduction of 10 fixes the bar at 990. The width is rechecked on every
// repaint, which is why setWidthReduction calls update.
void LuTitleBar::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(m_colorR, m_colorG, m_colorB));
    if (QWidget *parent = parentWidget()) {
        const int wanted = parent->width() - m_widthReduction;
        if (width() != wanted)
            setFixedWidth(wanted);
    }
    QWidget::paintEvent(event);
}

void LuTitleBar::mousePressEvent(QMouseEvent *event)
{
    // No drag starts while maximised, so the title bar cannot move a maximised window.
    if (!windowIsMaximised()) {
        m_dragging = true;
        m_lastGlobalPos = event->globalPos();
    }
    QWidget::mousePressEvent(event);
}

void LuTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    // Moves the top-level window by the global delta since the last event, then takes the current
    // point as the new reference.
    if (m_dragging) {
        QWidget *moved = window();
        moved->move(moved->pos() + (event->globalPos() - m_lastGlobalPos));
        m_lastGlobalPos = event->globalPos();
    }
    QWidget::mouseMoveEvent(event);
}

void LuTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    // Clearing the flag ends the drag even if the press had not started one.
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void LuTitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only the MinMaxButtons bar reacts to a double click, and it does whatever the visible one of
    // maximise and restore would do.
    if (m_buttonType == MinMaxButtons) {
        if (!m_buttonMax->isHidden())
            onButtonMaxClicked();
        else
            onButtonRestoreClicked();
    }
    QWidget::mouseDoubleClickEvent(event);
}
