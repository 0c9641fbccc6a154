#pragma once

#include "LuImportDialog.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

// The window's import of a card: one import dialog at a time over the
// window, and what it imported passed on, so that the library looks at the
// archive again.
class LuImportActions : public QObject
{
    Q_OBJECT

public:
    explicit LuImportActions(QWidget *window);

    // Called with each dialog before it shows; a test answers the dialog's
    // folder choosers there.
    using DialogSetup = std::function<void(LuImportDialog *dialog)>;
    void setDialogSetup(DialogSetup setup) { m_setup = std::move(setup); }
    // The dialog open now; null when none is.
    LuImportDialog *dialog() const { return m_dialog; }

public slots:
    // Shows the dialog, or brings the one open to the front.
    void openDialog();
    // Opens the dialog (or takes the one open) and imports from `root` at
    // once; false, with nothing started, while an import runs.
    bool importCard(const QString &root);

signals:
    void imported(const QString &archiveRoot);

private:
    QWidget *m_window;
    DialogSetup m_setup;
    QPointer<LuImportDialog> m_dialog;
};
