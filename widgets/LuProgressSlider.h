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

    // The in and out marks of an export, in the bar's units; negative for
    // none. Drawn over the bar, the range between them shaded.
    void setMarks(double in, double out);
    double inMark() const { return m_in; }
    double outMark() const { return m_out; }
    // Where a value lies on the bar, as a click there would give it.
    int xOf(double value) const;

signals:
    void posChangedSignal(double pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    double m_in = -1.0;
    double m_out = -1.0;
};
