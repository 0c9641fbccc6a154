#pragma once

#include <QLabel>
#include <QStringList>

// The list of every key of the window, over the pictures, in the user's
// language; any key or click puts it away.
class LuShortcutOverlay : public QLabel
{
    Q_OBJECT
public:
    explicit LuShortcutOverlay(QWidget *window);

    // Shows the list centred on the window, in the language loaded now.
    void popUp();

    // The rows as shown: "keys\twhat they do".
    static QStringList rows();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
