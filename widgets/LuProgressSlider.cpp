#include "LuProgressSlider.h"

#include "LuLog.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

LuProgressSlider::LuProgressSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setFocusPolicy(Qt::NoFocus);
    setRange(0, 100);
    setValue(0);
}

QString LuProgressSlider::styleSheetText()
{
    return QStringLiteral(
        "QSlider {\n"
        "border-color: #bcbcbc;\n"
        "}\n"
        "QSlider::groove:horizontal {\n"
        "border: 1px solid #999999;\n"
        "height: 2px;\n"
        "left: 5px;\n"
        "right: 5px;\n"
        "}\n"
        "QSlider::handle:horizontal {\n"
        "border-image: url(:/images/images/schedule_round.png);\n"
        "width: 13px;\n"
        "margin: -5px -5px -5px -5px;\n"
        "}\n"
        "QSlider::sub-page:horizontal {\n"
        "background: #2FB3FF;\n"
        "}\n"
        "QSlider::add-page:horizontal {\n"
        "background: #444444;\n"
        "}\n");
}

void LuProgressSlider::mousePressEvent(QMouseEvent *event)
{
    // A press on the handle still starts an ordinary drag.
    QSlider::mousePressEvent(event);
    // A press handed straight to this handler skips the application's own
    // check for a disabled bar (which means nothing plays), and a bar not yet
    // laid out has no width to take a fraction of.
    if (!isEnabled() || width() <= 0)
        return;
    const double fraction = qBound(0.0, event->localPos().x() / width(), 1.0);
    const double span = double(maximum()) - double(minimum());
    setValue(static_cast<int>(std::trunc(minimum() + span * fraction)));
    qCDebug(lcUi) << "LuProgressSlider::mousePressEvent clicked pos" << fraction;
    emit posChangedSignal(fraction);
}

void LuProgressSlider::setMarks(double in, double out)
{
    if (in == m_in && out == m_out)
        return;
    m_in = in;
    m_out = out;
    update();
}

int LuProgressSlider::xOf(double value) const
{
    const double span = double(maximum()) - double(minimum());
    if (span <= 0.0)
        return 0;
    return int(std::lround(qBound(0.0, (value - minimum()) / span, 1.0) * width()));
}

void LuProgressSlider::paintEvent(QPaintEvent *event)
{
    QSlider::paintEvent(event);
    if (m_in < 0.0 && m_out < 0.0)
        return;
    QPainter painter(this);
    const QColor mark(255, 170, 40);
    const int middle = height() / 2;
    if (m_in >= 0.0 && m_out > m_in) {
        QColor band = mark;
        band.setAlpha(110);
        painter.fillRect(QRect(QPoint(xOf(m_in), middle - 3), QPoint(xOf(m_out), middle + 3)), band);
    }
    // A bracket at each mark: [ at the in mark, ] at the out mark.
    painter.setPen(QPen(mark, 2));
    const auto bracket = [&](double value, int towards) {
        const int x = xOf(value);
        painter.drawLine(x, middle - 7, x, middle + 7);
        painter.drawLine(x, middle - 7, x + 4 * towards, middle - 7);
        painter.drawLine(x, middle + 7, x + 4 * towards, middle + 7);
    };
    if (m_in >= 0.0)
        bracket(m_in, 1);
    if (m_out >= 0.0)
        bracket(m_out, -1);
}
