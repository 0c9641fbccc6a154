/*
 * Builds the archive upkeep panel at fixed positions and keeps its two choices in step with
 * HWDefaultSettings. The card choice is stored the moment it changes. Any other prune choice goes
 * through edited(), which shows a pending note and starts a 400 ms single-shot timer; its timeout
 * emits trialWanted for the rule shown. showTrial() accepts only an answer that still matches that
 * rule, and only then enables Apply, which stores the rule and emits ruleChanged. load() resets
 * every widget from the stored settings and closes each edit, apply, cancel and return to keeping
 * all, while m_loading keeps its own widget changes from counting as edits.
 */
#include "LuArchiveRules.h"

#include "HWDefaultSettings.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

namespace {
// Decimal gigabytes both ways: 500.0 shown becomes 500,000,000,000 bytes, and a stored
// 1,500,000,000 bytes shows as 1.5 GB.
constexpr double kGigabyte = 1e9; // as the command line counts

const char kCaptionStyle[] = "color: rgb(245, 245, 245); font: bold 12px;";
const char kFieldStyle[] =
    "QComboBox { color: white; background-color: rgba(255, 255, 255, 65); border: none;"
    " border-radius: 4px; padding-left: 8px; min-height: 26px; }"
    "QComboBox::drop-down { width: 25px; border: none; }"
    "QComboBox::down-arrow { image: url(:/images/images/icon_set_dropdown.png); }"
    "QComboBox QAbstractItemView { color: white; background: rgb(58, 58, 58); }"
    "QPushButton { color: white; background-color: rgba(255, 255, 255, 65); border: none; border-radius: 4px; }"
    "QPushButton:hover { background-color: rgba(255, 255, 255, 90); }"
    "QPushButton:disabled { color: rgb(140, 140, 140); }";

// Right-aligned in the 151-pixel column left of the fields, so each caption ends just before the
// field that starts at x 170.
QLabel *caption(QWidget *parent, const char *name, int y)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(10, y, 151, 28);
    label->setStyleSheet(QLatin1String(kCaptionStyle));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}
}

LuArchiveRules::LuArchiveRules(QWidget *parent)
    : QWidget(parent)
    , m_cardCaption(caption(this, "label_cardInserted", 0))
    , m_card(new QComboBox(this))
    , m_pruneCaption(caption(this, "label_prune", 40))
    , m_prune(new QComboBox(this))
    , m_days(new QSpinBox(this))
    , m_size(new QDoubleSpinBox(this))
    , m_trial(new QLabel(this))
    , m_apply(new QPushButton(this))
    , m_cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("LuArchiveRules"));
    setStyleSheet(QLatin1String(kFieldStyle));
    m_card->setObjectName(QStringLiteral("comboBox_cardInserted"));
    m_card->setGeometry(170, 0, 270, 28);
    m_prune->setObjectName(QStringLiteral("comboBox_prune"));
    m_prune->setGeometry(170, 40, 270, 28);
    // Days and size share one spot under the prune choice; load() and edited() make only the one
    // that choice needs visible.
    m_days->setObjectName(QStringLiteral("spinBox_pruneDays"));
    m_days->setGeometry(170, 76, 120, 28);
    m_days->setRange(1, 36500);
    m_days->setValue(90);
    m_size->setObjectName(QStringLiteral("doubleSpinBox_pruneSize"));
    m_size->setGeometry(170, 76, 120, 28);
    m_size->setRange(0.1, 1000000.0);
    m_size->setDecimals(1);
    m_size->setValue(500.0);
    m_size->setSuffix(QStringLiteral(" GB"));
    m_trial->setObjectName(QStringLiteral("label_pruneTrial"));
    m_trial->setGeometry(170, 110, 280, 40);
    m_trial->setWordWrap(true);
    m_trial->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_trial->setStyleSheet(QStringLiteral("color: rgb(47, 179, 255); font-size: 10px;"));
    m_apply->setObjectName(QStringLiteral("pushButton_pruneApply"));
    m_apply->setGeometry(170, 152, 100, 26);
    m_cancel->setObjectName(QStringLiteral("pushButton_pruneCancel"));
    m_cancel->setGeometry(280, 152, 100, 26);
    for (QPushButton *button : {m_apply, m_cancel})
        button->setAutoDefault(false);
    // Each edit restarts the single-shot timer, so typing 1, 2, 0 asks for one trial of 120 days,
    // 400 ms after the last key, rather than three.
    m_ask.setSingleShot(true);
    m_ask.setInterval(400);
    // The rule is read when the timer fires, not when the edit was made.
    connect(&m_ask, &QTimer::timeout, this, [this] { emit trialWanted(shownDays(), shownBytes()); });

    // Stored at once without any trial; index 1 means import without asking, and the -1 of a
    // cleared list is ignored.
    connect(m_card, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (!m_loading && index >= 0)
            HWDefaultSettings::instance()->setImportCardsUnasked(index == 1);
    });
    // All three prune widgets lead to edited(), which ignores changes made while m_loading is set.
    connect(m_prune, qOverload<int>(&QComboBox::currentIndexChanged), this, &LuArchiveRules::edited);
    connect(m_days, qOverload<int>(&QSpinBox::valueChanged), this, &LuArchiveRules::edited);
    connect(m_size, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LuArchiveRules::edited);
    connect(m_apply, &QPushButton::clicked, this, &LuArchiveRules::apply);
    connect(m_cancel, &QPushButton::clicked, this, &LuArchiveRules::cancel);
    // retranslate() fills the lists before load() chooses their indices.
    retranslate();
    load();
}

