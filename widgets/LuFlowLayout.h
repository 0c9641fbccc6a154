#pragma once

#include <QLayout>
#include <QList>

// Lays its items out in rows as wide as it is given, starting a new row
// where the next item would not fit whole, so that a narrow pane or a
// language with longer words never cuts a button's text: the rows grow
// instead (height for width).
class LuFlowLayout : public QLayout
{
public:
    explicit LuFlowLayout(QWidget *parent = nullptr, int spacing = 3);
    ~LuFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
};
