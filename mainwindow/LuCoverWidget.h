#pragma once

#include <QWidget>

class QLabel;

// The black sheet laid over the display area while nothing plays, so that
// the panes' last pictures never linger after a stop. While the list is
// empty (the first start) it says how recordings are added.
class LuCoverWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LuCoverWidget(QWidget *parent = nullptr);

    void setHintShown(bool shown);
    QString hintText() const;
    bool hintShown() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();

    QLabel *m_hint = nullptr;
};
