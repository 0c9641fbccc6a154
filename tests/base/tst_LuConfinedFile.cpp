// A file named from outside, opened below a folder: never through a link,
// never a device, a pipe or a file of /proc, never out of the folder by an
// absolute path, a ".." or a NUL that cuts the name short.
#include "LuConfinedFile.h"

#include <QtTest>

#include <sys/stat.h>

// One tree in m_dir serves every row: files in and below folder, a file outside it, four symlinks
// of different kinds and a FIFO.
class tst_LuConfinedFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes bytes below m_dir, creating parent folders; true only if every byte was written.
    bool write(const QString &relative, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(write(QStringLiteral("folder/clip.mp4"), "in the folder"));
        QVERIFY(write(QStringLiteral("folder/sub/track.csv"), "below it"));
        QVERIFY(write(QStringLiteral("outside/secret.txt"), "outside"));
        const QString folder = m_dir.filePath(QStringLiteral("folder"));
        // An absolute link from inside folder to the file outside.
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("outside/secret.txt")), folder + QStringLiteral("/link.txt")));
        // A link to a folder, to be used as a middle step of a path.
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("outside")), folder + QStringLiteral("/linked")));
        // A link into /proc from inside the folder.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/pagemap"), folder + QStringLiteral("/pagemap")));
        // A relative link to a file in the same folder. It is refused too, so a link at the last
        // step is refused wherever it points.
        QVERIFY(QFile::link(QStringLiteral("clip.mp4"), folder + QStringLiteral("/beside.mp4")));
        // A named pipe; mkfifo returns 0 when it succeeds.
        QCOMPARE(::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe")).constData(), 0600), 0);
    }

    void opens_data()
    {
        QTest::addColumn<QString>("folder"); // @ is the test's folder
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("read"); // what was read, or why not
        // The enum values as ints, since the column holds int.
        const int open = LuConfinedFile::Open, missing = LuConfinedFile::Missing, refused = LuConfinedFile::Refused;
        QTest::newRow("a file") << "@/folder" << "clip.mp4" << open << "in the folder";
        QTest::newRow("a file below") << "@/folder" << "sub/track.csv" << open << "below it";
        QTest::newRow("no such file") << "@/folder" << "gone.mp4" << missing << "";
        QTest::newRow("no such folder on the way") << "@/folder" << "gone/clip.mp4" << missing << "";
        // A regular file used as a folder gives Missing, but with a reason.
        QTest::newRow("a file on the way") << "@/folder" << "clip.mp4/x" << missing << "clip.mp4 is no folder";
        QTest::newRow("a link out") << "@/folder" << "link.txt" << refused << "a link";
        QTest::newRow("a link beside, inside the folder") << "@/folder" << "beside.mp4" << refused << "a link";
        QTest::newRow("a link to /proc/self/pagemap") << "@/folder" << "pagemap" << refused << "a link";
        QTest::newRow("through a linked folder") << "@/folder" << "linked/secret.txt" << refused
                                                 << "reached through a link (linked)";
        QTest::newRow("a pipe") << "@/folder" << "pipe" << refused << "not a regular file";
        QTest::newRow("a folder") << "@/folder" << "sub" << refused << "not a regular file";
        // The real /dev, /proc and /sys folders serve as the base in these rows.
        QTest::newRow("a device") << "/dev" << "zero" << refused << "not a regular file";
        QTest::newRow("a file of /proc") << "/proc/self" << "pagemap" << refused << "a file the kernel makes up as it is read";
        QTest::newRow("a file of /sys") << "/sys/kernel" << "uevent_seqnum" << refused
                                        << "a file the kernel makes up as it is read";
        // @ is replaced in name too, turning it into an absolute path into the test tree.
        QTest::newRow("an absolute path") << "@/folder" << "@/outside/secret.txt" << refused << "an absolute path";
        QTest::newRow("a climb out") << "@/folder" << "../outside/secret.txt" << refused
                                     << "a path that climbs out of its folder";
        // Any ".." is refused, even one that ends up back inside.
        QTest::newRow("a climb out and back") << "@/folder" << "sub/../clip.mp4" << refused
                                              << "a path that climbs out of its folder";
        QTest::newRow("an empty step") << "@/folder" << "sub//track.csv" << refused << "not a plain path";
        QTest::newRow("a dot") << "@/folder" << "./clip.mp4" << refused << "not a plain path";
        QTest::newRow("no name") << "@/folder" << "" << refused << "no name";
        // QChar(0) stays inside the QString; a C string would end at it.
        QTest::newRow("a NUL that would cut the name") << "@/folder" << QStringLiteral("clip.mp4") + QChar(0) + "x"
                                                       << refused << "a name holding a NUL";
    }
    void opens()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(int, status);
        QFETCH(QString, read);
        // Expands @ to the real temporary folder, in both folder and name.
        folder.replace(QLatin1Char('@'), m_dir.path());
        name.replace(QLatin1Char('@'), m_dir.path());
        LuConfinedFile file(folder, name);
        // Compared as int to match the column's type.
        QCOMPARE(int(file.status()), status);
        if (status == LuConfinedFile::Open) {
            QCOMPARE(file.size(), qint64(read.size()));
            // One byte past the size: enough to see a file grow.
            QCOMPARE(QString::fromUtf8(file.read(file.size() + 1)), read);
        } else {
            // A file that did not open reads nothing.
            QVERIFY(file.read(100).isEmpty());
            // Rows with an empty reason do not check it.
            if (!read.isEmpty())
                QCOMPARE(file.reason(), read);
        }
    }
};

QTEST_GUILESS_MAIN(tst_LuConfinedFile)
#include "tst_LuConfinedFile.moc"
