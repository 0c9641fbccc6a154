#pragma once

#include <QWidget>

// The player's single top-level window.
class RovixMainWidget : public QWidget
{
    Q_OBJECT

public:
    explicit RovixMainWidget(QWidget *parent = nullptr);
};
