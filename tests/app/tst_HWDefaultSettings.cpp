#include "HWDefaultSettings.h"
#include "Translation.h"
#include "HWFileManager.h"

#include <QtTest>

namespace {
QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/ZEPU/Dravelo Player.conf");
}

// What another process would read from the store right now: proves that a
// value was flushed, not only held in memory.
QVariant onDisk(const char *key)
{
    QSettings file(settingsFile(), QSettings::IniFormat);
    return file.value(QLatin1String(key));
}

void wipeStore()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ZEPU"),
                    QStringLiteral("Dravelo Player"));
    store.clear();
    store.sync();
}
}

class tst_HWDefaultSettings : public QObject
{
    Q_OBJECT

private slots:
    void init() { wipeStore(); }

    void freshStoreDefaults()
    {
        HWDefaultSettings *s = HWDefaultSettings::instance();
        // The test's desktop (C locale): none of the five languages, metric.
        QCOMPARE(s->language(), 1);
        QVERIFY(!onDisk(g_settingKey_language).isValid());
        QCOMPARE(s->speedUnit(), 0);
        QVERIFY(!onDisk(g_settingKey_speedUnit).isValid());
        QCOMPARE(s->videoDir(), QString());
        QCOMPARE(s->volume(), 100);
        QCOMPARE(s->keepOriginalSize(), true);
        QCOMPARE(s->lastFileList(), QStringList());
        QCOMPARE(s->lastCaptureIndex(), 0);
        QCOMPARE(s->gsensorAbsent(), 1);
        // Plain getters leave the store untouched.
        for (const char *key : {g_settingKey_videoDir, g_settingKey_volume, g_settingKey_keepOriginalSize,
                                g_settingKey_last_filelist, g_settingKey_last_capture_index})
            QVERIFY2(!onDisk(key).isValid(), key);
    }

    // The map follows the language; the speed unit follows the desktop's
    // locale, not the language, and is not stored until chosen.
    void languageDependentDefaults_data()
    {
        QTest::addColumn<QVariant>("language");
        QTest::addColumn<int>("mapType");
        QTest::newRow("never chosen (English)") << QVariant() << 0;
        QTest::newRow("Simplified Chinese") << QVariant(2) << 1;
        QTest::newRow("English") << QVariant(1) << 0;
        QTest::newRow("Japanese") << QVariant(0) << 0;
    }

    void languageDependentDefaults()
    {
        QFETCH(QVariant, language);
        QFETCH(int, mapType);
        HWDefaultSettings *s = HWDefaultSettings::instance();
        if (language.isValid())
            s->setLanguage(language.toInt());
        QCOMPARE(s->mapType(), mapType);
        QCOMPARE(onDisk(g_settingKey_mapType).toInt(), mapType);
        QCOMPARE(s->speedUnit(), speedUnitForLocale(QLocale::system()));
        QVERIFY(!onDisk(g_settingKey_speedUnit).isValid());
    }

    void storedValuesWinOverLanguageDefaults()
    {
        HWDefaultSettings *s = HWDefaultSettings::instance();
        QCOMPARE(s->mapType(), 0);
        s->setSpeedUnit(1);
        s->setLanguage(2);
        QCOMPARE(s->mapType(), 0);
        QCOMPARE(s->speedUnit(), 1);
        s->setSpeedUnit(0);
        QCOMPARE(s->speedUnit(), 0);
        QCOMPARE(onDisk(g_settingKey_speedUnit).toInt(), 0);
    }

