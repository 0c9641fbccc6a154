/*
 * Keeps the program's preferences in one QSettings store in the user's native settings location,
 * named by organisation and application and reached through one instance created on first use.
 * Setters go through store(), which writes and syncs at once. mapType, snapDir, createRandIndex
 * and createTimeIndex write a computed default on their first call, while language and speedUnit
 * compute theirs afresh on every call without storing it. Map-valued keys (channel nudges, clock
 * corrections) are read whole, edited and written back whole, with zero entries left out.
 * settingsVersion and resetPreferences serve the start-up check that clears view preferences when
 * the version changes.
 */
#include "HWDefaultSettings.h"

#include <algorithm>

#include "AppConstants.h"
#include "HWFileManager.h"
#include "Translation.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTime>
#include <QtGlobal>

HWDefaultSettings *HWDefaultSettings::instance()
{
    // The function-local static is created once, on the first call, even if several threads make
    // that first call together.
    static HWDefaultSettings *const settings = new HWDefaultSettings;
    return settings;
}

// The QSettings object has this object as its parent, so it is deleted with it.
HWDefaultSettings::HWDefaultSettings()
    : m_settings(new QSettings(QSettings::NativeFormat, QSettings::UserScope,
                               QLatin1String(AppConstants::kOrganisationName),
                               QLatin1String(AppConstants::kApplicationName), this))
{
}

void HWDefaultSettings::store(const char *key, const QVariant &value)
{
    m_settings->setValue(QLatin1String(key), value);
    // sync() after every write means the value is written to permanent storage before the setter
    // returns, at the cost of one flush per call.
    m_settings->sync();
}

int HWDefaultSettings::language() const
{
    // Until the user chooses, the desktop's language when it is one of ours;
    // nothing is stored, so a later change of the desktop's language is
    // followed too.
    const QVariant stored = m_settings->value(QLatin1String(g_settingKey_language));
    // isValid tells an absent key from a stored value, so a stored 0 still counts as the user's
    // choice.
    if (stored.isValid())
        return stored.toInt();
    const int desktop = desktopLanguage();
    // A negative result from desktopLanguage falls back to language 1.
    return desktop >= 0 ? desktop : 1;
}

void HWDefaultSettings::setLanguage(int language)
{
    store(g_settingKey_language, language);
}

int HWDefaultSettings::mapType()
{
    const QLatin1String key(g_settingKey_mapType);
    // The first call stores a default derived from the language: 1 when language() is 2, otherwise
    // 0. From then on the stored value holds even if the language changes.
    if (!m_settings->contains(key))
        store(g_settingKey_mapType, language() == 2 ? 1 : 0);
    return m_settings->value(key).toInt();
}

void HWDefaultSettings::setMapType(int mapType)
{
    store(g_settingKey_mapType, mapType);
}

QStringList HWDefaultSettings::mapFiles() const
{
    return m_settings->value(QLatin1String(g_settingKey_mapFiles)).toStringList();
}

void HWDefaultSettings::setMapFiles(const QStringList &files)
{
    store(g_settingKey_mapFiles, files);
}

bool HWDefaultSettings::mapNetworkOff() const
{
    return m_settings->value(QLatin1String(g_settingKey_mapNetworkOff), false).toBool();
}

void HWDefaultSettings::setMapNetworkOff(bool off)
{
    store(g_settingKey_mapNetworkOff, off);
}

int HWDefaultSettings::mapTileCacheMB() const
{
    bool ok = false;
    const int mb = m_settings->value(QLatin1String(g_settingKey_mapTileCacheMB)).toInt(&ok);
    // Both a missing or non-numeric value and a negative one fall back. For example, a stored -5
    // yields kDefaultMapTileCacheMB, 256.
    return ok && mb >= 0 ? mb : kDefaultMapTileCacheMB;
}

void HWDefaultSettings::setMapTileCacheMB(int megabytes)
{
    // Negative input is stored as 0, so mapTileCacheMB never sees it.
    store(g_settingKey_mapTileCacheMB, std::max(0, megabytes));
}

