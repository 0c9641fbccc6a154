/*
 * Holds one video's region list and applies every edit as one whole-list step on its undo stack.
 * Each edit copies the list, changes the copy and hands it to keep, whose pushed command puts it
 * in place through restore, which then emits changed. Views read boxesAt and bars, which skip
 * other channels and deleted regions and name regions by their place in the list. Selection,
 * current frame and range are plain state that the edits read, and runKey maps keys onto the same
 * edits.
 */
#include "LuRedactionEditor.h"

#include "LuRedactionCommand.h"

#include <QUndoStack>

// Parented to the editor, so the stack and its commands go with it.
LuRedactionEditor::LuRedactionEditor(QObject *parent)
    : QObject(parent)
    , m_undo(new QUndoStack(this))
{
}

LuRedactionEditor::~LuRedactionEditor() = default;

void LuRedactionEditor::setList(const LuRedactRegionList &list)
{
    // Cleared before the list changes, since its commands hold whole lists of the old video; an
    // undo after this would bring them back.
    m_undo->clear();
    m_list = list;
    // The place taken may not exist in the new list.
    m_selected = -1;
    emit changed();
}

void LuRedactionEditor::setChannel(const QString &channel)
{
    m_channel = channel;
    // The region taken may lie on another channel, where no edit could reach it.
    m_selected = -1;
    emit changed();
}

void LuRedactionEditor::setRange(int first, int last)
{
    m_first = first;
    // A reversed range shrinks to one frame: setRange(10, 4) gives 10 to 10.
    m_last = qMax(first, last);
    emit changed();
}

void LuRedactionEditor::setCurrentFrame(int frame)
{
    // The same frame again redraws nothing.
    if (frame == m_current)
        return;
    m_current = frame;
    emit changed();
}

void LuRedactionEditor::select(int region)
{
    // Any place past the list's end counts as nothing taken.
    if (region >= m_list.regions().size())
        region = -1;
    if (region == m_selected)
        return;
    m_selected = region;
    emit changed();
}

void LuRedactionEditor::setDrawing(bool drawing)
{
    if (drawing == m_drawing)
        return;
    m_drawing = drawing;
    emit drawingChanged(drawing);
}

void LuRedactionEditor::setPreviewing(bool previewing)
{
    if (previewing == m_previewing)
        return;
    m_previewing = previewing;
    emit previewingChanged(previewing);
}

void LuRedactionEditor::restore(const LuRedactRegionList &list, int selected)
{
    m_list = list;
    // A place past the end of the list put back becomes -1.
    m_selected = selected < m_list.regions().size() ? selected : -1;
    emit changed();
}

void LuRedactionEditor::keep(const LuRedactRegionList &after, int selected)
{
    // QUndoStack::push calls redo at once, so the command's restore(after) is what applies the
    // edit and emits changed; no edit assigns m_list itself.
    m_undo->push(new LuRedactionCommand(this, m_list, m_selected, after, selected));
}

bool LuRedactionEditor::onChannel(const LuRedactRegion &region) const
{
    // Regions of other channels and deleted regions are left out of every edit and view that goes
    // through here.
    return region.channel() == m_channel && !region.deleted();
}

const LuRedactRegion *LuRedactionEditor::selectedRegion() const
{
    if (m_selected < 0 || m_selected >= m_list.regions().size())
        return nullptr;
    const LuRedactRegion &r = m_list.regions().at(m_selected);
    // A selection left on a deleted region or one of another channel gives null, so each edit on
    // the selected region does nothing.
    return onChannel(r) ? &r : nullptr;
}

int LuRedactionEditor::draw(const QRect &box)
{
    const QSize picture = m_list.pictureSize(m_channel);
    // An empty picture size keeps the box as drawn; otherwise it is cut to the picture: in
    // 1920x1080 a 50x50 box at (1900, 1000) becomes 20x50.
    const QRect inside = picture.isEmpty() ? box : box.intersected(QRect(QPoint(0, 0), picture));
    // A box wholly outside the picture, or a frame outside the range, makes no region.
    if (inside.isEmpty() || m_current < m_first || m_current > m_last)
        return -1;
    LuRedactRegionList after = m_list;
    // Held to the end of the range until followed, moved or ended: a box
    // that vanished on the next frame would leave its target bare there.
    LuRedactRegion region = LuRedactRegion::drawn(after.newId(), m_channel, m_current, inside);
    region.extendTo(m_last);
    after.add(region);
    // The new region is taken as the last place in the list, and keep selects it.
    const int added = after.regions().size() - 1;
    keep(after, added);
    // Drawing mode ends after one box.
    setDrawing(false);
    return added;
}

