#include "LuCampassLabel.h"

#include "LuGPSSpeedLabel.h"

LuCampassLabel::LuCampassLabel(QWidget *parent)
    : QLabel(parent)
{
}

void LuCampassLabel::setHeading(double heading)
{
    m_heading = heading;
    update();
}

void LuCampassLabel::paintEvent(QPaintEvent *)
{
    paintTurnedPointer(this, QStringLiteral(":/images/images/icon_pointer.png"), -m_heading);
}
