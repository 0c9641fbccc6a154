#pragma once

#include "LuCatalogPrune.h"

#include <QTimer>
#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The settings of the archive's upkeep, a part of the settings dialog:
//  - a card that comes in: asked about (the default), or imported without
//    asking;
//  - old drives: all kept (the default), or let go to the trash by a rule,
//    the drives that ended more than N days ago or the oldest until the
//    archive fits a size. A rule is stored only once confirmed: the panel
//    first asks what it would let go now (trialWanted(); showTrial()
//    answers) and says it, with Apply and Cancel. Keeping all takes at
//    once.
class LuArchiveRules : public QWidget
{
    Q_OBJECT

public:
    explicit LuArchiveRules(QWidget *parent = nullptr);

public slots:
    void showTrial(int keepDays, qint64 keepBytes, const LuCatalogPrune::Result &result);
    void apply();
    // Back to the rule stored.
    void cancel();

signals:
    // The rule shown, to be tried without letting go.
    void trialWanted(int keepDays, qint64 keepBytes);
    // Stored: (0, 0) keeps every drive.
    void ruleChanged(int keepDays, qint64 keepBytes);

protected:
    void changeEvent(QEvent *event) override;

private:
    enum Kind { KeepAll, KeepDays, KeepSize };
    void retranslate();
    void load();
    void edited();
    // The rule the widgets show: (0, 0) for none.
    int shownDays() const;
    qint64 shownBytes() const;

    QLabel *m_cardCaption;
    QComboBox *m_card;
    QLabel *m_pruneCaption;
    QComboBox *m_prune;
    QSpinBox *m_days;
    QDoubleSpinBox *m_size;
    QLabel *m_trial;
    QPushButton *m_apply;
    QPushButton *m_cancel;
    QTimer m_ask; // a value typed settles before it is tried
    bool m_loading = false;
    bool m_trialShown = false;
};
