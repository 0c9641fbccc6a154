#pragma once

#include <QLabel>

// The compass needle inside its ring (the ring is the label's own style
// image). A heading turns the needle counter-clockwise by that many degrees.
class LuCampassLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LuCampassLabel(QWidget *parent = nullptr);

    void setHeading(double heading);
    double heading() const { return m_heading; }
    // The four cardinal points written on the ring, in the user's language
    // (a picture cannot be translated); off, only the needle is drawn.
    void setPointsShown(bool shown);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_heading = 0;
    bool m_pointsShown = false;
};
