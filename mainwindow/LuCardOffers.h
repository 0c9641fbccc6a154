#pragma once

#include "LuCardTally.h"
#include "LuRemovableVolumes.h"

#include <QMap>
#include <QObject>
#include <QPointer>

class LuCardArrivals;
class LuCardOfferBar;
class LuImportActions;
class LuVolumeWatcher;
class QWidget;

// The window's side of cards coming in: a card with recordings mounted
// while the window runs is weighed against the archive off the window's
// thread, then offered once ("Import 12 new recordings from CAM?", Import /
// Not now) over the pictures, until answered or until the card goes. With
// the setting that imports without asking, the import dialog starts on it
// at once (it is offered instead while another import runs). A card the
// archive holds whole is only said to be so. Import starts the import
// dialog on that card.
class LuCardOffers : public QObject
{
    Q_OBJECT

public:
    LuCardOffers(QWidget *anchor, LuImportActions *imports, QObject *parent = nullptr);
    ~LuCardOffers() override;

    // Set up before start(): a test gives it its own bus and table of mounts.
    LuVolumeWatcher *watcher() const { return m_watcher; }
    void start();
    // Whether an import may be offered at all: not to an account that may
    // only read the library.
    void setOffered(bool offered);
    // The offers shown now, oldest first.
    QList<LuCardOfferBar *> offers() const;

    static QString offerText(const LuRemovableVolumes::Volume &volume, const LuCardTally::Result &tally);

protected:
    // The offers follow the window: moved with it, hidden while it is.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // A note for the window: the card is archived whole, its import began.
    void said(const QString &text);

private:
    void arrived(const LuRemovableVolumes::Volume &volume, const LuCardTally::Result &tally);
    void withdraw(const QString &root);
    void accept(const QString &root);
    void restack();

    QWidget *m_anchor;
    LuImportActions *m_imports;
    LuVolumeWatcher *m_watcher;
    LuCardArrivals *m_arrivals;
    QMap<QString, QPointer<LuCardOfferBar>> m_bars; // by the card's root
    QList<QString> m_order; // the roots offered, oldest first
    bool m_offered = true;
};
