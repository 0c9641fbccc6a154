#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

// A short note over the bottom of the pictures: where a snapshot went, why
// a file was left out, that the player cannot start. It floats in a window
// of its own, because the video panes are native windows that would cover
// any child widget; it never takes the keys, and goes by itself (a problem
// stays longer than a note) or on a click.
class LuNoticeBar : public QLabel
{
    Q_OBJECT

public:
    enum Kind {
        Note,
        Problem,
        // How far a long job is: stays until the next note, or until the
        // job ends; kept out of the history.
        Progress,
    };

    // `anchor`: the widget whose bottom centre the note is shown over.
    explicit LuNoticeBar(QWidget *anchor);

    void showNotice(const QString &text, Kind kind);
    // The job is done: its progress goes, a note shown since stays.
    void endProgress();
    Kind kind() const { return m_kind; }
    // The notes shown since the start, newest last (tests read them).
    const QStringList &history() const { return m_history; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void place();

    QPointer<QWidget> m_anchor;
    QTimer m_hide;
    Kind m_kind = Note;
    QStringList m_history;
};
