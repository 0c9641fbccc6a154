#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QPushButton;

// The offer to import a card that came in: its sentence, Import and Not
// now, over the top of the pictures. Like the window's notes it floats in
// a window of its own (the video panes are native windows that would cover
// a child widget) and never takes the keys; it stays until answered, or
// until the card goes.
class LuCardOfferBar : public QFrame
{
    Q_OBJECT

public:
    // `anchor`: the widget whose top centre the offer is shown under.
    LuCardOfferBar(QWidget *anchor, const QString &text);

    QString text() const;
    // Shown, below `above` earlier offers.
    void showAt(int above);

signals:
    void importChosen();
    void dismissed();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QPointer<QWidget> m_anchor;
    QLabel *m_text;
    QPushButton *m_import;
    QPushButton *m_notNow;
};
