#include "LuDropFilter.h"

#include <QMimeData>
#include <QUrl>
#include <QtTest>

class tst_LuDropFilter : public QObject
{
    Q_OBJECT

private slots:
    void isSupportedPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("supported");
        QTest::newRow("C:/a/x.MOV") << "C:/a/x.MOV" << true;
        QTest::newRow("C:/a/x.avi") << "C:/a/x.avi" << false;
        QTest::newRow("mp4 lower") << "/home/d/trip/x.mp4" << true;
        QTest::newRow("MP4 upper") << "/home/d/trip/X.MP4" << true;
        QTest::newRow("mixed case ts") << "/media/card/REC0001.Ts" << true;
        QTest::newRow("jpg") << "/media/card/REC0001.jpg" << false;
        QTest::newRow("empty") << "" << false;
        // The first four characters are never looked at.
        QTest::newRow("extension only in the first four") << ".mp4" << false;
        QTest::newRow("right after them") << ".mp4.mp4" << true;
    }
    void isSupportedPath()
    {
        QFETCH(QString, path);
        QFETCH(bool, supported);
        QCOMPARE(LuDropFilter::isSupportedPath(path), supported);
    }

    void supportedPaths()
    {
        QMimeData data;
        QCOMPARE(LuDropFilter::supportedPaths(&data), QStringList());
        data.setText(QStringLiteral("/tmp/a.mp4"));
        QCOMPARE(LuDropFilter::supportedPaths(&data), QStringList()); // plain text is no file list
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/trip/x.avi")),
                      QUrl::fromLocalFile(QStringLiteral("/tmp/trip/b.MOV")),
                      QUrl(QStringLiteral("https://example.invalid/c.mp4")),
                      QUrl::fromLocalFile(QStringLiteral("/tmp/trip/a.mp4"))});
        QCOMPARE(LuDropFilter::supportedPaths(&data), (QStringList{"/tmp/trip/b.MOV", "/tmp/trip/a.mp4"}));
        QCOMPARE(LuDropFilter::supportedPaths(nullptr), QStringList());
    }
};

QTEST_APPLESS_MAIN(tst_LuDropFilter)
#include "tst_LuDropFilter.moc"
