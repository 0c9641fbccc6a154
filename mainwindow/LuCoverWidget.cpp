/*
 * A black backdrop holding one centred, wrapped hint label, hidden at first; the label's text is
 * set from the translations at construction and again on each language change.
 */
#include "LuCoverWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

LuCoverWidget::LuCoverWidget(QWidget *parent)
    : QWidget(parent)
{
    // The style sheet below selects by this object name, so the black background applies to this
    // widget and not to its children.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("LuCoverWidget"));
    resize(802, 584);
    // Without WA_StyledBackground a plain QWidget subclass does not paint the style sheet's
    // background.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QWidget#LuCoverWidget {\nbackground-color: rgb(0, 0, 0);\n}\n"));
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("label_hint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("color: rgb(200, 200, 200); font-size: 15px;"));
    m_hint->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->addWidget(m_hint);
    retranslateUi();
}

void LuCoverWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void LuCoverWidget::setHintShown(bool shown)
{
    m_hint->setVisible(shown);
}

QString LuCoverWidget::hintText() const
{
    return m_hint->text();
}

bool LuCoverWidget::hintShown() const
{
    // isHidden, not isVisible: the hint counts as shown even while the cover itself is hidden.
    return !m_hint->isHidden();
}

void LuCoverWidget::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate("LuCoverWidget", "Form"));
    m_hint->setText(QCoreApplication::translate(
        "LuCoverWidget", "还没有录像。\n\n用打开按钮 (Ctrl+N) 添加录像文件，\n用 Ctrl+Shift+N 打开整个文件夹（例如记录仪的存储卡），\n或把文件、文件夹拖到窗口上。"));
}
