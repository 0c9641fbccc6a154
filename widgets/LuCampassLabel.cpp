/*
 * Draws the compass: the optional cardinal letters at fixed fractions of the label, then the
 * pointer image turned by the negated heading. setHeading also writes the heading into the
 * tooltip.
 */
#include "LuCampassLabel.h"

#include "LuGPSSpeedLabel.h"
#include "LuUnitTexts.h"

#include <QPainter>

#include <cmath>

LuCampassLabel::LuCampassLabel(QWidget *parent)
    : QLabel(parent)
{
}

void LuCampassLabel::setHeading(double heading)
{
    m_heading = heading;
    // The point the car heads to, for whoever reads the needle less easily.
    const double turned = std::isfinite(heading) ? std::fmod(std::fmod(heading, 360.0) + 360.0, 360.0) : 0.0;
    setToolTip(QStringLiteral("%1 %2°").arg(LuUnitTexts::compassPoint(heading)).arg(std::lround(turned) % 360));
    update();
}

void LuCampassLabel::setPointsShown(bool shown)
{
    m_pointsShown = shown;
    update();
}

void LuCampassLabel::paintEvent(QPaintEvent *)
{
    if (m_pointsShown) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font = painter.font();
        font.setBold(true);
        // A tenth of the label's height, but never below 8 pixels.
        font.setPixelSize(std::max(8, height() / 10));
        painter.setFont(font);
        // Where the ring leaves room for them, between its marks and the
        // needle; north in the needle's red.
        const struct {
            double heading;
            double x, y;
        } points[] = {{0, 0.5, 0.17}, {90, 0.83, 0.5}, {180, 0.5, 0.83}, {270, 0.17, 0.5}};
        for (const auto &point : points) {
            const QPointF centre(width() * point.x, height() * point.y);
            const QRectF box(centre - QPointF(width() * 0.12, height() * 0.08), QSizeF(width() * 0.24, height() * 0.16));
            painter.setPen(point.heading == 0 ? QColor(0xe7, 0x2c, 0x2c) : QColor(0xad, 0xb2, 0xb5));
            painter.drawText(box, Qt::AlignCenter, LuUnitTexts::compassPoint(point.heading));
        }
    }
    // Drawn last, so the needle lies over the letters.
    paintTurnedPointer(this, QStringLiteral(":/images/images/icon_pointer.png"), -m_heading);
}
