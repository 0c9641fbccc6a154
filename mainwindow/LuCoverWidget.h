#pragma once

#include <QWidget>

// The black sheet laid over the display area while nothing plays, so that
// the panes' last pictures never linger after a stop.
class LuCoverWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LuCoverWidget(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
};
