#pragma once

#include "LuRedactRegionList.h"
#include "LuRedactionCanvas.h"
#include "LuRegionTimeline.h"

#include <QObject>
#include <QString>

class QUndoStack;

// The regions of one video to send while a person edits them on one
// channel's picture: what is drawn at the frame shown (boxes) and along the
// range (bars), the edits (draw, move or resize, delete, split, end, accept
// or reject a suggestion, confirm a span to check, the follower's boxes),
// each one a step of the undo stack, and the keys that make them. Regions
// are named to the canvas and the bars by their place in the list, which
// never changes: a deleted region stays in the list, marked.
class LuRedactionEditor : public QObject
{
    Q_OBJECT

public:
    explicit LuRedactionEditor(QObject *parent = nullptr);
    ~LuRedactionEditor() override;

    // A new list to edit: the undo stack starts empty.
    void setList(const LuRedactRegionList &list);
    const LuRedactRegionList &list() const { return m_list; }
    void setChannel(const QString &channel);
    QString channel() const { return m_channel; }
    // The marked range, in frames of the list (both included).
    void setRange(int first, int last);
    int firstFrame() const { return m_first; }
    int lastFrame() const { return m_last; }
    void setCurrentFrame(int frame);
    int currentFrame() const { return m_current; }
    int selected() const { return m_selected; }
    void select(int region);
    QUndoStack *undoStack() const { return m_undo; }
    bool drawing() const { return m_drawing; }
    void setDrawing(bool drawing);
    bool previewing() const { return m_previewing; }
    void setPreviewing(bool previewing);

    // The edits, at the current frame; false (and nothing kept) when there
    // is nothing to do.
    int draw(const QRect &box); // the new region's number, or -1
    bool setBox(int region, const QRect &box);
    bool removeSelected();
    bool splitSelected();
    bool endSelected();
    bool acceptSelected();
    bool rejectSelected();
    bool confirmCheck();
    // Offered by a detector: each a region, not applied until accepted.
    bool addSuggestions(const QVector<LuRedactRegion> &regions);
    // The follower's boxes and spans to check, from its copy of a region
    // (the region of that name here takes its span, boxes and checks).
    bool takeFollowed(const LuRedactRegion &followed);

    // The first frame of the next (previous) span still to check on this
    // channel after (before) `frame`; -1 when there is none.
    int nextCheck(int frame) const;
    int previousCheck(int frame) const;

    // What is shown: the regions of the channel at `frame`, and along the
    // range (bars in frames from the range's first).
    QVector<LuRedactionCanvas::Box> boxesAt(int frame) const;
    QVector<LuRegionTimeline::Bar> bars() const;

    // The editor's keys (D draw, Delete, PageDown / PageUp the next and
    // previous span to check, S split, E end, A accept, R reject, Return
    // confirm, V preview, Ctrl+Z undo, Ctrl+Shift+Z or Ctrl+Y redo);
    // false for a key it has no use for.
    bool runKey(int key, Qt::KeyboardModifiers modifiers);

    // For the undo stack's steps: puts a list and a selection back.
    void restore(const LuRedactRegionList &list, int selected);

signals:
    void changed();
    // The picture should go to this frame.
    void seekRequested(int frame);
    void drawingChanged(bool drawing);
    void previewingChanged(bool previewing);

private:
    // Keeps `after` as one step, with the region then taken.
    void keep(const LuRedactRegionList &after, int selected);
    const LuRedactRegion *selectedRegion() const;
    bool onChannel(const LuRedactRegion &region) const;

    LuRedactRegionList m_list;
    QUndoStack *m_undo;
    QString m_channel;
    int m_first = 0;
    int m_last = 0;
    int m_current = 0;
    int m_selected = -1;
    bool m_drawing = false;
    bool m_previewing = false;
};
