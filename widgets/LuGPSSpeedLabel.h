#pragma once

#include <QLabel>
#include <QString>

// The speedometer's needle: a transparent label over the dial that turns the
// pointer image one degree per unit of speed. It knows nothing of units;
// the dashboard hands it the number to show.
class LuGPSSpeedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LuGPSSpeedLabel(QWidget *parent = nullptr);

    void setSpeed(float speed);
    float speed() const { return m_speed; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    float m_speed = 0;
};

// Draws `image` over the whole of `label`, turned by `degrees` (clockwise on
// screen) about the label's centre. The label's own text is never drawn.
// The compass turns its needle the same way.
void paintTurnedPointer(QLabel *label, const QString &image, qreal degrees);
