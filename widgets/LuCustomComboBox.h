#pragma once

#include <QComboBox>

// A combo box for settings forms: the mouse wheel passing over it never
// changes a stored choice, and its list opens right below it.
class LuCustomComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit LuCustomComboBox(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;

public:
    void showPopup() override;
};
