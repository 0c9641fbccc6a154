/*
 * Starts the player executable named by PLAYER_HARNESS as a child process in a throwaway directory
 * tree, then checks what it leaves behind: exit status, standard output, the INI settings file,
 * the cache marker and the debug log. Installation owns the temporary root. start() points the
 * child's XDG config and cache directories and its working directory into that root. Every test
 * therefore begins from an empty installation, and files written by one start are seen by the next
 * start of the same Installation. Settings are written through settings() before a start and read
 * back after it. records() splits the log into its texts only when every record ends in CR LF LF.
 */
#include <QtTest>

#include <memory>

namespace {
// One start of the player in its own working directory, with the settings
// and cache of one simulated installation.
struct Run {
    // Stays -1 when the child did not finish within start()'s wait, so a hung player fails every
    // comparison with exit code 0.
    int exitCode = -1;
    // Defaults to CrashExit so that a run that was killed is never taken for a normal exit.
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    // Everything the child wrote to standard output; tests search it for whole lines such as
    // "translated: Cancel\n" or "speed unit: km/h\n".
    QByteArray stdoutText;
};

// Owns one QTemporaryDir as the root of a simulated installation; every path below is derived from
// it, and the whole tree the player wrote is removed when the Installation goes out of scope.
class Installation
{
public:
    Installation()
    {
        // work is the child's working directory; config/ZEPU holds the settings file, so
        // settings() can write it before the player has ever run, while the cache folder only
        // appears once the player writes the marker.
        QDir(m_root.path()).mkpath(QStringLiteral("work"));
        QDir(m_root.path()).mkpath(QStringLiteral("config/ZEPU"));
    }
    QString work() const { return m_root.filePath(QStringLiteral("work")); }
    // The debug log sits in the working directory; as noLogFileUnlessOneExists checks, starts do
    // not create it, so tests create it empty to get records.
    QString logFile() const { return work() + QStringLiteral("/debuglog.txt"); }
    // The first-install marker: after a first start it holds a 19-character time stamp, and later
    // starts leave its bytes unchanged.
    QString marker() const { return m_root.filePath(QStringLiteral("cache/dravelo-player/myapp.conf")); }
    // The INI file the tests expect the player to use once XDG_CONFIG_HOME points into the root in
    // start().
    QString settingsFile() const { return m_root.filePath(QStringLiteral("config/ZEPU/Dravelo Player.conf")); }

    // `desktopLanguage`: the desktop's LANG ("ja_JP.UTF-8"), else the test's own.
    Run start(const QByteArray &mode = QByteArray(), const QString &desktopLanguage = QString()) const
    {
        QProcess p;
        // Starts from the test process's own environment, so only the variables inserted below
        // differ from it.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // An empty desktopLanguage leaves LANG as the test process has it.
        if (!desktopLanguage.isEmpty())
            env.insert(QStringLiteral("LANG"), desktopLanguage);
        // Moves the child's config and cache lookups into the temporary root, where settingsFile()
        // and marker() look for the player's files.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_root.filePath(QStringLiteral("cache")));
        // The offscreen platform lets the window open without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Chooses what the harness does: empty for a plain start, or "threads" or "fatal" in the
        // tests below; an empty mode still sets the variable, to an empty value.
        env.insert(QStringLiteral("DRAVELO_HARNESS"), QString::fromLatin1(mode));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(work());
        p.start(QStringLiteral(PLAYER_HARNESS), QStringList());
        Run run;
        // Waits up to 60 000 ms; on time-out the child is killed and reaped, and the untouched Run
        // is returned, whose -1 and CrashExit make the caller's checks fail.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return run;
        }
        run.exitCode = p.exitCode();
        run.exitStatus = p.exitStatus();
        // Read only after the child has ended, so the buffer holds the whole output.
        run.stdoutText = p.readAllStandardOutput();
        return run;
    }

