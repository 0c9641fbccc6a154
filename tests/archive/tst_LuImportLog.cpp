// The import log as a cache: a line holds only while the file keeps its
// size and time, the latest line for a path wins, and a log cut short by a
// crash still serves.
#include "LuImportLog.h"

#include <QtTest>

// Each slot builds its log in its own QTemporaryDir, so no slot sees another's lines. Lines reach
// the file in two ways: through append, or as raw bytes written to LuImportLog::pathIn. The raw
// way is how the slots place lines that append itself would not write.
class tst_LuImportLog : public QObject
{
    Q_OBJECT

private slots:
    // Writes three entries through append, two of them for x, then appends two raw lines and reads
    // the log again. Only x and y become entries, and x answers only for the size and time of its
    // later line.
    void readsBack()
    {
        QTemporaryDir archive;
        // Two different 64-digit digests, so the checks can tell which of x's two lines won.
        const QByteArray digestA(64, 'a');
        const QByteArray digestB(64, 'b');
        {
            // The block ends this log object before raw bytes are appended and before a second
            // object reads the file.
            LuImportLog log(archive.path());
            // The entry's fields in order: path, size, mtimeMs, sha256, isProtected, source,
            // imported.
            QVERIFY(log.append({QStringLiteral("cam/2024/01/31/x.MP4"), 100, 5000, digestA, false, QStringLiteral("DCIM/x.MP4"),
                                QDateTime::currentDateTimeUtc()}));
            // y is the one entry written as protected; its flag and source are checked once the
            // log is read back.
            QVERIFY(log.append({QStringLiteral("cam/2024/01/31/y.MP4"), 200, 6000, digestA, true,
                                QStringLiteral("EVENT/y.MP4"), QDateTime::currentDateTimeUtc()}));
            // The same path again, later: replaces the first.
            QVERIFY(log.append({QStringLiteral("cam/2024/01/31/x.MP4"), 101, 5001, digestB, false,
                                QStringLiteral("DCIM/x.MP4"), QDateTime::currentDateTimeUtc()}));
        }
        // A crash in the middle of a line, and a line of another program.
        QFile file(LuImportLog::pathIn(archive.path()));
        // Append mode keeps the three lines and writes after them.
        QVERIFY(file.open(QIODevice::Append));
        // The first raw line has no mtime and a digest that is not 64 hex digits. The second stops
        // in the middle of a key with no newline, as a crash while writing would leave it. Neither
        // may become an entry.
        file.write("{\"path\":\"cam/2024/01/31/z.MP4\",\"size\":3,\"sha256\":\"aaa\"}\n{\"path\":\"cam/2024/01/31/w.MP4\",\"si");
        file.close();

        // A new, const object reads the file as it now stands, so every answer below comes from
        // the file and not from the object that wrote it.
        const LuImportLog log(archive.path());
        // Only x and y: the raw lines add nothing.
        QCOMPARE(log.entries().size(), 2);
        // verifiedDigest returns the digest only when both size and mtime match the path's winning
        // line, here x's second line with 101 and 5001.
        QCOMPARE(log.verifiedDigest(QStringLiteral("cam/2024/01/31/x.MP4"), 101, 5001), digestB);
        // The first x line no longer answers, which shows the later line replaced it rather than
        // stood beside it. An empty QByteArray means no usable digest.
        QCOMPARE(log.verifiedDigest(QStringLiteral("cam/2024/01/31/x.MP4"), 100, 5000), QByteArray());
        QCOMPARE(log.verifiedDigest(QStringLiteral("cam/2024/01/31/y.MP4"), 200, 6000), digestA);
        // Another size or time: the file changed since, the line no longer holds.
        QCOMPARE(log.verifiedDigest(QStringLiteral("cam/2024/01/31/y.MP4"), 201, 6000), QByteArray());
        // A different time alone, with the size unchanged, is enough for a refusal.
        QCOMPARE(log.verifiedDigest(QStringLiteral("cam/2024/01/31/y.MP4"), 200, 6001), QByteArray());
        // z never became an entry, so no size or time gives it a digest.
        QCOMPARE(log.verifiedDigest(QStringLiteral("cam/2024/01/31/z.MP4"), 3, 0), QByteArray());
        // isProtected and source survive writing and reading unchanged.
        QVERIFY(log.entries().value(QStringLiteral("cam/2024/01/31/y.MP4")).isProtected);
        QCOMPARE(log.entries().value(QStringLiteral("cam/2024/01/31/y.MP4")).source, QStringLiteral("EVENT/y.MP4"));
    }

