// The model files the suggestions may use besides the packaged detectors:
// a file that is not such a model is refused (checked off the window's
// thread) and what was kept before stays; none can be chosen again.
#include "LuRedactionMode.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class tst_LuRedactionMode : public QObject
{
    Q_OBJECT

private slots:
    void aFileThatIsNoModelIsRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text as a face model") << 0 << QByteArray("not a network\n");
        QTest::newRow("text as a text model") << 1 << QByteArray("not a network\n");
        QTest::newRow("cut bytes as a face model") << 0 << QByteArray("\x08\x07\x12\x04onnx", 10);
    }

    void aFileThatIsNoModelIsRefused()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString kept = dir.filePath(QStringLiteral("kept.onnx"));
        const QString key = kind == 0 ? QStringLiteral("redact/faceModel") : QStringLiteral("redact/textModel");
        QSettings().setValue(key, kept);
        const QString path = dir.filePath(QStringLiteral("model.onnx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        LuRedactionMode mode;
        QSignalSpy checked(&mode, &LuRedactionMode::modelChecked);
        mode.useModel(kind, path);
        QVERIFY(checked.wait(30000));
        QCOMPARE(checked.at(0).at(0).toInt(), kind);
        QVERIFY(!checked.at(0).at(1).toBool());
        QCOMPARE(LuRedactionMode::model(kind), kept);

        // None: the packaged detectors alone.
        mode.useModel(kind, QString());
        QCOMPARE(checked.count(), 2);
        QVERIFY(LuRedactionMode::model(kind).isEmpty());
    }
};

QTEST_MAIN(tst_LuRedactionMode)
#include "tst_LuRedactionMode.moc"