bool LuRedactionEditor::setBox(int region, const QRect &box)
{
    if (region < 0 || region >= m_list.regions().size() || !onChannel(m_list.regions().at(region)) || box.isEmpty())
        return false;
    // The same box again keeps no step, so a click without a move leaves the undo stack alone.
    if (m_list.regions().at(region).boxAt(m_current) == box)
        return false;
    LuRedactRegionList after = m_list;
    after.regions()[region].setKey(m_current, box);
    keep(after, region);
    return true;
}

bool LuRedactionEditor::removeSelected()
{
    if (!selectedRegion())
        return false;
    LuRedactRegionList after = m_list;
    after.regions()[m_selected].remove();
    // The removed region is no longer taken.
    keep(after, -1);
    return true;
}

bool LuRedactionEditor::splitSelected()
{
    const LuRedactRegion *r = selectedRegion();
    // The frame must lie after the region's first and no later than its last: a region from 10 to
    // 20 splits at 15, not at 10.
    if (!r || m_current <= r->first() || m_current > r->last())
        return false;
    LuRedactRegionList after = m_list;
    LuRedactRegion rest;
    // splitAt may refuse; then nothing is kept.
    if (!after.regions()[m_selected].splitAt(m_current, after.newId(), &rest))
        return false;
    after.add(rest);
    // The part from the frame shown on is the one the user goes on with.
    keep(after, after.regions().size() - 1);
    return true;
}

bool LuRedactionEditor::endSelected()
{
    const LuRedactRegion *r = selectedRegion();
    // Ending on the region's last frame would change nothing.
    if (!r || !r->covers(m_current) || m_current == r->last())
        return false;
    LuRedactRegionList after = m_list;
    after.regions()[m_selected].endAt(m_current);
    keep(after, m_selected);
    return true;
}

bool LuRedactionEditor::acceptSelected()
{
    const LuRedactRegion *r = selectedRegion();
    if (!r || r->accepted())
        return false;
    LuRedactRegionList after = m_list;
    after.regions()[m_selected].accept();
    keep(after, m_selected);
    return true;
}

bool LuRedactionEditor::rejectSelected()
{
    const LuRedactRegion *r = selectedRegion();
    // Only a suggestion is rejected; an accepted region goes through delete.
    if (!r || r->accepted())
        return false;
    return removeSelected();
}

bool LuRedactionEditor::confirmCheck()
{
    const LuRedactRegion *r = selectedRegion();
    // Only a span still to check at the frame shown can be confirmed.
    if (!r || !r->needsCheck(m_current))
        return false;
    LuRedactRegionList after = m_list;
    after.regions()[m_selected].confirmCheck(m_current);
    keep(after, m_selected);
    return true;
}

bool LuRedactionEditor::addSuggestions(const QVector<LuRedactRegion> &regions)
{
    if (regions.isEmpty())
        return false;
    LuRedactRegionList after = m_list;
    for (const LuRedactRegion &r : regions) {
        // Named anew in this list: the detector's names may meet ours.
        LuRedactRegion::Stored s;
        s.id = after.newId();
        s.channel = r.channel();
        s.detector = r.detector();
        s.first = r.first();
        s.last = r.last();
        s.origin = r.origin();
        s.accepted = r.accepted();
        s.deleted = r.deleted();
        s.keys = r.keys();
        s.followed = r.followed();
        s.checks = r.checks();
        s.history = r.history();
        after.add(LuRedactRegion::fromStored(s));
    }
    // The selection stays where it was; the new regions are not taken.
    keep(after, m_selected);
    return true;
}

