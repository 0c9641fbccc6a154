/*
 * Moves one view widget between the picture area and the library's tab. It goes to the picture
 * area while the library is chosen and nothing is watched. While it is there, the event filter
 * keeps its geometry equal to the area's rect and the tabs' holder capped to the tab bar plus the
 * note. The note sits in the page's box layout and is visible only while the view is away.
 */
#include "LuLibraryMode.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

LuLibraryMode::LuLibraryMode(QWidget *view, QWidget *pictureArea, QTabWidget *tabs, QWidget *page, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_pictureArea(pictureArea)
    , m_tabs(tabs)
    , m_page(page)
    , m_note(new QLabel(page))
{
    m_note->setObjectName(QStringLiteral("libraryElsewhere"));
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setMargin(12);
    m_note->hide();
    if (auto *box = qobject_cast<QBoxLayout *>(m_page->layout()))
        box->addWidget(m_note);
    // The view is laid over the picture area by hand: that area's own
    // layout holds its hint, which the library covers.
    m_pictureArea->installEventFilter(this);
    m_page->installEventFilter(this);
    m_tabs->parentWidget()->installEventFilter(this);
    retranslate();
}

void LuLibraryMode::setChosen(bool chosen)
{
    m_chosen = chosen;
    place();
}

void LuLibraryMode::setWatching(bool watching)
{
    m_watching = watching;
    place();
}

void LuLibraryMode::place()
{
    const bool large = m_chosen && !m_watching;
    // Nothing is done when the state is unchanged and the view already has the right parent; the
    // parent check still catches a view placed elsewhere meanwhile.
    if (large == m_inPictureArea && m_view->parentWidget() == (large ? m_pictureArea : m_page))
        return;
    m_inPictureArea = large;
    if (large) {
        m_view->setParent(m_pictureArea);
        m_view->setGeometry(m_pictureArea->rect());
        m_view->show();
        m_view->raise();
    } else {
        auto *box = qobject_cast<QBoxLayout *>(m_page->layout());
        // Inserting at 0 with stretch 1 reparents the view into the page above the note and lets
        // it take the room.
        box->insertWidget(0, m_view, 1);
        m_view->show();
    }
    m_note->setVisible(large);
    fitTabs();
}

void LuLibraryMode::fitTabs()
{
    QWidget *holder = m_tabs->parentWidget();
    // Back in the tab, the holder's height is unlimited again.
    if (!m_inPictureArea) {
        holder->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    // The note's height for the holder's width, but no less than its size hint, is added to the
    // tab bar's height.
    const int note = m_note->heightForWidth(holder->width());
    holder->setMaximumHeight(m_tabs->tabBar()->sizeHint().height() + std::max(note, m_note->sizeHint().height()));
}

bool LuLibraryMode::eventFilter(QObject *watched, QEvent *event)
{
    // Every event is passed on; the resize cases act only while the view is in the picture area.
    if (watched == m_pictureArea && event->type() == QEvent::Resize && m_inPictureArea)
        m_view->setGeometry(m_pictureArea->rect());
    else if (watched == m_tabs->parentWidget() && event->type() == QEvent::Resize && m_inPictureArea)
        fitTabs();
    else if (watched == m_page && event->type() == QEvent::LanguageChange)
        retranslate();
    return QObject::eventFilter(watched, event);
}

void LuLibraryMode::retranslate()
{
    m_note->setText(tr("资料库显示在左侧的大区域中。双击行程即可播放；播放时资料库回到这里。"));
    fitTabs();
}
