#include "RovixMainWidget.h"

#include "AppConstants.h"

RovixMainWidget::RovixMainWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RovixMainWidget"));
    setWindowTitle(QStringLiteral("Dravelo Player %1").arg(QLatin1String(AppConstants::kVersion)));
    setMinimumSize(1266, 720);
    setStyleSheet(QStringLiteral("background-color: rgb(34, 34, 34);"));
}
