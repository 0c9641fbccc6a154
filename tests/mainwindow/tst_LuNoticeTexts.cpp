// What the window says when files are left out, a recording cannot play or
// an export cannot be prepared: counted, named, with the reason.
#include "LuNoticeTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_LuNoticeTexts : public QObject
{
    Q_OBJECT

private slots:
    // All files counted, the first three named with their reason, the rest
    // only hinted at.
    void leftOutNamesAFewAndCountsAll()
    {
        QList<QPair<QString, LuDropFilter::Verdict>> files{{QStringLiteral("/card/notes.txt"), LuDropFilter::NotARecording},
                                                            {QStringLiteral("/card/gone.mp4"), LuDropFilter::Missing}};
        QCOMPARE(LuNoticeTexts::leftOut(files), QStringLiteral("2 个文件未加入：notes.txt (不是录像), gone.mp4 (不存在)"));
        for (int i = 0; i < 3; ++i)
            files.append({QStringLiteral("/card/more%1.jpg").arg(i), LuDropFilter::NotARecording});
        const QString five = LuNoticeTexts::leftOut(files);
        QVERIFY2(five.startsWith(QStringLiteral("5 个文件未加入：")) && five.endsWith(QStringLiteral("more0.jpg (不是录像), …")),
                 qPrintable(five));
        QVERIFY(!five.contains(QLatin1String("more1")));
        QCOMPARE(LuNoticeTexts::leftOut({}), QString());
    }

    void unplayableSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no such file
        QTest::addColumn<QString>("reason");
        QTest::newRow("gone") << QByteArray() << QStringLiteral("文件已不存在");
        QTest::newRow("text") << QByteArray("just some words, no video") << QStringLiteral("不是视频文件");
        // A movie's data without its index: a recorder that lost power.
        QTest::newRow("power loss") << QByteArray::fromHex("00000010") + "ftypisom" + QByteArray(4, '\0')
                                           + QByteArray::fromHex("00000100") + "mdat" + QByteArray(32, 'v')
                                    << QStringLiteral("文件已损坏（录制时可能断电）");
    }
    void unplayableSaysWhy()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("clip.MP4"));
        if (!bytes.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QCOMPARE(LuNoticeTexts::unplayable(path), reason);
    }

    void exportProblemsInTheUsersWords()
    {
        QCOMPARE(LuNoticeTexts::exportProblem(QStringLiteral("the out mark must lie after the in mark")),
                 QStringLiteral("出点必须在入点之后。"));
        // One the window does not know is not lost.
        QCOMPARE(LuNoticeTexts::exportProblem(QStringLiteral("something new")), QStringLiteral("something new"));
    }
};

QTEST_APPLESS_MAIN(tst_LuNoticeTexts)
#include "tst_LuNoticeTexts.moc"
