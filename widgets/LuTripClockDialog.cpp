/*
 * Shows a camera's clock sources side by side and edits a whole-second correction as days, hours,
 * minutes and seconds. The four spin boxes are the only store of the correction: correction()
 * builds the seconds from them, and setCorrection splits seconds back into them. Each spin-box
 * change calls showPreview, which hands the current correction to the caller's Preview callable
 * and shows the text it returns.
 */
#include "LuTripClockDialog.h"

#include "LuChannelOffsetDialog.h"
#include "LuUnitTexts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdlib>

namespace {
// Translates in the dialog's context, so the helpers in this namespace share the dialog's
// translations.
QString tr8(const char *source)
{
    return LuTripClockDialog::tr(source);
}

// An invalid time shows the placeholder text; the suffix is added only to valid times.
QString timeText(const QDateTime &t, const QString &suffix = QString())
{
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + suffix : tr8("无");
}
}

// setCorrection runs last, after every spin box exists and is connected, so the first preview
// reflects the initial value.
LuTripClockDialog::LuTripClockDialog(const Sources &sources, qint64 correction, Preview preview, QWidget *parent)
    : QDialog(parent)
    , m_preview(std::move(preview))
    , m_days(new QSpinBox(this))
    , m_hours(new QSpinBox(this))
    , m_minutes(new QSpinBox(this))
    , m_seconds(new QSpinBox(this))
    , m_result(new QLabel(this))
{
    setObjectName(QStringLiteral("LuTripClockDialog"));
    setWindowTitle(tr8("录像时钟"));
    setStyleSheet(LuChannelOffsetDialog::plainStyleSheet());
    auto *layout = new QVBoxLayout(this);
    auto *clocks = new QFormLayout;
    auto *camera = new QLabel(sources.camera, this);
    camera->setTextInteractionFlags(Qt::TextSelectableByMouse);
    clocks->addRow(tr8("摄像头"), camera);
    const auto value = [this](const QString &text, const char *name) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QLatin1String(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    clocks->addRow(tr8("记录仪时钟（文件名）"), value(timeText(sources.recorder), "label_recorder"));
    clocks->addRow(tr8("文件创建时间"), value(timeText(sources.creation), "label_creation"));
    // Without a valid GPS time the row shows only the placeholder; with one it adds the UTC suffix
    // and the fix offset text.
    clocks->addRow(tr8("首个 GPS 定位 (UTC)"),
                   value(sources.gpsUtc.isValid()
                             ? timeText(sources.gpsUtc, QStringLiteral(" UTC  (%1)").arg(LuUnitTexts::secondsAfter(sources.fixSecond)))
                             : tr8("无"),
                         "label_gps"));
    layout->addLayout(clocks);

    auto *hint = new QLabel(tr8("校正会加到该摄像头的所有时间上，例如夏令时切换后慢了一小时，或年份错误。"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto *row = new QHBoxLayout;
    // Each box accepts the negative of its range as well, so the whole correction can be negative.
    const struct {
        QSpinBox *box;
        int range;
        const char *suffix;
        const char *name;
    } parts[] = {{m_days, 3660, "天", "spinBox_days"},
                 {m_hours, 23, "时", "spinBox_hours"},
                 {m_minutes, 59, "分", "spinBox_minutes"},
                 {m_seconds, 59, "秒", "spinBox_seconds"}};
    for (const auto &part : parts) {
        part.box->setObjectName(QLatin1String(part.name));
        part.box->setRange(-part.range, part.range);
        part.box->setSuffix(QLatin1Char(' ') + tr8(part.suffix));
        connect(part.box, QOverload<int>::of(&QSpinBox::valueChanged), this, &LuTripClockDialog::showPreview);
        row->addWidget(part.box);
    }
    layout->addLayout(row);
    m_result->setObjectName(QStringLiteral("label_result"));
    layout->addWidget(m_result);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *resetButton = buttons->addButton(tr8("重置"), QDialogButtonBox::ResetRole);
    resetButton->setObjectName(QStringLiteral("pushButton_reset"));
    connect(resetButton, &QPushButton::clicked, this, &LuTripClockDialog::reset);
    QPushButton *ok = buttons->addButton(tr8("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("pushButton_ok"));
    QPushButton *cancel = buttons->addButton(tr8("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setCorrection(correction);
}

// Mixed signs simply add: 1 day and -2 hours give (24 - 2) x 3600 = 79200 seconds.
qint64 LuTripClockDialog::correction() const
{
    return ((qint64(m_days->value()) * 24 + m_hours->value()) * 60 + m_minutes->value()) * 60 + m_seconds->value();
}

// Splits the magnitude and gives every part the same sign: -90061 becomes -1 day, -1 hour, -1
// minute, -1 second. Days above the box's maximum are capped while the remainder is kept. The
// blockers stop four separate previews, and a single preview runs at the end.
void LuTripClockDialog::setCorrection(qint64 seconds)
{
    const bool negative = seconds < 0;
    qint64 left = std::llabs(seconds);
    const int sign = negative ? -1 : 1;
    const QSignalBlocker a(m_days), b(m_hours), c(m_minutes), d(m_seconds);
    m_days->setValue(sign * int(std::min<qint64>(left / 86400, m_days->maximum())));
    left %= 86400;
    m_hours->setValue(sign * int(left / 3600));
    m_minutes->setValue(sign * int((left % 3600) / 60));
    m_seconds->setValue(sign * int(left % 60));
    showPreview();
}

void LuTripClockDialog::reset()
{
    setCorrection(0);
}

void LuTripClockDialog::showPreview()
{
    // Without a Preview callable the result label shows an empty value.
    m_result->setText(tr8("开始时间：%1").arg(m_preview ? m_preview(correction()) : QString()));
}
