#include "LuGPSSpeedLabel.h"

#include <QIcon>
#include <QPainter>

LuGPSSpeedLabel::LuGPSSpeedLabel(QWidget *parent)
    : QLabel(parent)
{
}

void LuGPSSpeedLabel::setSpeed(float speed)
{
    m_speed = speed;
    update();
}

void LuGPSSpeedLabel::paintEvent(QPaintEvent *)
{
    paintTurnedPointer(this, QStringLiteral(":/images/images/icon_meter_pointer.png"), m_speed);
}

void paintTurnedPointer(QLabel *label, const QString &image, qreal degrees)
{
    QPainter painter(label);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Integer halves, so that quarter turns land the image on whole pixels.
    const int halfWidth = label->width() / 2;
    const int halfHeight = label->height() / 2;
    painter.translate(halfWidth, halfHeight);
    painter.rotate(degrees);
    painter.translate(-halfWidth, -halfHeight);
    // The icon loader never enlarges past the image's own size; drawing into
    // the full rectangle keeps the pointer centred on a label grown larger.
    const QRect whole(QPoint(0, 0), label->size());
    painter.drawPixmap(whole, QIcon(image).pixmap(label->size(), QIcon::Normal, QIcon::Off));
}
