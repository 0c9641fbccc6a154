// The check of a recording's container before its track is read: whether
// the file is a playable recording, from its box headers as a camera
// leaves them.
#include "LuTrackProbe.h"
#include "RecordingFixture.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class tst_LuTrackProbe : public QObject
{
    Q_OBJECT

    QTemporaryDir m_videos;

private slots:
    // Sizes in each form, a recording cut short before or after its index,
    // and files that are no recording at all.
    void containerCheck_data()
    {
        using namespace Fixture;
        QTest::addColumn<QByteArray>("bytes"); // empty: a named pipe
        QTest::addColumn<int>("reason");
        const QByteArray moov = box("moov", mvhd());
        const int sound = LuTrackStatus::NoReason, damaged = LuTrackStatus::Damaged;
        QTest::newRow("sound") << ftyp() + box("mdat", QByteArray(64, 'v')) + moov << sound;
        QTest::newRow("64-bit media size before the index")
            << ftyp() + box64("mdat", QByteArray(64, 'v')) + moov << sound;
        QTest::newRow("size 0: media to the end, after the index")
            << ftyp() + moov + box("mdat", QByteArray(64, 'v'), 0) << sound;
        QTest::newRow("size 0 before the index: the index is gone")
            << ftyp() + box("mdat", QByteArray(64, 'v'), 0) << damaged;
        QTest::newRow("cut short before the index")
            << ftyp() + box("mdat", QByteArray(64, 'v'), 100000) << damaged;
        QTest::newRow("index itself cut short") << ftyp() + box("moov", mvhd(), 5000) << damaged;
        QTest::newRow("64-bit size cut off by the file's end")
            << ftyp() + be32(1) + QByteArray("mdat") + QByteArray(3, '\0') << damaged;
        QTest::newRow("64-bit size below its header") << ftyp() + box64("mdat", QByteArray(64, 'v'), 12) + moov
                                                      << damaged;
        QTest::newRow("recorder's records behind the index")
            << ftyp() + moov + QByteArray("\x01\x02GPS record 1\x00\x00", 16) << sound;
        QTest::newRow("text") << QByteArray("this is not a video\n") << int(LuTrackStatus::NotAVideo);
        QTest::newRow("named pipe") << QByteArray() << int(LuTrackStatus::CannotOpen);
    }
    void containerCheck()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, reason);
        QString path;
        if (bytes.isEmpty()) {
            // Opening a pipe must not wait for a writer.
            path = m_videos.filePath(QStringLiteral("pipe.mp4"));
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else {
            path = m_videos.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))
                                    + QStringLiteral(".mp4"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        }
        QCOMPARE(int(LuTrackProbe::checkContainer(path)), reason);
    }
};

QTEST_GUILESS_MAIN(tst_LuTrackProbe)
#include "tst_LuTrackProbe.moc"