QString HWDefaultSettings::mapTileUrl() const
{
    const QString url = m_settings->value(QLatin1String(g_settingKey_mapTileUrl)).toString();
    // An absent or empty value gives the OpenStreetMap template. No setter is declared, so another
    // URL can only come from the settings store itself.
    return url.isEmpty() ? QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png") : url;
}

int HWDefaultSettings::speedUnit()
{
    // Until the user chooses, the desktop's units; like the language, never
    // stored unasked.
    const QVariant stored = m_settings->value(QLatin1String(g_settingKey_speedUnit));
    if (stored.isValid())
        return stored.toInt();
    // Computed from the current system locale on every call, so it follows a later change of the
    // desktop's locale.
    return speedUnitForLocale(QLocale::system());
}

void HWDefaultSettings::setSpeedUnit(int unit)
{
    store(g_settingKey_speedUnit, unit);
}

QRect HWDefaultSettings::windowRect() const
{
    return m_settings->value(QLatin1String(g_settingKey_windowRect)).toRect();
}

bool HWDefaultSettings::windowMaximised() const
{
    return m_settings->value(QLatin1String(g_settingKey_windowMaximised), false).toBool();
}

void HWDefaultSettings::setWindowPlacement(const QRect &normal, bool maximised)
{
    // The rectangle is written without a sync; the store() of the maximised flag right after
    // flushes both together.
    m_settings->setValue(QLatin1String(g_settingKey_windowRect), normal);
    store(g_settingKey_windowMaximised, maximised);
}

QString HWDefaultSettings::snapDir()
{
    const QLatin1String key(g_settingKey_snapDir);
    // Earlier builds stored the cache's picture folder here as soon as it was
    // asked for, a folder no user would look in: that was never a choice.
    const QString cacheFolder = HWFileManager::instance()->cacheRoot() + QStringLiteral("/Pictures");
    // A missing key, or the old cache picture folder, is replaced. A stored path that differs from
    // that folder is kept as the user's choice.
    if (!m_settings->contains(key) || m_settings->value(key).toString() == cacheFolder) {
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        // With the system Pictures folder at "/home/u/Pictures", this stores
        // "/home/u/Pictures/Dravelo Player". When the system names no Pictures folder, the cache's
        // own Pictures folder is stored instead.
        store(g_settingKey_snapDir, pictures.isEmpty() ? HWFileManager::instance()->picturesDir()
                                                       : pictures + QLatin1Char('/') + QLatin1String(AppConstants::kApplicationName));
    }
    return m_settings->value(key).toString();
}

void HWDefaultSettings::setSnapDir(const QString &dir)
{
    store(g_settingKey_snapDir, dir);
}

QString HWDefaultSettings::archiveDir()
{
    const QString chosen = m_settings->value(QLatin1String(g_settingKey_archiveDir)).toString();
    if (!chosen.isEmpty())
        return chosen;
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // Nothing is stored here. With no Movies location the home folder is used, e.g.
    // "/home/u/Dravelo Archive".
    return (videos.isEmpty() ? QDir::homePath() : videos) + QStringLiteral("/Dravelo Archive");
}

void HWDefaultSettings::setArchiveDir(const QString &dir)
{
    store(g_settingKey_archiveDir, dir);
}

bool HWDefaultSettings::importCardsUnasked() const
{
    return m_settings->value(QLatin1String(g_settingKey_importCardsUnasked), false).toBool();
}

void HWDefaultSettings::setImportCardsUnasked(bool unasked)
{
    store(g_settingKey_importCardsUnasked, unasked);
}

int HWDefaultSettings::pruneKeepDays() const
{
    return qMax(0, m_settings->value(QLatin1String(g_settingKey_pruneKeepDays), 0).toInt());
}

qint64 HWDefaultSettings::pruneKeepBytes() const
{
    return qMax<qint64>(0, m_settings->value(QLatin1String(g_settingKey_pruneKeepBytes), 0).toLongLong());
}

void HWDefaultSettings::setPruneRule(int keepDays, qint64 keepBytes)
{
    m_settings->setValue(QLatin1String(g_settingKey_pruneKeepDays), qMax(0, keepDays));
    store(g_settingKey_pruneKeepBytes, qMax<qint64>(0, keepBytes));
}

