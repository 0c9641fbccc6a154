/*
 * Paints a grabbed frame and a list of boxes through a LuPictureMapping rebuilt from the current
 * widget size at each use, so a resize needs no recalculation. A left press either takes a box
 * found by LuBoxHitTest for editing or, on the picture, starts drawing a new one. Mouse moves
 * update the drag rectangle, and the release turns it into source pixels and emits boxDrawn,
 * boxChanged or boxSelected. Setters only store a value and repaint; the box list comes from the
 * caller through setBoxes(), but an edit drag rewrites the taken box in the local copy while it
 * moves.
 */
#include "LuRedactionCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
// A press that moves less than this is a click, not a box.
constexpr double kMinimumDraw = 4.0;
// The video hides a box grown by a margin; the preview shows it so (this
// share of the larger side unless the editor says otherwise).
constexpr double kPreviewMargin = 0.15;
}

LuRedactionCanvas::LuRedactionCanvas(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("redactionCanvas"));
    // Strong focus lets keyPressEvent receive the keys it forwards.
    setFocusPolicy(Qt::StrongFocus);
    // With tracking on, moves also arrive with no button held; mouseMoveEvent ignores them while
    // no drag is under way.
    setMouseTracking(true);
    // paintEvent fills the whole widget black first, so Qt need not erase it beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LuRedactionCanvas::setPicture(const QImage &picture)
{
    m_picture = picture;
    // A null picture keeps the source size already known, from setSourceSize() or an earlier grab.
    if (!picture.isNull())
        m_source = picture.size();
    update();
}

void LuRedactionCanvas::setSourceSize(const QSize &size)
{
    m_source = size;
    update();
}

void LuRedactionCanvas::setKeepRatio(bool keep)
{
    m_keepRatio = keep;
    update();
}

void LuRedactionCanvas::setBoxes(const QVector<Box> &boxes)
{
    m_boxes = boxes;
    update();
}

void LuRedactionCanvas::setSelected(int id)
{
    m_selected = id;
    update();
}

void LuRedactionCanvas::setPreview(Preview preview)
{
    m_preview = preview;
    update();
}

void LuRedactionCanvas::setDrawing(bool drawing)
{
    m_drawing = drawing;
    setCursor(drawing ? Qt::CrossCursor : Qt::ArrowCursor);
    update();
}

LuPictureMapping LuRedactionCanvas::mapping() const
{
    return LuPictureMapping(size(), m_source, m_keepRatio);
}

QRectF LuRedactionCanvas::shownRect(int id) const
{
    for (const Box &box : m_boxes)
        if (box.id == id)
            return mapping().toWidget(QRectF(box.source));
    return {};
}

QVector<LuBoxHitTest::Box> LuRedactionCanvas::shownBoxes() const
{
    QVector<LuBoxHitTest::Box> shown;
    const LuPictureMapping map = mapping();
    for (const Box &box : m_boxes)
        shown.append({box.id, map.toWidget(QRectF(box.source))});
    return shown;
}

void LuRedactionCanvas::setGrow(Grow grow)
{
    m_grow = std::move(grow);
    update();
}

// Without a grow function, the margin is 15% of the larger side, at least 4 pixels, and the result
// is cut to the source picture. A 100×40 box gets ceil(15) = 15, so it becomes 130×70; a 10×10 box
// gets max(4, 2) = 4.
QRect LuRedactionCanvas::grown(const QRect &box) const
{
    const QRect picture(QPoint(0, 0), m_source);
    if (m_grow)
        return m_grow(box, m_source);
    const int margin = qMax(4, int(std::ceil(kPreviewMargin * qMax(box.width(), box.height()))));
    return box.adjusted(-margin, -margin, margin, margin) & picture;
}

