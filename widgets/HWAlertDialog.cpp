/*
 * Builds a frameless modal alert from its generated form, keeps the title to one line by eliding
 * it to the label's width, and grows the dialog downward so the wrapped message fits.
 * information() sets up a one-button instance, runs it modally and lets it delete itself on close.
 * A press on the dialog itself starts a drag that mouse moves follow until release.
 */
#include "HWAlertDialog.h"

#include "ui_HWAlertDialog.h"

#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>

HWAlertDialog::HWAlertDialog(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::HWAlertDialog>())
{
    ui->setupUi(this);
}

HWAlertDialog::~HWAlertDialog() = default;

int HWAlertDialog::information(QWidget *parent, const QString &title, const QString &message)
{
    auto *dialog = new HWAlertDialog(parent);
    dialog->m_kind = Information;
    // An information alert has one answer, so the cancel button is hidden.
    dialog->ui->pushBtn_cancel->hide();
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTitle(title);
    dialog->setMessage(message);
    // The dialog deletes itself when the modal run ends.
    dialog->exec();
    // exec()'s result is not used: Ok comes back whichever button or key ended the run.
    return QMessageBox::Ok;
}

void HWAlertDialog::setTitle(const QString &title)
{
    m_title = title;
    elideTitle();
}

void HWAlertDialog::elideTitle()
{
    QLabel *label = ui->label_title;
    label->ensurePolished(); // the style sheet's font is the one drawn
    // The layout is activated first, so contentsRect() is measured after the layout has placed the
    // label.
    layout()->activate();
    const QString shown = label->fontMetrics().elidedText(m_title, Qt::ElideRight, label->contentsRect().width());
    label->setText(shown);
    label->setToolTip(shown == m_title ? QString() : m_title);
}

void HWAlertDialog::setMessage(const QString &message)
{
    ui->label_msg->setText(message);
    fitMessage();
}

void HWAlertDialog::fitMessage()
{
    layout()->activate();
    // This is the height the layout needs at the current width, counting the message's word wrap;
    // the dialog only grows, never shrinks.
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height())
        resize(width(), needed);
}

void HWAlertDialog::on_pushBtn_ok_clicked()
{
    accept();
}

void HWAlertDialog::on_pushBtn_cancel_clicked()
{
    reject();
}

void HWAlertDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}

void HWAlertDialog::mousePressEvent(QMouseEvent *event)
{
    m_dragging = true;
    m_lastGlobalPos = event->globalPos();
    QDialog::mousePressEvent(event);
}

void HWAlertDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        // Moves by the cursor's travel since the last event: pressing at (100,100) and moving to
        // (130,110) shifts the dialog by (30,10).
        move(pos() + (event->globalPos() - m_lastGlobalPos));
        m_lastGlobalPos = event->globalPos();
    }
    QDialog::mouseMoveEvent(event);
}

void HWAlertDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The width changed, so the title's cut point may too; an empty title has nothing to cut.
    if (!m_title.isEmpty())
        elideTitle();
}

void HWAlertDialog::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