    // Anyone may edit the log: each value of a line is checked before it is
    // used, and a line with one the import never writes is named and left
    // out; the path's earlier entry stands. The second line of the log is
    // the row's, for the path of the first.
    void valuesAreChecked_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("refused"); // why, or empty: taken
        const QByteArray digest(64, 'b');
        // line assembles a whole log line from raw JSON pieces. rest stands in for the protected
        // field so a row can vary it or add keys; source and imported are fixed.
        const auto line = [&](const QByteArray &path, const QByteArray &size, const QByteArray &mtime,
                              const QByteArray &sha256, const QByteArray &rest = ",\"protected\":true") {
            // Only path and sha256 are put in quotes, so a row can pass a number as text, or a
            // number no integer type holds.
            return "{\"path\":\"" + path + "\",\"size\":" + size + ",\"mtime\":" + mtime + ",\"sha256\":\"" + sha256
                   + "\"" + rest + ",\"source\":\"DCIM/x.MP4\",\"imported\":\"2026-12-13T21:04:05Z\"}";
        };
        const QByteArray path = "cam/2024/01/31/x.MP4";
        const QString number = QStringLiteral("a size or modification time that is no whole number up to 2^53");
        const QString notHex = QStringLiteral("a digest that is not 64 hex digits");
        QTest::newRow("as the import writes it") << line(path, "200", "6000", digest) << "";
        QTest::newRow("a digest in capitals") << line(path, "200", "6000", QByteArray(64, 'B')) << "";
        // A negative mtime is taken, while a size below 0 is refused further down.
        QTest::newRow("a time before 1970") << line(path, "200", "-86400000", digest) << "";
        // 1e300 has no fraction but lies far past 2^53, the bound the refusal names.
        QTest::newRow("size 1e300") << line(path, "1e300", "6000", digest) << number;
        // 2^63 is one past the largest qint64.
        QTest::newRow("size 2^63") << line(path, "9223372036854775808", "6000", digest) << number;
        QTest::newRow("size below 0") << line(path, "-1", "6000", digest) << number;
        QTest::newRow("size with a fraction") << line(path, "200.5", "6000", digest) << number;
        // A quoted size is refused with the number wording, not the type wording that protected as
        // text gets.
        QTest::newRow("size as text") << line(path, "\"200\"", "6000", digest) << number;
        QTest::newRow("mtime 1e300") << line(path, "200", "1e300", digest) << number;
        QTest::newRow("mtime -1e300") << line(path, "200", "-1e300", digest) << number;
        // Both length and characters are checked: 63 digits fail here, 64 letters outside the hex
        // range fail next, and 64 capitals were taken above.
        QTest::newRow("a digest of 63 digits") << line(path, "200", "6000", QByteArray(63, 'b')) << notHex;
        QTest::newRow("a digest of letters no hex digit") << line(path, "200", "6000", QByteArray(64, 'g')) << notHex;
        QTest::newRow("a digest holding a NUL")
            << line(path, "200", "6000", "\\u0000" + QByteArray(63, 'b')) << notHex;
        // 64 escaped characters, none of them a hex digit.
        QTest::newRow("a digest of other letters") << line(path, "200", "6000", QByteArray("\\u0101").repeated(64))
                                                   << notHex;
        // A NUL in the path is refused with the path wording, and the parenthesis names which
        // check failed.
        QTest::newRow("a path holding a NUL")
            << line("cam/2024/01/31/x.MP4\\u0000.txt", "200", "6000", digest)
            << "a path that is not below the archive (a name holding a NUL)";
        QTest::newRow("an absolute path") << line("/etc/passwd", "200", "6000", digest)
                                          << "a path that is not below the archive (an absolute path)";
        // The two ".." steps lead above the archive from "cam".
        QTest::newRow("a path that climbs out")
            << line("cam/../../x.MP4", "200", "6000", digest)
            << "a path that is not below the archive (a path that climbs out of its folder)";
        // A key given twice is refused by name, whichever of its values a parser would keep.
        QTest::newRow("a key given twice") << line(path, "200", "6000", digest, ",\"protected\":true,\"protected\":false")
                                           << "the key protected given twice";
        // protected must be a JSON boolean.
        QTest::newRow("protected as text") << line(path, "200", "6000", digest, ",\"protected\":\"yes\"")
                                           << "a value of another type";
        // A valid pruned time is taken; the slot then checks that pruned reads back valid.
        QTest::newRow("let go by a prune") << line(path, "200", "6000", digest,
                                                   ",\"protected\":true,\"pruned\":\"2026-12-14T05:40:00Z\"")
                                           << "";
        // pruned must parse as a time; other text is refused with its own wording.
        QTest::newRow("a prune time that is none")
            << line(path, "200", "6000", digest, ",\"protected\":true,\"pruned\":\"last week\"")
            << "a prune time that is none";
        QTest::newRow("a prune time as a number")
            << line(path, "200", "6000", digest, ",\"protected\":true,\"pruned\":1") << "a value of another type";
    }
    void valuesAreChecked()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, refused);
        QTemporaryDir archive;
        const QString path = QStringLiteral("cam/2024/01/31/x.MP4");
        const QByteArray first(64, 'a');
        {
            LuImportLog log(archive.path());
            QVERIFY(log.append({path, 100, 5000, first, false, QStringLiteral("DCIM/x.MP4"), QDateTime::currentDateTimeUtc()}));
        }
        QFile file(LuImportLog::pathIn(archive.path()));
        QVERIFY(file.open(QIODevice::Append));
        file.write(line + '\n');
        file.close();

        QStringList why;
        const QHash<QString, LuImportLog::Entry> entries = LuImportLog::read(archive.path(), &why);
        QCOMPARE(entries.size(), 1);
        const LuImportLog::Entry e = entries.value(path);
        if (refused.isEmpty()) {
            QCOMPARE(why, QStringList());
            QCOMPARE(e.sha256, QByteArray(64, 'b'));
            QCOMPARE(e.size, qint64(200));
            QVERIFY(e.isProtected);
            // pruned is valid exactly when the row wrote a pruned field.
            QCOMPARE(e.pruned.isValid(), line.contains("pruned"));
        } else {
            // A refused line is reported once, prefixed with its line number in the log.
            QCOMPARE(why, QStringList{QStringLiteral("line 2: ") + refused});
            QCOMPARE(e.sha256, first);
            QCOMPARE(e.size, qint64(100));
            QCOMPARE(e.mtimeMs, qint64(5000));
        }
    }

    // What is appended reads back as it was; an entry the import would never
    // write is not written at all, nor kept.
    void appendWritesOnlyWhatReadsBack_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QByteArray>("sha256");
        QTest::addColumn<bool>("written");
        // Sixteen hex digits repeated four times: a well-formed 64-digit lower-case digest.
        const QByteArray digest = QByteArray("0123456789abcdef").repeated(4);
        QTest::newRow("an entry") << "cam/2024/01/31/x.MP4" << qint64(734003) << digest << true;
        // A NUL in place of the first digit keeps the length at 64 but breaks the hex.
        QTest::newRow("a digest holding a NUL") << "cam/2024/01/31/x.MP4" << qint64(1) << QByteArray(1, '\0') + digest.mid(1)
                                                << false;
        // 32 digits, half a digest.
        QTest::newRow("a digest cut short") << "cam/2024/01/31/x.MP4" << qint64(1) << digest.left(32) << false;
        QTest::newRow("a size below 0") << "cam/2024/01/31/x.MP4" << qint64(-1) << digest << false;
        // The NUL sits inside the QString path itself.
        QTest::newRow("a path holding a NUL") << QStringLiteral("cam/x") + QChar(0) + QStringLiteral(".MP4") << qint64(1)
                                              << digest << false;
    }
    // For a bad row append must return false and keep nothing, in memory or in the file. For the
    // good row every field, both times included, must come back equal from read, with no refusal.
    void appendWritesOnlyWhatReadsBack()
    {
        QFETCH(QString, path);
        QFETCH(qint64, size);
        QFETCH(QByteArray, sha256);
        QFETCH(bool, written);
        QTemporaryDir archive;
        // Fixed times instead of the current time, so imported and pruned compare exactly; the
        // eighth field is left as an empty QString.
        const LuImportLog::Entry entry{path, size, 1706695502000, sha256, true, QStringLiteral("DCIM/Event/x.MP4"),
                                       QDateTime(QDate(2026, 12, 13), QTime(21, 4, 5), Qt::UTC), QString(),
                                       QDateTime(QDate(2026, 12, 14), QTime(5, 40), Qt::UTC)};
        LuImportLog log(archive.path());
        // append's return value tells whether the entry was written.
        QCOMPARE(log.append(entry), written);
        // What the object keeps agrees with the file: a refused entry is not kept either.
        QCOMPARE(log.entries().size(), written ? 1 : 0);
        QStringList refused;
        const QHash<QString, LuImportLog::Entry> back = LuImportLog::read(archive.path(), &refused);
        // Nothing append wrote may be refused by read.
        QCOMPARE(refused, QStringList());
        QCOMPARE(back.size(), written ? 1 : 0);
        if (!written)
            return;
        const LuImportLog::Entry e = back.value(path);
        QCOMPARE(e.path, entry.path);
        QCOMPARE(e.size, entry.size);
        QCOMPARE(e.mtimeMs, entry.mtimeMs);
        QCOMPARE(e.sha256, entry.sha256);
        QCOMPARE(e.isProtected, entry.isProtected);
        QCOMPARE(e.source, entry.source);
        QCOMPARE(e.imported, entry.imported);
        QCOMPARE(e.pruned, entry.pruned);
    }
};

QTEST_GUILESS_MAIN(tst_LuImportLog)
#include "tst_LuImportLog.moc"
