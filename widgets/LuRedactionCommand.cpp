/*
 * Carries out one undo step by handing the editor a whole stored list and selection: undo puts
 * back the state before the edit, redo the state after it.
 */
#include "LuRedactionCommand.h"

#include "LuRedactionEditor.h"

LuRedactionCommand::LuRedactionCommand(LuRedactionEditor *editor, const LuRedactRegionList &before,
                                       int selectedBefore, const LuRedactRegionList &after, int selectedAfter)
    : m_editor(editor)
    , m_before(before)
    , m_after(after)
    , m_selectedBefore(selectedBefore)
    , m_selectedAfter(selectedAfter)
{
}

void LuRedactionCommand::undo()
{
    m_editor->restore(m_before, m_selectedBefore);
}

void LuRedactionCommand::redo()
{
    m_editor->restore(m_after, m_selectedAfter);
}
