#pragma once

#include "LuRedactionCanvas.h"

#include <QWidget>

class LuRedactionEditor;
class LuRegionTimeline;
class QLabel;
class QProgressBar;
class QToolButton;

// Hiding bystanders, laid over a channel's pane while the picture is
// paused: the tools along the top, the picture with its boxes, the regions'
// bars along the marked range, and the progress of following or searching
// with its Cancel. It shows the editor and hands it what the user does;
// frames, pictures and the work off the window's thread are the window's.
class LuRedactionPanel : public QWidget
{
    Q_OBJECT

public:
    explicit LuRedactionPanel(LuRedactionEditor *editor, QWidget *parent = nullptr);

    LuRedactionCanvas *canvas() const { return m_canvas; }
    LuRegionTimeline *timeline() const { return m_timeline; }
    LuRedactionEditor *editor() const { return m_editor; }
    // The grab of the frame shown.
    void setPicture(const QImage &picture);
    // How the video will hide the boxes, shown while previewing.
    void setPreviewStyle(LuRedactionCanvas::Preview style);
    // Work under way off the window's thread: what, and how far.
    void setWork(const QString &what, int done, int total);
    void endWork(const QString &outcome);
    bool working() const;
    QString workText() const;
    QToolButton *button(const QString &name) const;

signals:
    void frameRequested(int frame);
    // A key the editor has no use for, as HWPlayWidget::keyCombination gives it.
    void keyUnhandled(int combination);
    void leaveRequested();
    void followRequested();
    void suggestRequested();
    void cancelWorkRequested();
    // A model file for the suggestions: 0 faces (YuNet), 1 text (plates);
    // `clear`: none of that kind any more.
    void modelRequested(int kind, bool clear);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void layOut();
    void connectTools();
    void connectEditor();
    QToolButton *addButton(const QString &name, bool checkable = false);
    void retranslate();
    void refresh();
    void takeKey(int key, Qt::KeyboardModifiers modifiers);

    LuRedactionEditor *m_editor;
    LuRedactionCanvas *m_canvas;
    LuRegionTimeline *m_timeline;
    QWidget *m_tools;
    QLabel *m_frameLabel;
    QProgressBar *m_progress;
    QLabel *m_workLabel;
    QToolButton *m_cancel;
    LuRedactionCanvas::Preview m_style = LuRedactionCanvas::Preview::Blur;
};
