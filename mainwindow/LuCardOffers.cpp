/*
 * Turns cards arriving on removable volumes into offer bars over the anchor's window. The watcher
 * feeds the arrivals, which report each card with its tally against the archive folder; arrived
 * then says the card is archived whole, starts an import unasked when the setting allows, or shows
 * a bar. Bars are kept by root in m_bars and in arrival order in m_order; withdraw removes both
 * and restack lays out the rest in rows.
 */
#include "LuCardOffers.h"

#include "HWDefaultSettings.h"
#include "LuCardArrivals.h"
#include "LuCardOfferBar.h"
#include "LuImportActions.h"
#include "LuLog.h"
#include "LuVolumeWatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QtDebug>

namespace {
QString tr8(const char *source, int n = -1)
{
    return QCoreApplication::translate("LuCardOffers", source, nullptr, n);
}
}

LuCardOffers::LuCardOffers(QWidget *anchor, LuImportActions *imports, QObject *parent)
    : QObject(parent)
    , m_anchor(anchor)
    , m_imports(imports)
    , m_watcher(new LuVolumeWatcher(this))
    , m_arrivals(new LuCardArrivals(m_watcher, [] { return HWDefaultSettings::instance()->archiveDir(); }, this))
{
    connect(m_arrivals, &LuCardArrivals::arrived, this, &LuCardOffers::arrived);
    connect(m_arrivals, &LuCardArrivals::left, this,
            [this](const LuRemovableVolumes::Volume &volume) { withdraw(volume.rootPath); });
    // The filter goes on the top-level window, not the anchor, since the bars follow the window's
    // place and state.
    anchor->window()->installEventFilter(this);
}

bool LuCardOffers::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        // After the window has taken its new place or state.
        QMetaObject::invokeMethod(this, &LuCardOffers::restack, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    // The events are only watched; the base result lets the window handle them as usual.
    return QObject::eventFilter(watched, event);
}

LuCardOffers::~LuCardOffers()
{
    // Bars still alive are deleted here; a QPointer whose bar is gone gives null, and deleting
    // null does nothing.
    for (const QPointer<LuCardOfferBar> &bar : qAsConst(m_bars))
        delete bar.data();
}

void LuCardOffers::start()
{
    m_watcher->start();
}

void LuCardOffers::setOffered(bool offered)
{
    m_offered = offered;
    if (!offered)
        for (const QString &root : QList<QString>(m_order))
            withdraw(root);
}

QList<LuCardOfferBar *> LuCardOffers::offers() const
{
    QList<LuCardOfferBar *> shown;
    for (const QString &root : m_order)
        if (LuCardOfferBar *bar = m_bars.value(root))
            shown << bar;
    return shown;
}

QString LuCardOffers::offerText(const LuRemovableVolumes::Volume &volume, const LuCardTally::Result &tally)
{
    // Recordings are what a driver looks for; a card whose recordings are
    // all home may still bring photos.
    return tally.newRecordings > 0 ? tr8("从 %1 导入 %n 个新录像？", tally.newRecordings).arg(volume.name)
                                   : tr8("从 %1 导入 %n 个新文件？", tally.newFiles).arg(volume.name);
}

void LuCardOffers::arrived(const LuRemovableVolumes::Volume &volume, const LuCardTally::Result &tally)
{
    if (!m_offered)
        return;
    if (tally.fullyArchived()) {
        emit said(tr8("%1 已全部在存档中。").arg(volume.name));
        return;
    }
    qCInfo(lcUi).noquote() << "LuCardOffers: card" << volume.rootPath << tally.newFiles << "new files";
    // When the unasked import cannot start (importCard returns false, as while another import
    // runs), the card is offered instead.
    if (HWDefaultSettings::instance()->importCardsUnasked() && m_imports->importCard(volume.rootPath)) {
        emit said(tr8("正在导入 %1 中的新文件。").arg(volume.name));
        return;
    }
    // A second arrival of the same root replaces its earlier bar instead of stacking two.
    withdraw(volume.rootPath);
    auto *bar = new LuCardOfferBar(m_anchor, offerText(volume, tally));
    const QString root = volume.rootPath;
    connect(bar, &LuCardOfferBar::importChosen, this, [this, root] { accept(root); });
    connect(bar, &LuCardOfferBar::dismissed, this, [this, root] { withdraw(root); });
    m_bars.insert(root, bar);
    m_order << root;
    restack();
}

void LuCardOffers::accept(const QString &root)
{
    // The bar stays while another import runs, so the user can press Import again later.
    if (!m_imports->importCard(root)) {
        emit said(tr8("另一项导入正在进行：等它结束后再点“导入”。"));
        return;
    }
    withdraw(root);
}

void LuCardOffers::withdraw(const QString &root)
{
    m_order.removeAll(root);
    if (QPointer<LuCardOfferBar> bar = m_bars.take(root)) {
        bar->hide();
        bar->deleteLater();
    }
    restack();
}

void LuCardOffers::restack()
{
    QWidget *window = m_anchor->window();
    // The oldest bar takes row 0; while the window is hidden or minimized every bar is hidden.
    const bool shown = window->isVisible() && !window->isMinimized();
    int row = 0;
    for (LuCardOfferBar *bar : offers()) {
        if (shown)
            bar->showAt(row++);
        else
            bar->hide();
    }
}
