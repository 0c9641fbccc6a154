#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// The 35-pixel strip that replaces the system frame: icon, title and the
// menu, minimise, restore, maximise and close buttons. It reports the buttons
// as signals and leaves the window operations to the frameless bases; it also
// moves its window when dragged and toggles maximisation on a double click.
class LuTitleBar : public QWidget
{
    Q_OBJECT

public:
    // Which buttons the bar shows.
    enum ButtonType {
        MinButtonsOnly = 0, // menu, minimise, close
        MinMaxButtons = 1,  // menu, minimise, maximise/restore, close
        CloseButtonOnly = 2,
    };

    explicit LuTitleBar(QWidget *parent);

    void setButtonType(int type);
    int buttonType() const { return m_buttonType; }

    void setTitleContent(const QString &text, int pointSize);
    QString titleContent() const { return m_titleText; }

    // The rectangle the window returns to when it leaves the maximised state.
    void setRestoreInfo(int x, int y, int width, int height);
    void getRestoreInfo(QPoint &point, QSize &size) const;

    // How much narrower than its parent the bar keeps itself.
    void setWidthReduction(int reduction);

    // The window operations both frameless bases share.
    void maximiseWindow(QWidget *window);
    void restoreWindow(QWidget *window);
    // The maximised state is only recorded in which of the two buttons shows.
    bool windowIsMaximised() const;
    // Connects the bar's window signals to the slots of the same names
    // (without "signal") that every frameless base has.
    void connectWindow(QObject *window);

signals:
    void signalButtonMinClicked();
    void signalButtonRestoreClicked();
    void signalButtonMaxClicked();
    void signalButtonCloseClicked();
    void signalShowAppSetting();

public slots:
    void pnButtonMenuClicked();
    void onButtonMinClicked();
    void onButtonRestoreClicked();
    void onButtonMaxClicked();
    void onButtonCloseClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void buildLayout();
    void applyStyle();
    QPushButton *m_buttonMenu;
    QLabel *m_titleIcon;
    QLabel *m_titleContent;
    QPushButton *m_buttonMin;
    QPushButton *m_buttonRestore;
    QPushButton *m_buttonMax;
    QPushButton *m_buttonClose;

    int m_colorR = 17;
    int m_colorG = 17;
    int m_colorB = 17;

    int m_restoreX = 0;
    int m_restoreY = 0;
    int m_restoreWidth = 0;
    int m_restoreHeight = 0;

    bool m_dragging = false;
    QPoint m_lastGlobalPos;

    QString m_titleText;
    int m_buttonType = MinMaxButtons;
    int m_widthReduction = 0;
};
