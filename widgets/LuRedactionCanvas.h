#pragma once

#include "LuBoxHitTest.h"
#include "LuPictureMapping.h"

#include <QImage>
#include <QRect>
#include <QVector>
#include <QWidget>

#include <functional>

// Laid over a channel's pane while its regions are edited: the paused
// picture (a grab of the frame) with every region of that frame on it, as
// outlines or as the video will hide them (blurred, pixelated, a solid box),
// and the mouse to draw, take, move and resize boxes. It knows nothing of
// regions or frames: boxes come in and go out in the source picture's
// pixels, and what they mean is the editor's.
class LuRedactionCanvas : public QWidget
{
    Q_OBJECT

public:
    enum class Preview { Outline, Blur, Pixelate, Box };
    struct Box {
        int id = -1;
        QRect source; // source pixels
        bool check = false; // following lost it here: the last box, grown
        bool suggested = false; // offered by a detector, not accepted yet
    };

    explicit LuRedactionCanvas(QWidget *parent = nullptr);

    // The frame grabbed; its size is the source picture's.
    void setPicture(const QImage &picture);
    QImage picture() const { return m_picture; }
    // The source size while no grab is there yet.
    void setSourceSize(const QSize &size);
    void setKeepRatio(bool keep);
    void setBoxes(const QVector<Box> &boxes);
    QVector<Box> boxes() const { return m_boxes; }
    void setSelected(int id);
    int selected() const { return m_selected; }
    // The area the video hides for a box: the box grown by its margin,
    // cut to the picture. The preview hides exactly that.
    using Grow = std::function<QRect(const QRect &box, const QSize &picture)>;
    void setGrow(Grow grow);
    void setPreview(Preview preview);
    Preview preview() const { return m_preview; }
    // Armed, a drag draws a new box even over others.
    void setDrawing(bool drawing);
    bool drawing() const { return m_drawing; }
    LuPictureMapping mapping() const;
    // Where the box `id` is drawn now, in this widget; empty when it is not.
    QRectF shownRect(int id) const;

signals:
    void boxDrawn(const QRect &source);
    void boxChanged(int id, const QRect &source);
    void boxSelected(int id);
    // Keys go to the editor; the canvas has the focus while it is shown.
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QVector<LuBoxHitTest::Box> shownBoxes() const;
    void paintBox(QPainter &p, const Box &box, const LuPictureMapping &map) const;
    QImage hidden(const QRect &grown) const;
    QRect grown(const QRect &box) const;

    QImage m_picture;
    QSize m_source;
    bool m_keepRatio = true;
    QVector<Box> m_boxes;
    int m_selected = -1;
    Preview m_preview = Preview::Outline;
    Grow m_grow;
    bool m_drawing = false;

    // The drag under way: what was taken, where from, and the box now.
    enum class Drag { None, Draw, Edit };
    Drag m_drag = Drag::None;
    LuBoxHitTest::Hit m_hit;
    QPointF m_pressAt;
    QRectF m_startRect;
    QRectF m_dragRect;
};