QString HWDefaultSettings::libraryLocation() const
{
    // The location named for this run overrides the stored one until setLibraryLocation clears it.
    if (!m_libraryForThisRun.isEmpty())
        return m_libraryForThisRun;
    return m_settings->value(QLatin1String(g_settingKey_libraryLocation)).toString();
}

void HWDefaultSettings::setLibraryLocation(const QString &location)
{
    // A choice made in the settings ends the one named at the start.
    m_libraryForThisRun.clear();
    // Surrounding whitespace is trimmed before storing, and likewise for the per-run location.
    store(g_settingKey_libraryLocation, location.trimmed());
}

void HWDefaultSettings::setLibraryForThisRun(const QString &location)
{
    m_libraryForThisRun = location.trimmed();
}

QString HWDefaultSettings::videoDir() const
{
    return m_settings->value(QLatin1String(g_settingKey_videoDir), QString()).toString();
}

void HWDefaultSettings::setVideoDir(const QString &dir)
{
    store(g_settingKey_videoDir, dir);
}

QStringList HWDefaultSettings::recentFolders() const
{
    return m_settings->value(QLatin1String(g_settingKey_recentFolders), QStringList()).toStringList();
}

void HWDefaultSettings::addRecentFolder(const QString &folder)
{
    // One spelling per folder, whatever way it was named ("card/", "./card").
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList folders = recentFolders();
    // Removing before prepending keeps one entry per folder. mid(0, kRecentFolders) keeps the
    // eight newest, so naming a ninth distinct folder drops the oldest.
    folders.removeAll(clean);
    folders.prepend(clean);
    store(g_settingKey_recentFolders, QStringList(folders.mid(0, kRecentFolders)));
}

int HWDefaultSettings::paneArrangement() const
{
    bool ok = false;
    const int arrangement = m_settings->value(QLatin1String(g_settingKey_screenSplitType)).toInt(&ok);
    // A missing or non-numeric value yields -1, so a stored 0 remains a valid arrangement.
    return ok ? arrangement : -1;
}

void HWDefaultSettings::setPaneArrangement(int arrangement)
{
    store(g_settingKey_screenSplitType, arrangement);
}

int HWDefaultSettings::volume() const
{
    // Absent volume reads as 100; absent keepOriginalSize below reads as true.
    return m_settings->value(QLatin1String(g_settingKey_volume), 100).toInt();
}

void HWDefaultSettings::setVolume(int volume)
{
    store(g_settingKey_volume, volume);
}

bool HWDefaultSettings::keepOriginalSize() const
{
    return m_settings->value(QLatin1String(g_settingKey_keepOriginalSize), true).toBool();
}

void HWDefaultSettings::setKeepOriginalSize(bool keep)
{
    store(g_settingKey_keepOriginalSize, keep);
}

QStringList HWDefaultSettings::lastFileList() const
{
    return m_settings->value(QLatin1String(g_settingKey_last_filelist), QStringList()).toStringList();
}

void HWDefaultSettings::setLastFileList(const QStringList &files)
{
    store(g_settingKey_last_filelist, files);
}

void HWDefaultSettings::setLastFileListAside(const QStringList &files) const
{
    // Stores on one file share what they hold in the process: the window's
    // sees the list at once.
    QSettings aside(m_settings->fileName(), m_settings->format());
    aside.setValue(QLatin1String(g_settingKey_last_filelist), files);
    aside.sync();
}

QMap<int, int> HWDefaultSettings::channelNudges(const QString &recording) const
{
    const QVariantMap all = m_settings->value(QLatin1String(g_settingKey_channelNudges)).toMap();
    // The stored shape maps a recording key to a map from channel number (as text) to frames. For
    // example, {"rec": {"2": 3}} yields {2: 3} for "rec".
    const QVariantMap stored = all.value(recording).toMap();
    QMap<int, int> frames;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        bool channelOk = false;
        bool framesOk = false;
        const int channel = it.key().toInt(&channelOk);
        const int value = it.value().toInt(&framesOk);
        // Entries whose key or value does not parse as an integer, and entries of zero frames, are
        // skipped.
        if (channelOk && framesOk && value != 0)
            frames.insert(channel, value);
    }
    return frames;
}

