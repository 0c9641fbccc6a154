#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

// Where a channel's picture lies in a widget that shows it, and the way
// between the widget's points and the picture's own pixels: a picture kept
// in its proportions sits centred with black bars (letterboxed or
// pillarboxed); a stretched one fills the widget. Boxes drawn on the widget
// become boxes of the source picture, whatever size the pane has.
class LuPictureMapping
{
public:
    LuPictureMapping() = default;
    LuPictureMapping(const QSize &widget, const QSize &source, bool keepRatio = true);

    bool isValid() const { return !m_picture.isEmpty() && !m_source.isEmpty(); }
    QSize sourceSize() const { return m_source; }
    // The picture's area in widget coordinates.
    QRectF pictureRect() const { return m_picture; }
    bool onPicture(const QPointF &widgetPoint) const;

    // A widget point in source pixels, kept on the picture.
    QPointF toSource(const QPointF &widgetPoint) const;
    QPointF toWidget(const QPointF &sourcePoint) const;
    // The source pixels a widget box covers: normalised, cut to the picture
    // and grown to whole pixels; empty when it misses the picture.
    QRect toSource(const QRectF &widgetRect) const;
    QRectF toWidget(const QRectF &sourceRect) const;

private:
    QSize m_source;
    QRectF m_picture;
};
