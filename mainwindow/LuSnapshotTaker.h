#pragma once

#include "LuCaptureNamer.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class HWPlayWidget;

// A snapshot of every channel playing: a picture per pane in the snapshot
// folder under the recording's name and a free number, and once every
// pane has answered, one note of where they went or which failed.
class LuSnapshotTaker : public QObject
{
    Q_OBJECT

public:
    struct Shot {
        HWPlayWidget *pane = nullptr;
        // The pane's file name without its suffix.
        QString name;
    };

    explicit LuSnapshotTaker(QObject *parent = nullptr);
    // The paths asked for, in the order of `shots`; none when the folder
    // cannot be made (said).
    QStringList take(const QVector<Shot> &shots);
    // A pane's answer (HWPlayWidget::captureFinishedSignal); answers for
    // pictures it did not ask for (a pane's preview, a grab of the frame
    // to draw on) are not its own.
    void finished(const QString &path, bool written, const QString &error);

signals:
    void said(const QString &text, bool problem);

private:
    LuCaptureNamer m_namer;
    // The pictures on their way: those still to come, the folder, and
    // those that failed.
    QStringList m_pending;
    QString m_folder;
    QStringList m_failures;
};
