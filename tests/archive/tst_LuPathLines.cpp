// The archive's JSON-lines files written again for a camera folder that
// moved: the lines of its files only (never those of a folder whose name
// merely begins alike), every other line byte for byte, lines a crash cut
// or someone edited left as the readers pass them over, and a second run
// that changes nothing.
#include "CardFixture.h"
#include "LuImportLog.h"
#include "LuPathLines.h"

#include <QtTest>

class tst_LuPathLines : public QObject
{
    Q_OBJECT

private slots:
    void moveFolder()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("log"));
        const QString digest(64, QLatin1Char('a'));
        const QByteArray kept1 =
            QStringLiteral("{\"path\":\"Van 2/2024/01/31/a.MP4\",\"size\":1,\"mtime\":2,\"sha256\":\"%1\"}").arg(digest).toUtf8();
        const QByteArray kept2 =
            QStringLiteral("{\"path\":\"Vanilla/x.MP4\", \"size\":1,\"mtime\":2,\"sha256\":\"%1\"}").arg(digest).toUtf8();
        const QByteArray twice =
            QStringLiteral("{\"path\":\"Van/b.MP4\",\"path\":\"Van/c.MP4\",\"size\":1,\"mtime\":2,\"sha256\":\"%1\"}").arg(digest).toUtf8();
        const QByteArray cut = "{\"path\":\"Van/2024/01/31/d.MP4\",\"si";
        const QByteArray moved =
            QStringLiteral("{\"path\":\"Van/2024/01/31/e.MP4\",\"size\":3,\"mtime\":4,\"sha256\":\"%1\",\"damagedCopy\":\"Van/2024/01/31/e.MP4.damaged-20260101-101010\"}")
                .arg(digest)
                .toUtf8();
        QVERIFY(Card::write(dir.path(), QStringLiteral("log"), kept1 + '\n' + kept2 + '\n' + twice + '\n' + moved + '\n' + cut));
        QString error;
        QVERIFY2(LuPathLines::moveFolder(log, {QStringLiteral("path"), QStringLiteral("damagedCopy")}, QStringLiteral("Van"),
                                         QStringLiteral("Family van"), &error),
                 qPrintable(error));
        const QList<QByteArray> lines = Card::read(log).split('\n');
        QCOMPARE(lines.size(), 6); // the cut line now ends its line
        QCOMPARE(lines.at(0), kept1);
        QCOMPARE(lines.at(1), kept2);
        QCOMPARE(lines.at(2), twice);
        QCOMPARE(lines.at(4), cut);
        LuImportLog::Entry e;
        QString why;
        QVERIFY2(LuImportLog::fromLine(lines.at(3), &e, &why), qPrintable(why));
        QCOMPARE(e.path, QStringLiteral("Family van/2024/01/31/e.MP4"));
        QCOMPARE(e.damagedCopy, QStringLiteral("Family van/2024/01/31/e.MP4.damaged-20260101-101010"));
        QCOMPARE(e.size, 3);
        QCOMPARE(e.mtimeMs, 4);
        QVERIFY(!QFileInfo::exists(LuPathLines::temporaryOf(log)));

        // Again: nothing of it lies in the old folder any more.
        const QByteArray once = Card::read(log);
        QVERIFY(LuPathLines::moveFolder(log, {QStringLiteral("path")}, QStringLiteral("Van"), QStringLiteral("Family van"), &error));
        QCOMPARE(Card::read(log), once);
        // No file: nothing to move.
        QVERIFY(LuPathLines::moveFolder(dir.filePath(QStringLiteral("none")), {QStringLiteral("path")}, QStringLiteral("Van"),
                                        QStringLiteral("X"), &error));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("none"))));
    }
};

QTEST_GUILESS_MAIN(tst_LuPathLines)
#include "tst_LuPathLines.moc"
