#pragma once

#include <QSlider>
#include <QString>

// The playback position bar: besides dragging the handle, a click anywhere
// on the bar jumps there at once and reports where, as a fraction of the
// bar's width.
class LuProgressSlider : public QSlider
{
    Q_OBJECT

public:
    explicit LuProgressSlider(QWidget *parent = nullptr);

    // The look the position bar shares with the volume bar.
    static QString styleSheetText();

signals:
    void posChangedSignal(double pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
