#pragma once

#include "LuEvidenceExport.h"
#include "LuRedactRegionList.h"
#include "LuRedactionFrameMap.h"
#include "LuRedactionPanel.h"
#include "LuRedactionWork.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTemporaryDir>

#include <functional>

class LuRedactionEditor;
class QTimer;
class QWidget;

// Hiding bystanders on one channel's paused picture: the panel laid over
// that channel's pane, the frame shown kept in step with the trip's second,
// a grab of each frame for the panel to draw on, and the regions kept when
// the panel goes, for the video to send. The window starts it with what the
// marked range measures to (measure(), off its thread) and answers its
// requests to seek and its keys; it never reads a file on the window's thread.
class LuRedactionMode : public QObject
{
    Q_OBJECT

public:
    // The marked range as the video to send will be made of it.
    struct Setup {
        QString key; // the trip and range the regions belong to
        QString channel;
        int firstFrame = 0;
        int lastFrame = 0;
        LuRedactionFrameMap map;
        // Each channel's readable files placed on the video's timeline, and
        // its picture size.
        QHash<QString, QVector<LuEvidenceExport::FilmChannel>> films;
        QHash<QString, QSize> pictures;
        QString error; // empty when the range can be edited
    };
    struct Recording {
        QString leadPath;
        double tripStart = 0;
    };
    // Measures the range's files as the video to send will (run it off the
    // window's thread): where each lies on the timeline and its picture.
    static Setup measure(const QVector<LuEvidenceExport::Channel> &channels, const QVector<Recording> &recordings,
                         double from, double to, double rate);

    explicit LuRedactionMode(QObject *parent = nullptr);
    ~LuRedactionMode() override;

    // On the picture of the pane `grab` asks for (a path to write it to;
    // the answer comes through pictureWritten()).
    using Grab = std::function<void(const QString &path)>;
    // `area`: the panes the panel lies over (siblings, one parent), so that
    // the boxes are drawn on as large a picture as the window gives; it
    // follows them as the window is resized.
    void enter(const QList<QWidget *> &area, const Setup &setup, Grab grab);
    void leave();
    bool active() const { return !m_panel.isNull(); }
    LuRedactionPanel *panel() const { return m_panel; }
    LuRedactionEditor *editor() const { return m_editor; }
    const Setup &setup() const { return m_setup; }
    // The regions of the range edited last (also after leaving).
    LuRedactRegionList regions() const;
    // Those regions if they belong to the range keyed `key`, else none.
    LuRedactRegionList regionsFor(const QString &key) const;

    // The trip's second the panes show now.
    void showPosition(double tripSecond);
    // A pane's picture written (or not) where it was asked to be.
    void pictureWritten(const QString &path, bool written);
    // Following the region taken, and looking through the range for faces
    // and plates, off the window's thread.
    void follow();
    void suggest();
    LuRedactionWork *work() const { return m_work; }
    // The model files the suggestions use besides the packaged detectors:
    // a YuNet face model (kind 0) and a text detection model (kind 1).
    // Checked off the window's thread before it is kept; a file that is not
    // such a model is refused, said in the panel. Empty: none of that kind.
    void useModel(int kind, const QString &path);
    static QString model(int kind);

signals:
    void seekRequested(double tripSecond);
    void keyUnhandled(int combination);
    void left();
    void pictureShown();
    void modelChecked(int kind, bool kept);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void fitToArea();

private:
    void requestGrab();
    void seekToFrame(int frame);
    void workEnded(LuRedactionWork::Kind kind, bool ok, bool cancelled, const LuRedactRegionList &result,
                   const QString &error);

    Setup m_setup;
    Grab m_grab;
    QList<QPointer<QWidget>> m_area;
    QPointer<LuRedactionPanel> m_panel;
    LuRedactionEditor *m_editor;
    LuRedactionWork *m_work;
    LuRedactionWork::Kind m_workKind = LuRedactionWork::Follow;
    LuRedactRegionList m_kept;
    QString m_keptKey;
    QTemporaryDir m_grabs;
    QTimer *m_grabLater;
    QString m_pendingGrab;
    int m_grabCount = 0;
    int m_grabbedFrame = -1;
};