    // Each call opens a fresh QSettings on the file, and a QSettings writes its changes when
    // destroyed. Writes are therefore made in their own block or through a temporary, so they are
    // on disk before the player starts, and reads made after a start see what the player stored.
    std::unique_ptr<QSettings> settings() const
    {
        return std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
    }

    // An absent or unreadable log reads as an empty array, which records() turns into an empty
    // list.
    QByteArray log() const
    {
        QFile f(logFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_root;
};

QList<QByteArray> records(const QByteArray &log)
{
    // Example: "A\r\n\nB\r\n\n" splits into "A\r", "", "B\r", "", "". Pairs (0,1) and (2,3) give A
    // and B, and the last empty piece is left over because i + 1 stops the loop. An empty log
    // splits into one empty piece, so the result is empty too.
    QList<QByteArray> list = log.split('\n');
    // Each record is "text\r\n\n": text\r, then an empty piece, per record.
    QList<QByteArray> result;
    for (int i = 0; i + 1 < list.size(); i += 2) {
        // One pair out of shape discards everything read so far, so callers see the same empty
        // list for a malformed log as for a log with no records.
        if (!list[i].endsWith('\r') || !list[i + 1].isEmpty())
            return {}; // not in CR LF LF form
        // Drops the trailing \r, leaving only the record's text.
        result << list[i].chopped(1);
    }
    return result;
}
}

// Each slot makes its own Installation, so no settings, cache or log carry over between slots or
// between data rows.
class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void closingTheWindowEndsWithExitCodeZero()
    {
        Installation inst;
        // A plain start with no settings, cache or log: the harness must exit normally with 0 and
        // print the window title line.
        const Run run = inst.start();
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.stdoutText.contains("window: Dravelo Player V1.21.0713\n"), run.stdoutText.constData());
    }

    void noLogFileUnlessOneExists()
    {
        Installation inst;
        // No debuglog.txt exists in the working directory here, so neither a plain start nor the
        // threads mode may leave one behind.
        QCOMPARE(inst.start().exitCode, 0);
        QVERIFY(!QFile::exists(inst.logFile()));
        QCOMPARE(inst.start("threads").exitCode, 0);
        QVERIFY(!QFile::exists(inst.logFile()));
    }

    void firstAndSecondStart()
    {
        // Seeds the settings of an earlier installation, then checks three starts in turn: the
        // first start of this version, a second start, and a start after the cache was removed.
        Installation inst;
        {
            // The block destroys this QSettings, writing the keys to disk before the player
            // starts. language, volume, last_filelist and mapType are checked as reset afterwards;
            // the three index counters are checked as kept.
            const auto s = inst.settings();
            s->setValue(QStringLiteral("g_settingKey_language"), 0);
            s->setValue(QStringLiteral("g_settingKey_volume"), 40);
            s->setValue(QStringLiteral("g_settingKey_mapType"), 2);
            s->setValue(QStringLiteral("g_settingKey_last_filelist"), QStringList{QStringLiteral("/a.mp4")});
            s->setValue(QStringLiteral("g_settingKey_create_rand_index"), 777);
            s->setValue(QStringLiteral("g_settingKey_create_time_index"), 1600000000);
            s->setValue(QStringLiteral("g_settingKey_last_capture_index"), 9);
            // Written by an earlier version: this start is the new version's first.
            s->setValue(QStringLiteral("g_settingKey_settingsVersion"), QStringLiteral("0.9"));
            // Not preferences of the view: never taken by the reset.
            s->setValue(QStringLiteral("g_settingKey_archiveDir"), QStringLiteral("/srv/archive"));
            s->setValue(QStringLiteral("g_settingKey_libraryLocation"), QStringLiteral("service=fleet"));
            s->setValue(QStringLiteral("g_settingKey_recentFolders"), QStringList{QStringLiteral("/media/card")});
        }
        // The empty log makes the first start write its records; the temporary QFile closes at the
        // end of the statement.
        QFile(inst.logFile()).open(QIODevice::WriteOnly);

        // The stamp has whole-second resolution, so the window allows an extra second on each
        // side, plus one more below. Example: a stamp written at hh:mm:05.7 reads hh:mm:05, still
        // inside [before - 1 s, after].
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QCOMPARE(inst.start().exitCode, 0);
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);

        QFile marker(inst.marker());
        QVERIFY(marker.open(QIODevice::ReadOnly));
        const QByteArray stamp = marker.readAll();
        // 19 is the length of "yyyy-MM-dd HH:mm:ss", so the file must hold the stamp alone, with
        // no line end.
        QCOMPARE(stamp.size(), 19);
        const QDateTime written = QDateTime::fromString(QString::fromUtf8(stamp), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY(written.isValid());
        QVERIFY(written >= before.addSecs(-1) && written <= after);

        {
            const auto s = inst.settings();
            // All three keys must be gone, not just changed; the key's name is the failure
            // message.
            for (const char *gone : {"g_settingKey_language", "g_settingKey_volume", "g_settingKey_last_filelist"})
                QVERIFY2(!s->contains(QLatin1String(gone)), gone);
            // The window's map asks for the map type at once, which stores
            // the default again: the old choice is gone all the same.
            QCOMPARE(s->value(QStringLiteral("g_settingKey_mapType"), 0).toInt(), 0);
            // Counters the reset keeps: the seeded 777, 1600000000 and 9 come back unchanged.
            QCOMPARE(s->value(QStringLiteral("g_settingKey_create_rand_index")).toInt(), 777);
            QCOMPARE(s->value(QStringLiteral("g_settingKey_create_time_index")).toLongLong(), 1600000000LL);
            QCOMPARE(s->value(QStringLiteral("g_settingKey_last_capture_index")).toInt(), 9);
            QCOMPARE(s->value(QStringLiteral("g_settingKey_archiveDir")).toString(), QStringLiteral("/srv/archive"));
            QCOMPARE(s->value(QStringLiteral("g_settingKey_libraryLocation")).toString(), QStringLiteral("service=fleet"));
            QCOMPARE(s->value(QStringLiteral("g_settingKey_recentFolders")).toStringList(),
                     QStringList{QStringLiteral("/media/card")});
            // Now this version's: the next start is no first one.
            const QString version = s->value(QStringLiteral("g_settingKey_settingsVersion")).toString();
            QVERIFY(!version.isEmpty() && version != QStringLiteral("0.9"));
        }

        // The first start must log the start line, then checkFirstInstall 41, then
        // checkFirstInstall 47; records after these three are not checked.
        QList<QByteArray> first = records(inst.log());
        QVERIFY2(first.size() >= 3, inst.log().constData());
        // The start line carries today's date in ISO form inside QDate("…").
        QCOMPARE(first[0], "============start========== QDate(\"" + QDate::currentDate().toString(Qt::ISODate).toLatin1()
                               + "\")");
        QCOMPARE(first[1], QByteArray("checkFirstInstall 41"));
        QCOMPARE(first[2], QByteArray("checkFirstInstall 47"));

        // Second start: the marker stays as it was and nothing is removed.
        inst.settings()->setValue(QStringLiteral("g_settingKey_language"), 0);
        // Empties the log without removing it, so records are still written and only the second
        // start's records are read.
        QFile(inst.logFile()).resize(0);
        QCOMPARE(inst.start().exitCode, 0);
        QCOMPARE(inst.settings()->value(QStringLiteral("g_settingKey_language")).toInt(), 0);
        QFile again(inst.marker());
        QVERIFY(again.open(QIODevice::ReadOnly));
        // Equal byte for byte: a start that is not the first does not rewrite the marker.
        QCOMPARE(again.readAll(), stamp);
        const QList<QByteArray> second = records(inst.log());
        QVERIFY2(second.size() >= 2, inst.log().constData());
        QVERIFY(second[0].startsWith("============start=========="));
        QCOMPARE(second[1], QByteArray("checkFirstInstall 41"));
        // The 47 record belongs to the first start alone.
        QVERIFY(!second.contains("checkFirstInstall 47"));

        // A cleared cache is no new installation: the marker comes back and
        // the settings stay.
        QVERIFY(QDir(QFileInfo(inst.marker()).path()).removeRecursively());
        QCOMPARE(inst.start().exitCode, 0);
        // The marker is written again, yet the kept language shows that no reset happened.
        QVERIFY(QFile::exists(inst.marker()));
        const auto s = inst.settings();
        QCOMPARE(s->value(QStringLiteral("g_settingKey_language")).toInt(), 0);
        QCOMPARE(s->value(QStringLiteral("g_settingKey_archiveDir")).toString(), QStringLiteral("/srv/archive"));
    }

    // An office writes the settings of a new machine before the program
    // ever starts there, and a user's cleaning tool empties the cache: no
    // marker either way, and every key given is still there after a start.
    void provisionedSettingsSurviveWithoutACache_data()
    {
        QTest::addColumn<bool>("earlierStart");
        QTest::newRow("provisioned, never started") << false;
        QTest::newRow("started before, cache deleted since") << true;
    }
    void provisionedSettingsSurviveWithoutACache()
    {
        QFETCH(bool, earlierStart);
        Installation inst;
        // shots is a sibling of work inside the temporary root, created so that the snapshot
        // directory names a folder that exists.
        const QString shots = QFileInfo(inst.work()).dir().filePath(QStringLiteral("shots"));
        QVERIFY(QDir().mkpath(shots));
        // Unlike firstAndSecondStart, no settings version is written here, and both rows expect
        // every key to survive the start.
        const QList<QPair<QString, QVariant>> given{
            {QStringLiteral("g_settingKey_language"), 4},
            {QStringLiteral("g_settingKey_speedUnit"), 0},
            {QStringLiteral("g_settingKey_volume"), 35},
            {QStringLiteral("g_settingKey_snapDir"), shots},
            {QStringLiteral("g_settingKey_videoDir"), QStringLiteral("/srv/videos")},
            {QStringLiteral("g_settingKey_keepOriginalSize"), false},
            {QStringLiteral("g_settingKey_archiveDir"), QStringLiteral("/srv/archive")},
            {QStringLiteral("g_settingKey_libraryLocation"), QStringLiteral("host=/nonexistent dbname=fleet")},
            {QStringLiteral("g_settingKey_recentFolders"), QStringList{QStringLiteral("/media/card")}},
        };
        {
            const auto s = inst.settings();
            for (const auto &key : given)
                s->setValue(key.first, key.second);
        }
        // The first start writes the marker; deleting its folder afterwards gives a start with
        // settings but no cache.
        if (earlierStart) {
            QCOMPARE(inst.start().exitCode, 0);
            QVERIFY(QDir(QFileInfo(inst.marker()).path()).removeRecursively());
        }
        QCOMPARE(inst.start().exitCode, 0);
        const auto s = inst.settings();
        // Compared as strings because an INI file hands values back as text: 35 returns as "35"
        // and false as "false", each equal to the toString() of the QVariant that was given.
        for (const auto &key : given)
            QCOMPARE(s->value(key.first).toString(), key.second.toString());
    }

    // Nothing stored: the desktop's language when it is one of the five, else
    // English; a stored choice wins over the desktop's. Only the user's own
    // choice is ever stored.
    void startLoadsTheStoredLanguage_data()
    {
        // loadResult is the word that ends the log's "load translate" record; cancel is the text
        // the harness prints after "translated: ". QTest pairs this table with
        // startLoadsTheStoredLanguage by name, so it may stand apart from that slot.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QByteArray>("loadResult");
        QTest::addColumn<QString>("cancel");
        // An invalid QVariant as stored means the key is never written.
        QTest::newRow("nothing stored: English") << QVariant() << QString() << QByteArray("true") << QStringLiteral("Cancel");
        QTest::newRow("0 Japanese") << QVariant(0) << QString() << QByteArray("true") << QStringLiteral("キャンセル");
        QTest::newRow("2 Chinese: source texts") << QVariant(2) << QString() << QByteArray("false") << QStringLiteral("Cancel");
        QTest::newRow("4 Vietnamese") << QVariant(4) << QString() << QByteArray("true") << QStringLiteral("Hủy");
        QTest::newRow("7: English") << QVariant(7) << QString() << QByteArray("true") << QStringLiteral("Cancel");
        QTest::newRow("nothing stored, Japanese desktop")
            << QVariant() << "ja_JP.UTF-8" << QByteArray("true") << QStringLiteral("キャンセル");
        QTest::newRow("nothing stored, Vietnamese desktop")
            << QVariant() << "vi_VN.UTF-8" << QByteArray("true") << QStringLiteral("Hủy");
        QTest::newRow("nothing stored, Chinese desktop: source texts")
            << QVariant() << "zh_CN.UTF-8" << QByteArray("false") << QStringLiteral("Cancel");
        QTest::newRow("nothing stored, English desktop")
            << QVariant() << "en_GB.UTF-8" << QByteArray("true") << QStringLiteral("Cancel");
        QTest::newRow("nothing stored, German desktop: English")
            << QVariant() << "de_DE.UTF-8" << QByteArray("true") << QStringLiteral("Cancel");
        QTest::newRow("nothing stored, Taiwanese desktop: English")
            << QVariant() << "zh_TW.UTF-8" << QByteArray("true") << QStringLiteral("Cancel");
        // The stored Vietnamese index is expected to win over the Japanese desktop.
        QTest::newRow("Vietnamese stored, Japanese desktop")
            << QVariant(4) << "ja_JP.UTF-8" << QByteArray("true") << QStringLiteral("Hủy");
    }

    // A new user's first start: the interface's language and the speed unit
    // from the desktop's locale, neither stored; a stored unit wins.
    void desktopDecidesLanguageAndUnit_data()
    {
        // cancel is the translated text expected on standard output; unit is the text expected
        // after "speed unit: ".
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QByteArray>("unit");
        // Desktops without a translation of their own, such as C and de_DE, get English; only
        // en_US expects mph.
        QTest::newRow("C") << "C.UTF-8" << QStringLiteral("Cancel") << QByteArray("km/h");
        QTest::newRow("de_DE") << "de_DE.UTF-8" << QStringLiteral("Cancel") << QByteArray("km/h");
        QTest::newRow("en_US") << "en_US.UTF-8" << QStringLiteral("Cancel") << QByteArray("mph");
        QTest::newRow("ja_JP") << "ja_JP.UTF-8" << QStringLiteral("キャンセル") << QByteArray("km/h");
        QTest::newRow("ru_RU") << "ru_RU.UTF-8" << QStringLiteral("Отмена") << QByteArray("km/h");
        QTest::newRow("zh_CN: source texts") << "zh_CN.UTF-8" << QStringLiteral("Cancel") << QByteArray("km/h");
        QTest::newRow("zh_TW") << "zh_TW.UTF-8" << QStringLiteral("Cancel") << QByteArray("km/h");
        QTest::newRow("vi_VN") << "vi_VN.UTF-8" << QStringLiteral("Hủy") << QByteArray("km/h");
    }

    void desktopDecidesLanguageAndUnit()
    {
        QFETCH(QString, desktop);
        QFETCH(QString, cancel);
        QFETCH(QByteArray, unit);
        Installation inst;
        // A fresh installation, so this start is a first start and nothing is stored before it.
        const Run run = inst.start(QByteArray(), desktop);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.stdoutText.contains("translated: " + cancel.toUtf8() + "\n"), run.stdoutText.constData());
        QVERIFY2(run.stdoutText.contains("speed unit: " + unit + "\n"), run.stdoutText.constData());
        QVERIFY(!inst.settings()->contains(QStringLiteral("g_settingKey_language")));
        QVERIFY(!inst.settings()->contains(QStringLiteral("g_settingKey_speedUnit")));
        // The user's choice outlives the desktop's.
        const QByteArray other = unit == "mph" ? "km/h" : "mph";
        inst.settings()->setValue(QStringLiteral("g_settingKey_speedUnit"), other == "mph" ? 1 : 0);
        QVERIFY2(inst.start(QByteArray(), desktop).stdoutText.contains("speed unit: " + other + "\n"),
                 "stored unit lost");
    }

    void startLoadsTheStoredLanguage()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, desktop);
        QFETCH(QByteArray, loadResult);
        QFETCH(QString, cancel);
        Installation inst;
        // Done first so that the value written next is not removed by the start being checked.
        QCOMPARE(inst.start(QByteArray(), desktop).exitCode, 0); // first start: preferences reset
        if (stored.isValid())
            inst.settings()->setValue(QStringLiteral("g_settingKey_language"), stored);
        // Creates the log only now, so it holds the second start's records alone.
        QFile(inst.logFile()).open(QIODevice::WriteOnly);
        const Run run = inst.start(QByteArray(), desktop);
        QCOMPARE(run.exitCode, 0);
        // Example: row "2 Chinese: source texts" expects the record "load translate false" and the
        // untranslated "translated: Cancel".
        QVERIFY2(records(inst.log()).contains("load translate " + loadResult), inst.log().constData());
        QVERIFY2(run.stdoutText.contains("translated: " + cancel.toUtf8() + "\n"), run.stdoutText.constData());
        // An unknown index loads English without rewriting the stored value;
        // the desktop's language is never stored.
        QCOMPARE(inst.settings()->value(QStringLiteral("g_settingKey_language")), stored);
    }

    void fatalMessageAbortsUnwritten()
    {
        Installation inst;
        QFile(inst.logFile()).open(QIODevice::WriteOnly);
        // In fatal mode the harness must end as a crash; records written before the fatal message
        // must be in the file, and the fatal message's own record must not.
        const Run run = inst.start("fatal");
        QCOMPARE(run.exitStatus, QProcess::CrashExit);
        QVERIFY(!inst.log().contains("fatal-record"));
        QVERIFY(inst.log().contains("checkFirstInstall 41"));
    }

    void recordsFromManyThreadsStayWhole()
    {
        Installation inst;
        QFile(inst.logFile()).open(QIODevice::WriteOnly);
        QCOMPARE(inst.start("threads").exitCode, 0);
        const QList<QByteArray> all = records(inst.log());
        QVERIFY2(!all.isEmpty(), "log is not in CR LF LF form");
        // A whole record is "record-", one digit, three digits, a letter from a to f, then that
        // letter 199 more times, 200 letters in all. Example: "record-2-017-" followed by 200 c's;
        // 'c' - 'a' is 2, equal to the digit. A record spliced from two writers fails either the
        // pattern or that comparison.
        QRegularExpression whole(QStringLiteral("^record-(\\d)-\\d{3}-([a-f])\\2{199}$"));
        int count = 0;
        for (const QByteArray &r : all) {
            // The start line and the checkFirstInstall records are skipped.
            if (!r.startsWith("record-"))
                continue;
            const QRegularExpressionMatch m = whole.match(QString::fromLatin1(r));
            QVERIFY2(m.hasMatch(), r.constData());
            QCOMPARE(m.captured(2).at(0).toLatin1() - 'a', m.captured(1).toInt());
            ++count;
        }
        // Exactly 900 whole records: none lost and none split in two.
        QCOMPARE(count, 6 * 150);
    }
};

// Runs without a GUI application: this process only starts children and reads files, and the
// window lives in the child.
QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_Startup.moc"
