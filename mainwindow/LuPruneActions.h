#pragma once

#include "LuCatalogPrune.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QThread;

// The window's side of letting old drives go by the rule of the settings
// (LuCatalogPrune, as dravelo-track prune runs it): to the desktop's trash,
// whole drives, oldest first, never a protected one, one with an event or
// one an evidence export names. It runs off the window's thread, one at a
// time in the order asked: after each import, and once the user confirmed
// a rule in the settings after seeing what it lets go now (a dry run).
class LuPruneActions : public QObject
{
    Q_OBJECT

public:
    // Where the library is (a file or a server's name) and where this
    // computer finds the archive, asked at each run.
    using Place = std::function<QString()>;

    LuPruneActions(Place library, Place archive, QObject *parent = nullptr);
    // Waits for a prune going on: it cannot be stopped halfway, and each
    // file it lets go is logged before it goes.
    ~LuPruneActions() override;

    // The rule of `keepDays` and `keepBytes` (0: no limit of that kind);
    // none when neither limits anything.
    static std::optional<LuCatalogPrune::Rule> ruleOf(int keepDays, qint64 keepBytes);
    bool running() const { return m_thread != nullptr; }

public slots:
    // Lets go what the rule of the settings lets go now; nothing without
    // a rule.
    void apply();
    // What the rule would let go now, without letting go: tried() tells.
    void tryRule(int keepDays, qint64 keepBytes);

signals:
    void tried(int keepDays, qint64 keepBytes, const LuCatalogPrune::Result &result);
    void applied(const LuCatalogPrune::Result &result);
    // A sentence for the window, in the user's language.
    void said(const QString &text, bool problem);

private:
    struct Job {
        bool dryRun = false;
        int keepDays = 0;
        qint64 keepBytes = 0;
    };
    void next();
    void done(const Job &job, const LuCatalogPrune::Result &result);

    Place m_library;
    Place m_archive;
    QList<Job> m_queue;
    QThread *m_thread = nullptr;
};

Q_DECLARE_METATYPE(LuCatalogPrune::Result)
