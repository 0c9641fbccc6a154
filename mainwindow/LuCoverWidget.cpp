#include "LuCoverWidget.h"

#include <QCoreApplication>
#include <QEvent>

LuCoverWidget::LuCoverWidget(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("LuCoverWidget"));
    resize(802, 584);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QWidget#LuCoverWidget {\nbackground-color: rgb(0, 0, 0);\n}\n"));
    retranslateUi();
}

void LuCoverWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void LuCoverWidget::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate("LuCoverWidget", "Form"));
}