bool LuRedactionEditor::takeFollowed(const LuRedactRegion &followed)
{
    LuRedactRegionList after = m_list;
    // Found by name, not by place, since the follower worked on a copy; a region deleted meanwhile
    // takes nothing.
    LuRedactRegion *r = after.find(followed.id());
    if (!r || r->deleted())
        return false;
    // The follower may carry the box before and after the span it was given.
    r->extendTo(followed.first());
    r->extendTo(followed.last());
    r->setFollowed(followed.followed(), followed.checks());
    keep(after, m_selected);
    return true;
}

int LuRedactionEditor::nextCheck(int frame) const
{
    int best = -1;
    for (const LuRedactRegion &r : m_list.regions()) {
        if (!onChannel(r))
            continue;
        for (const LuRedactCheck &c : r.checks()) {
            // A span that starts before its region counts from the region's first: a check from 5
            // to 9 on a region from 8 to 20 starts at 8.
            const int start = qMax(c.first, r.first());
            // Only starts strictly after the frame count, so pressing PageDown again moves on to
            // the next span.
            if (c.confirmed || start > r.last() || start <= frame)
                continue;
            // The earliest start on any region wins.
            if (best < 0 || start < best)
                best = start;
        }
    }
    return best;
}

int LuRedactionEditor::previousCheck(int frame) const
{
    int best = -1;
    for (const LuRedactRegion &r : m_list.regions()) {
        if (!onChannel(r))
            continue;
        for (const LuRedactCheck &c : r.checks()) {
            const int start = qMax(c.first, r.first());
            if (c.confirmed || start > r.last() || start >= frame)
                continue;
            // The latest start before the frame wins.
            best = qMax(best, start);
        }
    }
    return best;
}

QVector<LuRedactionCanvas::Box> LuRedactionEditor::boxesAt(int frame) const
{
    QVector<LuRedactionCanvas::Box> boxes;
    for (int i = 0; i < m_list.regions().size(); ++i) {
        const LuRedactRegion &r = m_list.regions().at(i);
        if (!onChannel(r) || !r.covers(frame))
            continue;
        // The place in the list names the box to the canvas; a box still needing a check at this
        // frame and one not yet accepted are marked.
        boxes.append({i, r.boxAt(frame), r.needsCheck(frame), !r.accepted()});
    }
    return boxes;
}

QVector<LuRegionTimeline::Bar> LuRedactionEditor::bars() const
{
    QVector<LuRegionTimeline::Bar> bars;
    for (int i = 0; i < m_list.regions().size(); ++i) {
        const LuRedactRegion &r = m_list.regions().at(i);
        if (!onChannel(r))
            continue;
        LuRegionTimeline::Bar bar;
        bar.id = i;
        // Frames from the range's first: a region from 120 to 150 in a range from 100 gives a bar
        // from 20 to 50.
        bar.first = r.first() - m_first;
        bar.last = r.last() - m_first;
        bar.suggested = !r.accepted();
        for (const LuRedactCheck &c : r.checks())
            if (!c.confirmed)
                bar.checks.append({qMax(c.first, r.first()) - m_first, qMin(c.last, r.last()) - m_first});
        bars.append(bar);
    }
    return bars;
}

bool LuRedactionEditor::runKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool control = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    // With Control held only the undo and redo keys are taken; any other combination returns false
    // so the panel passes it on.
    if (control) {
        if (key == Qt::Key_Z && !shift)
            m_undo->undo();
        else if ((key == Qt::Key_Z && shift) || key == Qt::Key_Y)
            m_undo->redo();
        else
            return false;
        return true;
    }
    switch (key) {
    case Qt::Key_D:
        setDrawing(!m_drawing);
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // The key counts as taken even when nothing was selected to remove; the same holds for S,
        // E, A, R and Return below.
        removeSelected();
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        // With no span to go to (-1) no seek is asked, but the key is still taken.
        const int to = key == Qt::Key_PageDown ? nextCheck(m_current) : previousCheck(m_current);
        if (to >= 0)
            emit seekRequested(to);
        return true;
    }
    case Qt::Key_S:
        splitSelected();
        return true;
    case Qt::Key_E:
        endSelected();
        return true;
    case Qt::Key_A:
        acceptSelected();
        return true;
    case Qt::Key_R:
        rejectSelected();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirmCheck();
        return true;
    case Qt::Key_V:
        setPreviewing(!m_previewing);
        return true;
    default:
        return false;
    }
}
