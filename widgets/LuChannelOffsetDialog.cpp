/*
 * Builds one spin box per channel given, in that order, and emits framesChanged(channel, frames)
 * on each change, so a nudge applies as the value moves. m_boxes runs parallel to m_channels by
 * index, which framesOf() relies on.
 */
#include "LuChannelOffsetDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Lets the free functions below translate in the dialog's context.
QString tr8(const char *source)
{
    return LuChannelOffsetDialog::tr(source);
}

// Only channels 1 to 3 have their own names; any other number gets the general name.
QString channelName(int channel)
{
    switch (channel) {
    case 1:
        return tr8("前路");
    case 2:
        return tr8("后路");
    case 3:
        return tr8("车内");
    default:
        return tr8("通道");
    }
}
}

LuChannelOffsetDialog::LuChannelOffsetDialog(const QVector<Channel> &channels, QWidget *parent)
    : QDialog(parent)
    , m_channels(channels)
{
    setObjectName(QStringLiteral("LuChannelOffsetDialog"));
    setWindowTitle(tr8("通道偏移"));
    // Its own colours: the window's dark sheet would otherwise leave dark
    // text on a dark ground.
    setStyleSheet(plainStyleSheet());
    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(tr8("正值使该通道的画面晚于其时间戳显示，单位为帧。"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto *form = new QFormLayout;
    for (const Channel &channel : qAsConst(m_channels)) {
        auto *box = new QSpinBox(this);
        box->setObjectName(QStringLiteral("spinBox_channel_%1").arg(channel.channel));
        box->setRange(-kMaxFrames, kMaxFrames);
        // Set before the connection, so the starting value emits nothing.
        box->setValue(channel.frames);
        box->setSuffix(QLatin1Char(' ') + tr8("帧"));
        box->setToolTip(channel.fileName);
        // Copied by value into the lambda, so each box reports its own channel.
        const int id = channel.channel;
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this,
                [this, id](int frames) { emit framesChanged(id, frames); });
        form->addRow(channelName(channel.channel), box);
        m_boxes.append(box);
    }
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *resetButton = buttons->addButton(tr8("重置"), QDialogButtonBox::ResetRole);
    resetButton->setObjectName(QStringLiteral("pushButton_reset"));
    connect(resetButton, &QPushButton::clicked, this, &LuChannelOffsetDialog::reset);
    QPushButton *closeButton = buttons->addButton(tr8("关闭"), QDialogButtonBox::RejectRole);
    closeButton->setObjectName(QStringLiteral("pushButton_close"));
    // The Close button's reject role ends the dialog as rejected; Reset only zeroes the boxes and
    // leaves it open.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString LuChannelOffsetDialog::plainStyleSheet()
{
    return QStringLiteral("QDialog { background: rgb(43,43,43); }"
                          "QLabel { color: rgb(220,220,220); }"
                          "QSpinBox { color: rgb(220,220,220); background: rgb(58,58,58);"
                          " border: 1px solid rgb(90,90,90); padding: 2px; }"
                          "QPushButton { color: rgb(220,220,220); background: rgb(58,58,58);"
                          " border: 1px solid rgb(90,90,90); padding: 4px 14px; }"
                          "QPushButton:hover { background: rgb(70,70,70); }");
}

int LuChannelOffsetDialog::framesOf(int channel) const
{
    // An unknown channel gives 0, and with duplicate channel numbers the first one wins.
    for (int i = 0; i < m_channels.size(); ++i)
        if (m_channels[i].channel == channel)
            return m_boxes[i]->value();
    return 0;
}

void LuChannelOffsetDialog::reset()
{
    // Each box that was not already at 0 emits framesChanged, so the reset applies at once like
    // any other change.
    for (QSpinBox *box : qAsConst(m_boxes))
        box->setValue(0);
}
