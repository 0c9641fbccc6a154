#pragma once

#include <QDialog>

class LuTitleBar;

// Base of the frameless dialogs: a LuTitleBar with only its close button;
// the dialog deletes itself once closed.
class LuBasicDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LuBasicDialog(QWidget *parent = nullptr);

    LuTitleBar *titleBar() const { return m_titleBar; }

public slots:
    void onButtonMinClicked();
    void onButtonRestoreClicked();
    void onButtonMaxClicked();
    // Closes the dialog as rejected: a modal run ends with QDialog::Rejected.
    void onButtonCloseClicked();

protected:
    // Called by the subclass while it builds itself.
    void initTitleBar();

    LuTitleBar *m_titleBar = nullptr;
};
