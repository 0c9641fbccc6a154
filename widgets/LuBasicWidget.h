#pragma once

#include <QWidget>

class LuTitleBar;

// Base of the frameless top-level windows: no system frame, a LuTitleBar at
// the top, and the window operations behind its buttons.
class LuBasicWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LuBasicWidget(QWidget *parent = nullptr);

    LuTitleBar *titleBar() const { return m_titleBar; }

public slots:
    void onButtonMinClicked();
    void onButtonRestoreClicked();
    void onButtonMaxClicked();
    // Ends the application's event loop with exit code 0.
    void onButtonCloseClicked();

protected:
    // Called by the subclass while it builds itself.
    void initTitleBar();

    LuTitleBar *m_titleBar = nullptr;
};