int LuArchiveRules::shownDays() const
{
    // Zero unless the days kind is chosen, so a hidden spin box's value never enters the rule.
    return m_prune->currentIndex() == KeepDays ? m_days->value() : 0;
}

qint64 LuArchiveRules::shownBytes() const
{
    // Rounded to whole bytes: the smallest size, 0.1 GB, gives 100,000,000.
    return m_prune->currentIndex() == KeepSize ? qint64(std::llround(m_size->value() * kGigabyte)) : 0;
}

void LuArchiveRules::retranslate()
{
    // Set while the lists are cleared and refilled, so this neither stores a card choice nor
    // starts an edit.
    m_loading = true;
    m_cardCaption->setText(tr("插入存储卡："));
    m_pruneCaption->setText(tr("旧行程："));
    // The chosen entry is kept across a language change by its index, which the new list keeps in
    // the same order.
    const int card = m_card->currentIndex();
    m_card->clear();
    m_card->addItems({tr("询问是否导入"), tr("直接导入")});
    m_card->setCurrentIndex(card);
    const int prune = m_prune->currentIndex();
    m_prune->clear();
    m_prune->addItems({tr("全部保留"), tr("保留最近的天数"), tr("存档大小上限")});
    m_prune->setCurrentIndex(prune);
    m_days->setSuffix(tr(" 天"));
    m_prune->setToolTip(tr("超出规则的旧行程整段移到废纸篓，从最旧的开始；受保护、有事件或已导出为证据的行程永远保留。"));
    m_apply->setText(tr("应用"));
    m_cancel->setText(tr("取消"));
    m_loading = false;
}

void LuArchiveRules::load()
{
    m_loading = true;
    HWDefaultSettings *settings = HWDefaultSettings::instance();
    m_card->setCurrentIndex(settings->importCardsUnasked() ? 1 : 0);
    const int days = settings->pruneKeepDays();
    const qint64 bytes = settings->pruneKeepBytes();
    // Days win when both are stored, and (0, 0) shows keep all; days 0 with bytes 200,000,000,000
    // shows the size kind at 200.0 GB.
    m_prune->setCurrentIndex(days > 0 ? KeepDays : bytes > 0 ? KeepSize : KeepAll);
    // A zero stored value leaves its spin box at its last value (90 days or 500 GB at first),
    // which is where switching kinds starts.
    if (days > 0)
        m_days->setValue(days);
    if (bytes > 0)
        m_size->setValue(double(bytes) / kGigabyte);
    m_days->setVisible(m_prune->currentIndex() == KeepDays);
    m_size->setVisible(m_prune->currentIndex() == KeepSize);
    m_trial->clear();
    m_apply->hide();
    m_cancel->hide();
    m_trialShown = false;
    // Stopping the timer keeps a trial from being asked for a rule no longer shown.
    m_ask.stop();
    m_loading = false;
}

void LuArchiveRules::edited()
{
    if (m_loading)
        return;
    m_days->setVisible(m_prune->currentIndex() == KeepDays);
    m_size->setVisible(m_prune->currentIndex() == KeepSize);
    HWDefaultSettings *settings = HWDefaultSettings::instance();
    // With 90 days stored, switching to size gives (0, bytes), which differs and so asks for a
    // trial; returning to the stored rule only redraws it.
    const bool stored = shownDays() == settings->pruneKeepDays() && shownBytes() == settings->pruneKeepBytes();
    if (m_prune->currentIndex() == KeepAll || stored) {
        // Keeping every drive lets nothing go: no need to ask.
        if (!stored) {
            // Only keep all reaches here unstored; it is stored at once, without a trial.
            settings->setPruneRule(0, 0);
            emit ruleChanged(0, 0);
        }
        // Back to the stored state, which hides Apply and Cancel.
        load();
        return;
    }
    m_trial->setText(tr("正在计算此规则现在会移走的行程…"));
    // Apply stays disabled, and apply() refuses, until showTrial answers for this very rule.
    m_apply->setEnabled(false);
    m_apply->show();
    m_cancel->show();
    m_trialShown = false;
    m_ask.start();
}

void LuArchiveRules::showTrial(int keepDays, qint64 keepBytes, const LuCatalogPrune::Result &result)
{
    // An answer is dropped if the rule shown has changed since it was asked, if a newer ask is
    // still waiting on the timer, or if load() has reset the panel; a trial for 90 days arriving
    // after the user typed 30 is ignored.
    if (keepDays != shownDays() || keepBytes != shownBytes() || m_ask.isActive() || m_apply->isHidden())
        return;
    // A failed trial leaves Apply disabled, so a rule that could not be tried cannot be stored.
    if (!result.ok) {
        m_trial->setText(tr("无法试算此规则：%1").arg(result.error));
        return;
    }
    // SI units to match kGigabyte: 1,500,000,000 freed bytes read 1.5 GB.
    const QString size = QLocale().formattedDataSize(result.bytesFreed, 1, QLocale::DataSizeSIFormat);
    m_trial->setText(result.drives.isEmpty()
                         ? tr("按此规则，现在没有行程要移走。")
                         : tr("按此规则，现在有 %n 个行程（%1）会移到废纸篓。", nullptr, result.drives.size()).arg(size));
    m_trialShown = true;
    m_apply->setEnabled(true);
}

void LuArchiveRules::apply()
{
    if (!m_trialShown)
        return;
    const int days = shownDays();
    const qint64 bytes = shownBytes();
    // Stored, then the panel is reloaded before the signal, so receivers find it showing the
    // stored rule with no buttons.
    HWDefaultSettings::instance()->setPruneRule(days, bytes);
    load();
    emit ruleChanged(days, bytes);
}

void LuArchiveRules::cancel()
{
    load();
}

void LuArchiveRules::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}
