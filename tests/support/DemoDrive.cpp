/*
 * Records a drive by running the dravelo-demo-trip tool into a temporary folder, checks its
 * output, and opens a PlayerWindow on the recordings. make() fills the file list that the member
 * open() passes on, so it must succeed first; the static open() works on any list of files.
 */
#include "DemoDrive.h"

#include "HWDefaultSettings.h"
#include "LuFileInfoModel.h"
#include "LuPlayerApp.h"
#include "LuTripIndex.h"

#include <QDir>
#include <QProcess>
#include <QTest>

DemoDrive::DemoDrive(int recordings, int seconds)
    : m_recordings(recordings)
    , m_seconds(seconds)
{
}

bool DemoDrive::make()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder: %1").arg(m_dir.errorString());
        return false;
    }
    QProcess maker;
    maker.start(QStringLiteral(DRAVELO_BINARY_DIR "/dravelo-demo-trip"),
                {m_dir.path(), QString::number(m_recordings), QString::number(m_seconds)});
    // Fails on a timeout after three minutes, a crash or any nonzero exit code.
    if (!maker.waitForFinished(180000) || maker.exitStatus() != QProcess::NormalExit || maker.exitCode() != 0) {
        m_error = QStringLiteral("dravelo-demo-trip failed: %1 %2")
                      .arg(maker.errorString(), QString::fromLocal8Bit(maker.readAllStandardError()));
        return false;
    }
    m_files = QDir(m_dir.path()).entryList({QStringLiteral("*.MP4")}, QDir::Files, QDir::Name);
    // One file per channel for each recording, so 4 recordings must give 12 files.
    if (m_files.size() != m_recordings * 3) {
        m_error = QStringLiteral("%1 recordings made, %2 expected").arg(m_files.size()).arg(m_recordings * 3);
        return false;
    }
    // entryList gives bare names; they become full paths only after the count check.
    for (QString &name : m_files)
        name = m_dir.filePath(name);
    return true;
}

bool DemoDrive::open(PlayerWindow &window, const std::function<LuPlayerApp *()> &app) const
{
    return open(window, m_files, app);
}

bool DemoDrive::open(PlayerWindow &window, const QStringList &files, const std::function<LuPlayerApp *()> &app)
{
    // Reset before the app is created, so it starts as on a first start.
    HWDefaultSettings::instance()->resetPreferences();
    HWDefaultSettings::instance()->setLastFileList({});
    window.reset(app ? app() : new LuPlayerApp);
    window->move(0, 0);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return false;
    window->openFiles(files);
    return true;
}

int DemoDrive::leadRecording(const PlayerWindow &window) const
{
    const LuFileInfoModel *lead = window->leadFile();
    // -1 when no lead file is open.
    return lead ? window->trips().placeOf(lead->filePath()).recording : -1;
}
