#pragma once

#include "LuRedactRegionList.h"

#include <QUndoCommand>

class LuRedactionEditor;

// One change to the regions, as the undo stack keeps it: the whole list
// before and after (a value, cheap to copy), and the region taken before
// and after. Undone and done again by putting the one or the other back,
// so that every kind of edit, the follower's boxes included, undoes the
// same way and nothing of the regions' own history is lost on the way.
class LuRedactionCommand : public QUndoCommand
{
public:
    LuRedactionCommand(LuRedactionEditor *editor, const LuRedactRegionList &before, int selectedBefore,
                       const LuRedactRegionList &after, int selectedAfter);

    void undo() override;
    void redo() override;

private:
    LuRedactionEditor *m_editor;
    LuRedactRegionList m_before;
    LuRedactRegionList m_after;
    int m_selectedBefore;
    int m_selectedAfter;
};