QImage LuRedactionCanvas::hidden(const QRect &grown) const
{
    // The area is cut to the grab, not to the source size, and nothing comes back when there is no
    // grab.
    const QRect area = grown & m_picture.rect();
    if (area.isEmpty() || m_picture.isNull())
        return {};
    const QImage part = m_picture.copy(area);
    if (m_preview == Preview::Pixelate) {
        // About eight cells across the larger side, as the video makes them.
        const int cell = qMax(3, (qMax(area.width(), area.height()) + 7) / 8);
        const QSize cells(qMax(1, area.width() / cell), qMax(1, area.height() / cell));
        return part.scaled(cells, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .scaled(area.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    // Down and up again, smoothly, twice: a blur strong enough that the
    // preview never promises more hiding than the video gives.
    QImage blurred = part;
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass shrinks each side to a sixteenth, at least one pixel: a 64×32 area goes down
        // to 4×2 and back up.
        const QSize small(qMax(1, area.width() / 16), qMax(1, area.height() / 16));
        blurred = blurred.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return blurred;
}

void LuRedactionCanvas::paintBox(QPainter &p, const Box &box, const LuPictureMapping &map) const
{
    const QRectF shown = map.toWidget(QRectF(box.source));
    // Suggested boxes, and every box in the outline preview, show only their frame with no cover.
    if (m_preview != Preview::Outline && !box.suggested) {
        const QRect area = grown(box.source);
        // The box preview always paints solid black, and so does any preview when hidden() returns
        // nothing because there is no grab.
        const QImage cover = m_preview == Preview::Box ? QImage() : hidden(area);
        if (cover.isNull())
            p.fillRect(map.toWidget(QRectF(area)), Qt::black);
        else
            p.drawImage(map.toWidget(QRectF(area & m_picture.rect())), cover);
    }
    QColor colour = box.suggested ? QColor(200, 200, 200) : QColor(47, 179, 255);
    // The orange of a check box wins over the colour of both suggested and accepted boxes.
    if (box.check)
        colour = QColor(255, 140, 0);
    QPen pen(colour, box.id == m_selected ? 3 : 2, box.suggested ? Qt::DashLine : Qt::SolidLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(shown);
    if (box.id == m_selected) {
        // The grips of the taken box.
        p.setBrush(colour);
        for (const QPointF &c : {shown.topLeft(), shown.topRight(), shown.bottomLeft(), shown.bottomRight()})
            p.drawRect(QRectF(c - QPointF(3, 3), QSizeF(6, 6)));
    }
}

void LuRedactionCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const LuPictureMapping map = mapping();
    // With no source size or an empty widget, only the black fill is shown.
    if (!map.isValid())
        return;
    if (m_picture.isNull())
        p.fillRect(map.pictureRect(), QColor(40, 40, 40));
    else
        p.drawImage(map.pictureRect(), m_picture);
    for (const Box &box : m_boxes)
        paintBox(p, box, map);
    if (m_drag == Drag::Draw) {
        p.setPen(QPen(Qt::white, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(m_dragRect);
    }
}

void LuRedactionCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const LuPictureMapping map = mapping();
    if (!map.isValid())
        return;
    m_pressAt = event->localPos();
    // While drawing is armed, the hit test is skipped, so a press over a box still starts a new
    // one.
    m_hit = m_drawing ? LuBoxHitTest::Hit() : LuBoxHitTest().hit(shownBoxes(), m_pressAt, m_selected);
    if (m_hit.id >= 0) {
        m_drag = Drag::Edit;
        m_startRect = shownRect(m_hit.id);
        m_dragRect = m_startRect;
        // boxSelected is emitted only when a different box is taken; the selection itself changes
        // only through setSelected().
        if (m_hit.id != m_selected)
            emit boxSelected(m_hit.id);
        return;
    }
    // A press that hits no box and falls in the bars starts nothing.
    if (!map.onPicture(m_pressAt)) {
        m_drag = Drag::None;
        return;
    }
    m_drag = Drag::Draw;
    m_dragRect = QRectF(m_pressAt, m_pressAt);
}

void LuRedactionCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag == Drag::None)
        return;
    const QRectF bounds = mapping().pictureRect();
    if (m_drag == Drag::Draw) {
        QPointF to = event->localPos();
        // The dragged corner is clamped to the picture, so a drawn box never leaves it.
        to.setX(qBound(bounds.left(), to.x(), bounds.right()));
        to.setY(qBound(bounds.top(), to.y(), bounds.bottom()));
        m_dragRect = QRectF(m_pressAt, to).normalized();
    } else {
        // The box is moved or resized by the offset from the press point, within the picture's
        // bounds.
        m_dragRect = LuBoxHitTest::dragged(m_startRect, m_hit.part, event->localPos() - m_pressAt, bounds);
        // Drawn where the mouse has it while it moves; the editor hears of
        // it once, when the button is let go.
        for (Box &box : m_boxes)
            if (box.id == m_hit.id)
                box.source = mapping().toSource(m_dragRect);
    }
    update();
}

void LuRedactionCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return;
    // The release point is applied as a last move, so the final rectangle includes it.
    mouseMoveEvent(event);
    const Drag drag = m_drag;
    // Cleared before the signals go out, so the dashed drawing rectangle is no longer painted and
    // a handler sees no drag under way.
    m_drag = Drag::None;
    const LuPictureMapping map = mapping();
    if (drag == Drag::Draw) {
        // A press and release closer than 4 widget pixels in either direction is a click, which
        // clears the selection by emitting -1.
        if (m_dragRect.width() >= kMinimumDraw && m_dragRect.height() >= kMinimumDraw) {
            const QRect source = map.toSource(m_dragRect);
            if (!source.isEmpty())
                emit boxDrawn(source);
        } else {
            emit boxSelected(-1);
        }
    } else if (m_dragRect != m_startRect) {
        emit boxChanged(m_hit.id, map.toSource(m_dragRect));
    }
    update();
}

void LuRedactionCanvas::keyPressEvent(QKeyEvent *event)
{
    // Every key is handed on and none is handled here; the event stays accepted, so it does not
    // travel on to the parent.
    emit keyPressed(event->key(), event->modifiers());
}
