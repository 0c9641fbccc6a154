#include "LuImportActions.h"

#include "LuImportDialog.h"

#include <QWidget>

LuImportActions::LuImportActions(QWidget *window)
    : QObject(window)
    , m_window(window)
{
}

void LuImportActions::openDialog()
{
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    auto *dialog = new LuImportDialog(m_window);
    // Closed in any way (Escape too, which only hides a dialog), it goes:
    // the next one lists the volumes and the archive folder afresh.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    connect(dialog, &LuImportDialog::imported, this, &LuImportActions::imported);
    if (m_setup)
        m_setup(dialog);
    m_dialog = dialog;
    dialog->show();
}

bool LuImportActions::importCard(const QString &root)
{
    if (m_dialog && m_dialog->isRunning()) {
        m_dialog->raise();
        return false;
    }
    openDialog();
    return m_dialog->startFrom(root);
}
