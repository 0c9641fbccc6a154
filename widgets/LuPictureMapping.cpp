/*
 * Works out, once in the constructor, the rectangle the picture takes in the widget; every
 * conversion then scales linearly between that rectangle and the source size. An empty widget or
 * source size leaves the rectangle empty, and every conversion then returns an empty point or
 * rectangle.
 */
#include "LuPictureMapping.h"

#include <QtGlobal>

#include <cmath>

LuPictureMapping::LuPictureMapping(const QSize &widget, const QSize &source, bool keepRatio)
    : m_source(source)
{
    if (widget.isEmpty() || source.isEmpty())
        return;
    if (!keepRatio) {
        m_picture = QRectF(0, 0, widget.width(), widget.height());
        return;
    }
    // For example, a widget of 800×600 showing a 1920×1080 source gives scale = min(0.4167,
    // 0.5556) = 0.4167, so the picture is 800×450 at y 75, with bars above and below.
    const double scale = qMin(double(widget.width()) / source.width(), double(widget.height()) / source.height());
    const double w = source.width() * scale;
    const double h = source.height() * scale;
    m_picture = QRectF((widget.width() - w) / 2.0, (widget.height() - h) / 2.0, w, h);
}

bool LuPictureMapping::onPicture(const QPointF &widgetPoint) const
{
    return isValid() && m_picture.contains(widgetPoint);
}

QPointF LuPictureMapping::toSource(const QPointF &widgetPoint) const
{
    if (!isValid())
        return {};
    const double x = (widgetPoint.x() - m_picture.left()) * m_source.width() / m_picture.width();
    const double y = (widgetPoint.y() - m_picture.top()) * m_source.height() / m_picture.height();
    // Clamped to the closed range 0 to the size, so the far edge maps to the width itself, not to
    // the width minus one.
    return {qBound(0.0, x, double(m_source.width())), qBound(0.0, y, double(m_source.height()))};
}

QPointF LuPictureMapping::toWidget(const QPointF &sourcePoint) const
{
    if (!isValid())
        return {};
    return {m_picture.left() + sourcePoint.x() * m_picture.width() / m_source.width(),
            m_picture.top() + sourcePoint.y() * m_picture.height() / m_source.height()};
}

QRect LuPictureMapping::toSource(const QRectF &widgetRect) const
{
    if (!isValid())
        return {};
    const QRectF cut = widgetRect.normalized().intersected(m_picture);
    if (cut.isEmpty())
        return {};
    const QPointF a = toSource(cut.topLeft());
    const QPointF b = toSource(cut.bottomRight());
    // Whole pixels that the box touches: a box is grown, never shrunk, so
    // nothing the user covered is left out.
    const int left = int(std::floor(a.x() + 1e-6));
    const int top = int(std::floor(a.y() + 1e-6));
    const int right = int(std::ceil(b.x() - 1e-6));
    const int bottom = int(std::ceil(b.y() - 1e-6));
    // A QRect built from corners includes both of them, hence the minus one: a left of 10 and a
    // right of 20 give pixels 10 to 19, which is 10 wide.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(QRect(QPoint(0, 0), m_source));
}

QRectF LuPictureMapping::toWidget(const QRectF &sourceRect) const
{
    if (!isValid())
        return {};
    return QRectF(toWidget(sourceRect.topLeft()), toWidget(sourceRect.bottomRight()));
}
