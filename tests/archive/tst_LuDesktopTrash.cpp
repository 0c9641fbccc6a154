// The desktop's trash as file managers read it: a trashed file under
// files/, its info/NAME.trashinfo with where it came from (percent-encoded)
// and when; a second file of the same name kept beside the first, neither
// overwritten; a trash that is no folder of the user's used for nothing.
#include "CardFixture.h"
#include "LuDesktopTrash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>


namespace {
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
}

class tst_LuDesktopTrash : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QFile::remove(LuDesktopTrash::homeTrash()); // a link a row left
        QDir(LuDesktopTrash::homeTrash()).removeRecursively();
    }
    void twoFilesOfOneName_data();
    void twoFilesOfOneName();
    void trashThatIsALinkKeepsTheFile();
    void volumeOfItsOwn_data();
    void volumeOfItsOwn();
};

void tst_LuDesktopTrash::twoFilesOfOneName_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a camera's name") << QStringLiteral("2024_0131_101502_001A.MP4");
    QTest::newRow("spaces, a hash, a percent") << QStringLiteral("clip #1 100%.MP4");
    QTest::newRow("a place marker in the name") << QStringLiteral("clip %1 %2.MP4");
    QTest::newRow("letters beyond ASCII") << QStringLiteral("Fahrt über Köln.mov");
    QTest::newRow("no extension") << QStringLiteral("README");
}

void tst_LuDesktopTrash::twoFilesOfOneName()
{
    QFETCH(QString, name);
    // Under the test's own home, on the volume of its XDG_DATA_HOME.
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/trash-test-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString trash = LuDesktopTrash::homeTrash();
    QVERIFY(trash.startsWith(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"))));
    const QStringList originals{dir.filePath(QStringLiteral("Front/2024/01/31/") + name),
                                dir.filePath(QStringLiteral("Rear/2024/01/31/") + name)};
    QStringList trashed;
    for (int i = 0; i < originals.size(); ++i) {
        QVERIFY(write(originals[i], QByteArray(100 + i, char('a' + i))));
        QString error, where;
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QVERIFY2(LuDesktopTrash::moveToTrash(originals[i], &error, &where), qPrintable(error));
        QVERIFY(!QFileInfo::exists(originals[i]));
        QCOMPARE(QFileInfo(where).absolutePath(), trash + QStringLiteral("/files"));
        QCOMPARE(readAll(where), QByteArray(100 + i, char('a' + i))); // the first never overwritten
        const QByteArray info = readAll(trash + QStringLiteral("/info/") + QFileInfo(where).fileName()
                                        + QStringLiteral(".trashinfo"));
        const QList<QByteArray> lines = info.split('\n');
        QCOMPARE(lines.value(0), QByteArray("[Trash Info]"));
        QVERIFY(lines.value(1).startsWith("Path=/"));
        QVERIFY2(!lines.value(1).contains(' ') && !lines.value(1).contains('#'), lines.value(1).constData());
        QCOMPARE(QUrl::fromPercentEncoding(lines.value(1).mid(5)), originals[i]);
        QVERIFY(lines.value(2).startsWith("DeletionDate="));
        const QDateTime when = QDateTime::fromString(QString::fromLatin1(lines.value(2).mid(13)),
                                                     QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        QVERIFY(when.isValid() && when >= before && when <= QDateTime::currentDateTime());
        trashed << where;
    }
    QVERIFY(trashed[0] != trashed[1]);
    QCOMPARE(QDir(trash + QStringLiteral("/info")).entryList(QDir::Files).size(), 2);
    // Closed to other users, as the desktops make it.
    QCOMPARE(int(QFileInfo(trash).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther)), 0);
}

// A trash that is a link (to a folder another user may read) is none of
// this user's: the file stays where it was, and nothing is written there.
void tst_LuDesktopTrash::trashThatIsALinkKeepsTheFile()
{
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/trash-test-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QDir().mkpath(QFileInfo(LuDesktopTrash::homeTrash()).absolutePath()));
    QVERIFY(QFile::link(elsewhere, LuDesktopTrash::homeTrash()));
    const QString file = dir.filePath(QStringLiteral("Front/2024_0131_101502_001A.MP4"));
    QVERIFY(write(file, "bytes"));
    QString error;
    QVERIFY(!LuDesktopTrash::moveToTrash(file, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(file), QByteArray("bytes"));
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QFile::remove(LuDesktopTrash::homeTrash());
}

// A file on another volume (a disk for the archive) goes to that volume's
// trash, never copied to the home one: the administrator's shared .Trash
// (a real folder with the sticky bit) in a folder of the user's id, else
// .Trash-UID; the path it came from relative to the volume, which may be
// mounted elsewhere next time.
void tst_LuDesktopTrash::volumeOfItsOwn_data()
{
    QTest::addColumn<QString>("shared"); // "": none; "sticky"; "open": without the sticky bit
    QTest::addColumn<QString>("expected"); // the trash, below the volume
    const QString uid = QString::number(::getuid());
    QTest::newRow("no shared trash") << QString() << QStringLiteral(".Trash-") + uid;
    QTest::newRow("a shared trash") << QStringLiteral("sticky") << QStringLiteral(".Trash/") + uid;
    QTest::newRow("a shared trash anyone could empty") << QStringLiteral("open") << QStringLiteral(".Trash-") + uid;
}

void tst_LuDesktopTrash::volumeOfItsOwn()
{
    QFETCH(QString, shared);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Card::Mount disk;
    const QString top = dir.filePath(QStringLiteral("disk"));
    if (!disk.tmpfs(top, QStringLiteral("1m")))
        QSKIP(qPrintable(QStringLiteral("mounting a small tmpfs is not permitted here (%1)").arg(disk.error())));
    if (!shared.isEmpty()) {
        QVERIFY(QDir().mkpath(top + QStringLiteral("/.Trash")));
        QVERIFY(::chmod(QFile::encodeName(top + QStringLiteral("/.Trash")).constData(),
                        shared == QLatin1String("sticky") ? 01777 : 0777)
                == 0);
    }
    const QString relative = QStringLiteral("Dashcam/Front/2024/01/31/2024_0131_101502_001A.MP4");
    QVERIFY(write(top + QLatin1Char('/') + relative, "bytes"));
    QString error, where;
    QVERIFY2(LuDesktopTrash::moveToTrash(top + QLatin1Char('/') + relative, &error, &where), qPrintable(error));
    QCOMPARE(where, top + QLatin1Char('/') + expected + QStringLiteral("/files/2024_0131_101502_001A.MP4"));
    QCOMPARE(readAll(where), QByteArray("bytes"));
    const QByteArray info = readAll(top + QLatin1Char('/') + expected
                                    + QStringLiteral("/info/2024_0131_101502_001A.MP4.trashinfo"));
    QCOMPARE(info.split('\n').value(1), QByteArray("Path=") + relative.toUtf8());
    QVERIFY(!QFileInfo::exists(LuDesktopTrash::homeTrash() + QStringLiteral("/files/2024_0131_101502_001A.MP4")));
}

QTEST_GUILESS_MAIN(tst_LuDesktopTrash)
#include "tst_LuDesktopTrash.moc"