    // The desktop's picture folder, where users look for pictures; the
    // cache's folder that earlier builds stored unasked is no choice and
    // moves there too; a folder the user chose stays.
    void snapDirDefaultsToThePicturesFolder()
    {
        HWDefaultSettings *s = HWDefaultSettings::instance();
        const QString expected = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
            + QStringLiteral("/Dravelo Player");
        QCOMPARE(s->snapDir(), expected);
        QCOMPARE(onDisk(g_settingKey_snapDir).toString(), expected);
        s->setSnapDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                      + QStringLiteral("/dravelo-player/Pictures"));
        QCOMPARE(s->snapDir(), expected);
        s->setSnapDir(QStringLiteral("/somewhere/else"));
        QCOMPARE(s->snapDir(), QStringLiteral("/somewhere/else"));
    }

    void settersFlushAtOnce()
    {
        HWDefaultSettings *s = HWDefaultSettings::instance();
        s->setLanguage(4);
        s->setMapType(2);
        s->setSpeedUnit(0);
        s->setVideoDir(QStringLiteral("/media/card"));
        s->setVolume(35);
        s->setKeepOriginalSize(false);
        s->setLastFileList({QStringLiteral("/media/card/a.MP4"), QStringLiteral("/media/card/b, c.MP4")});
        s->setLastCaptureIndex(12);
        QCOMPARE(onDisk(g_settingKey_language).toInt(), 4);
        QCOMPARE(onDisk(g_settingKey_mapType).toInt(), 2);
        QCOMPARE(onDisk(g_settingKey_speedUnit).toInt(), 0);
        QCOMPARE(onDisk(g_settingKey_videoDir).toString(), QStringLiteral("/media/card"));
        QCOMPARE(onDisk(g_settingKey_volume).toInt(), 35);
        QCOMPARE(onDisk(g_settingKey_keepOriginalSize).toBool(), false);
        QCOMPARE(onDisk(g_settingKey_last_filelist).toStringList(),
                 QStringList({QStringLiteral("/media/card/a.MP4"), QStringLiteral("/media/card/b, c.MP4")}));
        QCOMPARE(onDisk(g_settingKey_last_capture_index).toInt(), 12);
        QCOMPARE(s->lastFileList().size(), 2);
        QCOMPARE(s->keepOriginalSize(), false);
    }

    // The latest first, each folder once whatever its spelling, at most
    // eight; stored at once and gone with the other preferences.
    void recentFoldersAndArrangement()
    {
        HWDefaultSettings *s = HWDefaultSettings::instance();
        QCOMPARE(s->recentFolders(), QStringList());
        QCOMPARE(s->paneArrangement(), -1);
        for (int i = 0; i < 10; ++i)
            s->addRecentFolder(QStringLiteral("/media/card%1").arg(i));
        s->addRecentFolder(QStringLiteral("/media/card5/"));
        s->addRecentFolder(QStringLiteral("/media/card/../card7"));
        const QStringList expected{"/media/card7", "/media/card5", "/media/card9", "/media/card8",
                                   "/media/card6", "/media/card4", "/media/card3", "/media/card2"};
        QCOMPARE(s->recentFolders(), expected);
        QCOMPARE(onDisk(g_settingKey_recentFolders).toStringList(), expected);
        s->setPaneArrangement(3);
        QCOMPARE(s->paneArrangement(), 3);
        s->setPaneArrangement(0);
        QCOMPARE(onDisk(g_settingKey_screenSplitType).toInt(), 0);
        s->resetPreferences();
        // The cards a user took from are no preference of the view.
        QCOMPARE(s->recentFolders(), expected);
        QCOMPARE(s->paneArrangement(), -1);
    }

    void wrongTypeReadsAsZero()
    {
        {
            QSettings file(settingsFile(), QSettings::IniFormat);
            file.setValue(QLatin1String(g_settingKey_volume), QStringLiteral("loud"));
        }
        QCOMPARE(HWDefaultSettings::instance()->volume(), 0);
    }

    void identitySurvivesReset()
    {
        HWDefaultSettings *s = HWDefaultSettings::instance();
        const int rand = s->createRandIndex();
        QCOMPARE(s->createRandIndex(), rand);
        QCOMPARE(onDisk(g_settingKey_create_rand_index).toInt(), rand);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const qint64 time = s->createTimeIndex();
        QVERIFY(qAbs(time - now) <= 2);
        QCOMPARE(s->createTimeIndex(), time);

        s->setLanguage(0);
        s->setVolume(10);
        s->setLastCaptureIndex(5);
        s->mapType();
        s->speedUnit();
        s->snapDir();
        s->setVideoDir(QStringLiteral("/v"));
        s->setKeepOriginalSize(false);
        s->setLastFileList({QStringLiteral("/v/a.mp4")});
        s->resetPreferences();

        QCOMPARE(s->language(), 1);
        QCOMPARE(s->volume(), 100);
        QCOMPARE(s->videoDir(), QString());
        QCOMPARE(s->keepOriginalSize(), true);
        QCOMPARE(s->lastFileList(), QStringList());
        QCOMPARE(s->createRandIndex(), rand);
        QCOMPARE(s->createTimeIndex(), time);
        QCOMPARE(s->lastCaptureIndex(), 5);
    }

    void foldersAreCreatedUnderTheCacheRoot()
    {
        HWFileManager *f = HWFileManager::instance();
        const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
            + QStringLiteral("/dravelo-player");
        QCOMPARE(f->cacheRoot(), root);
        QCOMPARE(f->gpsDir(), root + QStringLiteral("/GPS"));
        QCOMPARE(f->previewsDir(), root + QStringLiteral("/Previews"));
        QCOMPARE(f->picturesDir(), root + QStringLiteral("/Pictures"));
        for (const QString &dir : {f->gpsDir(), f->previewsDir(), f->picturesDir()})
            QVERIFY(QFileInfo(dir).isDir());
        QDir(root).removeRecursively();
        QVERIFY(QFileInfo(f->gpsDir()).isDir());
    }

    // Channel nudges live per recording, only while it is in the list.
    void channelNudgesPerRecording()
    {
        HWDefaultSettings *s = HWDefaultSettings::instance();
        const QString one = QStringLiteral("/cards/2024_0131_101500_001A.MP4");
        const QString two = QStringLiteral("/cards/2024_0131_101600_002A.MP4");
        QVERIFY(s->channelNudges(one).isEmpty());
        s->setChannelNudges(one, {{2, 3}, {3, -2}, {1, 0}});
        s->setChannelNudges(two, {{2, 7}});
        const QMap<int, int> expected{{2, 3}, {3, -2}};
        QCOMPARE(s->channelNudges(one), expected);
        QCOMPARE(s->channelNudges(two).value(2), 7);
        // Reset to nothing removes the recording's entry.
        s->setChannelNudges(two, {{2, 0}});
        QVERIFY(s->channelNudges(two).isEmpty());
        s->setChannelNudges(two, {{2, 7}});
        // A recording that left the list takes its nudges with it.
        s->keepChannelNudgesOf({one});
        QCOMPARE(s->channelNudges(one), expected);
        QVERIFY(s->channelNudges(two).isEmpty());
        s->keepChannelNudgesOf({});
        QVERIFY(s->channelNudges(one).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_HWDefaultSettings)
#include "tst_HWDefaultSettings.moc"
