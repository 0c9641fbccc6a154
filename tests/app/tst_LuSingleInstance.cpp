// The hand-over between two starts of the player, with the running side's
// event loop turning while another thread plays the second start.
#include "LuSingleInstance.h"

#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {
// What a second start sees: run on a thread of its own, as the running side
// needs its event loop to answer.
bool handOverFromAnotherThread(const QString &name, const QStringList &files)
{
    bool taken = false;
    QThread *start = QThread::create([&] { taken = LuSingleInstance(name).handOver(files); });
    QEventLoop loop;
    QObject::connect(start, &QThread::finished, &loop, &QEventLoop::quit);
    start->start();
    loop.exec();
    delete start;
    return taken;
}

// A socket file nobody listens on, as a crash leaves it.
bool leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::strncpy(address.sun_path, native.constData(), sizeof(address.sun_path) - 1);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFileInfo::exists(path);
}
}

class tst_LuSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void nameIsPerUser()
    {
        const QString name = LuSingleInstance::defaultName();
        QVERIFY2(name.contains(QString::number(getuid())), qPrintable(name));
        // The test's own runtime folder (tests/run-isolated.sh).
        if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
            QVERIFY(name.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    }

    void filesReachTheRunningInstance_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::newRow("none: only raise the window") << QStringList();
        QTest::newRow("one") << QStringList{QStringLiteral("/media/card/DCIM/20261212_101506_A.MP4")};
        QTest::newRow("several, spaces and non-Latin names")
            << QStringList{QStringLiteral("/home/u/行车 记录/F 1.MP4"), QStringLiteral("/home/u/Видео/R.MP4"),
                           QStringLiteral("/tmp/x.mp4")};
        QStringList many;
        for (int i = 0; i < 2000; ++i)
            many << QStringLiteral("/media/card/DCIM/Movie/20261212_%1_A.MP4").arg(i, 6, 10, QLatin1Char('0'));
        QTest::newRow("a whole card (arrives in pieces)") << many;
    }

    void filesReachTheRunningInstance()
    {
        QFETCH(QStringList, files);
        LuSingleInstance running(socketPath());
        QVERIFY(running.listen());
        QSignalSpy received(&running, &LuSingleInstance::filesReceived);
        QVERIFY(handOverFromAnotherThread(running.name(), files));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), files);
    }

    void nobodyRunning()
    {
        // No socket at all, then one left by a crash: this start opens its window.
        QVERIFY(!LuSingleInstance(socketPath()).handOver({QStringLiteral("/tmp/a.mp4")}, 500));
        QVERIFY(leaveStaleSocket(socketPath()));
        QVERIFY(!LuSingleInstance(socketPath()).handOver({QStringLiteral("/tmp/a.mp4")}, 500));
    }

    void staleSocketIsTakenOverLiveOneIsNot()
    {
        QVERIFY(leaveStaleSocket(socketPath()));
        LuSingleInstance first(socketPath());
        QVERIFY(first.listen());
        // A forced second window leaves the first one's socket alone.
        LuSingleInstance second(socketPath());
        QVERIFY(!second.listen());
        QSignalSpy received(&first, &LuSingleInstance::filesReceived);
        QVERIFY(handOverFromAnotherThread(socketPath(), {QStringLiteral("/tmp/b.mp4")}));
        QTRY_COMPARE(received.size(), 1);
    }

    void cleanup() { QFile::remove(socketPath()); }

private:
    QString socketPath() const { return dir.filePath(QStringLiteral("player.socket")); }

    QTemporaryDir dir;
};

QTEST_GUILESS_MAIN(tst_LuSingleInstance)
#include "tst_LuSingleInstance.moc"
