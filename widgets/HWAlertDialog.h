#pragma once

#include <QDialog>
#include <QPoint>

#include <memory>

namespace Ui {
class HWAlertDialog;
}

// The program's own message box: small, frameless, dark and modal, with a
// one-line title, a wrapped message and its buttons. Dragged anywhere
// outside the buttons it moves.
class HWAlertDialog : public QDialog
{
    Q_OBJECT

public:
    enum Kind {
        Information = 0, // one button
    };

    explicit HWAlertDialog(QWidget *parent = nullptr);
    ~HWAlertDialog() override;

    // Shows a modal notice and waits until the user dismisses it. Returns
    // QMessageBox::Ok (1024) however the dialog was closed: there is
    // nothing to decline.
    static int information(QWidget *parent, const QString &title, const QString &message);

    void setTitle(const QString &title);
    void setMessage(const QString &message);

private slots:
    void on_pushBtn_ok_clicked();
    void on_pushBtn_cancel_clicked();

protected:
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The title is one line: too long for the width, it is cut with an
    // ellipsis (and shown whole as the tool tip) instead of widening the alert.
    void elideTitle();
    // Grows the dialog downwards until the wrapped message fits its width.
    void fitMessage();

    std::unique_ptr<Ui::HWAlertDialog> ui;
    QString m_title;
    int m_kind = Information;
    bool m_dragging = false;
    QPoint m_lastGlobalPos;
};
