#include "LuBasicDialog.h"

#include "LuTitleBar.h"

LuBasicDialog::LuBasicDialog(QWidget *parent)
    : QDialog(parent)
{
}

void LuBasicDialog::initTitleBar()
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    m_titleBar = new LuTitleBar(this);
    m_titleBar->move(0, 0);
    m_titleBar->connectWindow(this);
    m_titleBar->setButtonType(LuTitleBar::CloseButtonOnly);
}

void LuBasicDialog::onButtonMinClicked()
{
    showMinimized();
}

void LuBasicDialog::onButtonRestoreClicked()
{
    m_titleBar->restoreWindow(this);
}

void LuBasicDialog::onButtonMaxClicked()
{
    m_titleBar->maximiseWindow(this);
}

void LuBasicDialog::onButtonCloseClicked()
{
    // Running the modal loop again from here would nest a second loop inside
    // the running one and leave the dialog open; the close button means
    // "dismiss", so the dialog ends as rejected (and is deleted once closed).
    reject();
}
