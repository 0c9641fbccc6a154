/*
 * take() asks each pane for a picture under a free numbered name in the snapshot folder and keeps
 * the paths as pending; the panes answer later through finished(), which crosses each path off and
 * notes failures, and emits one note once nothing is pending. Each take() clears the pending paths
 * and failures, so answers still due from an earlier round are ignored.
 */
#include "LuSnapshotTaker.h"

#include "HWDefaultSettings.h"
#include "HWPlayWidget.h"
#include "LuLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtDebug>

namespace {
// Uses the window's translation context, so these texts are translated with the window's.
QString trText(const char *text)
{
    return QCoreApplication::translate("RovixMainWidget", text);
}
}

LuSnapshotTaker::LuSnapshotTaker(QObject *parent)
    : QObject(parent)
{
}

QStringList LuSnapshotTaker::take(const QVector<Shot> &shots)
{
    // Nothing to take: no folder is made and no note is given.
    if (shots.isEmpty())
        return {};
    HWDefaultSettings *settings = HWDefaultSettings::instance();
    const QString folder = settings->snapDir();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcPlayback) << "LuSnapshotTaker::take" << "cannot create" << folder;
        emit said(trText("拍照失败：无法创建文件夹 %1").arg(QDir::toNativeSeparators(folder)), true);
        return {};
    }
    // Numbering starts from what firstNumber makes of the index kept in the settings and the
    // folder's contents.
    int number = LuCaptureNamer::firstNumber(settings->lastCaptureIndex(), folder);
    m_folder = folder;
    m_failures.clear();
    m_pending.clear();
    QStringList paths;
    for (const Shot &shot : shots) {
        const QString path = m_namer.takeFreePath(folder, shot.name, number);
        // Kept after each shot, so the next round goes on from here even if this one is cut short.
        settings->setLastCaptureIndex(number);
        qCDebug(lcPlayback) << "LuSnapshotTaker::take" << path;
        // Added before captureImage, so an answer given during that call already finds its path
        // pending.
        m_pending << path;
        shot.pane->captureImage(path);
        paths << path;
        ++number;
    }
    return paths;
}

void LuSnapshotTaker::finished(const QString &path, bool written, const QString &error)
{
    // Paths not asked for here (previews, grabs, an earlier round) are not counted.
    if (!m_pending.removeOne(path))
        return;
    if (!written) {
        qCWarning(lcPlayback) << "LuSnapshotTaker::finished" << path << error;
        // Only the file name goes into the note; the folder is named once.
        m_failures << QFileInfo(path).fileName();
    }
    if (!m_pending.isEmpty())
        return;
    const QString folder = QDir::toNativeSeparators(m_folder);
    if (m_failures.isEmpty())
        emit said(trText("已拍照，保存在 %1").arg(folder), false);
    else
        emit said(trText("拍照失败：无法写入 %1（%2）").arg(folder, m_failures.join(QStringLiteral(", "))), true);
    m_failures.clear();
}