void HWDefaultSettings::setChannelNudges(const QString &recording, const QMap<int, int> &frames)
{
    QVariantMap all = m_settings->value(QLatin1String(g_settingKey_channelNudges)).toMap();
    QVariantMap stored;
    for (auto it = frames.cbegin(); it != frames.cend(); ++it)
        if (it.value() != 0)
            stored.insert(QString::number(it.key()), it.value());
    if (stored.isEmpty())
        all.remove(recording);
    else
        all.insert(recording, stored);
    store(g_settingKey_channelNudges, all);
}

void HWDefaultSettings::keepChannelNudgesOf(const QStringList &recordings)
{
    QVariantMap all = m_settings->value(QLatin1String(g_settingKey_channelNudges)).toMap();
    bool dropped = false;
    // keys() returns a separate list, so removing entries from all inside the loop does not
    // disturb the iteration.
    for (const QString &key : all.keys()) {
        if (!recordings.contains(key)) {
            all.remove(key);
            dropped = true;
        }
    }
    // The store is written, and synced, only when some recording was actually dropped.
    if (dropped)
        store(g_settingKey_channelNudges, all);
}

qint64 HWDefaultSettings::clockCorrection(const QString &camera) const
{
    const QVariantMap all = m_settings->value(QLatin1String(g_settingKey_clockCorrections)).toMap();
    bool ok = false;
    const qint64 seconds = all.value(camera).toLongLong(&ok);
    // An absent or unparsable entry reads as 0, the same value setClockCorrection removes rather
    // than stores.
    return ok ? seconds : 0;
}

void HWDefaultSettings::setClockCorrection(const QString &camera, qint64 seconds)
{
    QVariantMap all = m_settings->value(QLatin1String(g_settingKey_clockCorrections)).toMap();
    if (seconds == 0)
        all.remove(camera);
    else
        all.insert(camera, seconds);
    store(g_settingKey_clockCorrections, all);
}

int HWDefaultSettings::lastCaptureIndex() const
{
    return m_settings->value(QLatin1String(g_settingKey_last_capture_index), 0).toInt();
}

void HWDefaultSettings::setLastCaptureIndex(int index)
{
    store(g_settingKey_last_capture_index, index);
}

int HWDefaultSettings::createRandIndex()
{
    const QLatin1String key(g_settingKey_create_rand_index);
    if (m_settings->contains(key))
        return m_settings->value(key).toInt();
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    qsrand(static_cast<uint>(QTime(0, 0).secsTo(QTime::currentTime())));
    const int value = qrand();
    QT_WARNING_POP
    store(g_settingKey_create_rand_index, value);
    return value;
}

qint64 HWDefaultSettings::createTimeIndex()
{
    const QLatin1String key(g_settingKey_create_time_index);
    if (m_settings->contains(key))
        return m_settings->value(key).toLongLong();
    // The epoch seconds of the first call are stored and returned on every later call.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    store(g_settingKey_create_time_index, now);
    return now;
}

QString HWDefaultSettings::settingsVersion() const
{
    return m_settings->value(QLatin1String(g_settingKey_settingsVersion)).toString();
}

void HWDefaultSettings::setSettingsVersion(const QString &version)
{
    store(g_settingKey_settingsVersion, version);
}

void HWDefaultSettings::resetPreferences()
{
    // Only these keys are removed: the identity indices, archive, library, recent folders, nudges,
    // clock corrections and settings version stay.
    static const char *const keys[] = {
        g_settingKey_screenSplitType, g_settingKey_snapDir,         g_settingKey_language,
        g_settingKey_mapType,         g_settingKey_speedUnit,       g_settingKey_videoSolution,
        g_settingKey_keepOriginalSize, g_settingKey_mainsizes_0,    g_settingKey_mainsizes_1,
        g_settingKey_rightsizes_0,    g_settingKey_rightsizes_1,    g_settingKey_last_filelist,
        g_settingKey_volume,          g_settingKey_videoDir,
    };
    // remove() does not sync. In checkFirstInstall the store() of setSettingsVersion that follows
    // flushes the removals.
    for (const char *key : keys)
        m_settings->remove(QLatin1String(key));
}
