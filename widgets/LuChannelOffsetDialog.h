#pragma once

#include <QDialog>
#include <QVector>

class QSpinBox;

// Nudges the side channels of the recording playing by whole frames, when
// their recorders' stamps put them a little off: each change applies at
// once; Reset puts every channel back on its stamp.
class LuChannelOffsetDialog : public QDialog
{
    Q_OBJECT

public:
    struct Channel {
        int channel = 0;
        QString fileName;
        int frames = 0;
    };

    explicit LuChannelOffsetDialog(const QVector<Channel> &channels, QWidget *parent = nullptr);

    int framesOf(int channel) const;
    // The small dialogs' own colours: the window's dark sheet would
    // otherwise leave dark text on a dark ground.
    static QString plainStyleSheet();
    // The largest nudge either way, in frames (ten seconds at 30 fps).
    static constexpr int kMaxFrames = 300;

signals:
    void framesChanged(int channel, int frames);

public slots:
    void reset();

private:
    QVector<Channel> m_channels;
    QVector<QSpinBox *> m_boxes;
};
