// The manifest read back as anyone may have left it: every figure in it is
// checked before it is used, and one that no export writes makes the
// manifest edited, even with its content digest made to match again.
#include "LuExportManifest.h"
#include "LuRecordingFolder.h"
#include "ManifestFixture.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// `at` with the member at `path` ("exported/0/size") set to `value`, or
// removed when `value` is undefined.
QJsonValue withMember(const QJsonValue &at, QStringList path, const QJsonValue &value)
{
    if (path.isEmpty())
        return value;
    const QString key = path.takeFirst();
    if (at.isArray()) {
        QJsonArray array = at.toArray();
        const int i = key.toInt();
        array[i] = withMember(array[i], path, value);
        return array;
    }
    QJsonObject object = at.toObject();
    const QJsonValue next = withMember(object.value(key), path, value);
    if (next.isUndefined())
        object.remove(key);
    else
        object.insert(key, next);
    return object;
}

qint64 sizeOf(const QString &exportedName)
{
    for (const ManifestFixture::File &f : ManifestFixture::exportedFiles())
        if (f.name == exportedName)
            return f.bytes.size();
    return -2;
}
}

class tst_LuExportManifest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_exports = 0;

    // A fresh export folder holding `json` as its manifest; the originals
    // folder beside it.
    QString lay(const QByteArray &json)
    {
        const QString folder = m_dir.filePath(QStringLiteral("export%1").arg(++m_exports));
        if (!ManifestFixture::lay(folder, originals(), json))
            qFatal("cannot write %s", qPrintable(folder));
        return folder;
    }
    QString originals() const { return m_dir.filePath(QStringLiteral("originals")); }

private slots:
    void figuresOutOfRange_data()
    {
        QTest::addColumn<QString>("member"); // empty: none changed
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("named"); // empty: no figure out of range
        const QString original = QStringLiteral("original ") + ManifestFixture::original().name;
        QTest::newRow("untouched") << "" << QJsonValue() << "";
        QTest::newRow("the same size written again") << "exported/0/size" << QJsonValue(1500) << "";
        QTest::newRow("size 1e300") << "exported/0/size" << QJsonValue(1e300) << "front.mp4 size";
        QTest::newRow("size 2^63") << "exported/0/size" << QJsonValue(9223372036854775808.0) << "front.mp4 size";
        QTest::newRow("size past 2^53") << "exported/0/size" << QJsonValue(9007199254740994.0) << "front.mp4 size";
        QTest::newRow("size below 0") << "exported/0/size" << QJsonValue(-1) << "front.mp4 size";
        QTest::newRow("size with a fraction") << "exported/0/size" << QJsonValue(1500.5) << "front.mp4 size";
        QTest::newRow("size as text") << "exported/1/size" << QJsonValue(QStringLiteral("45")) << "track.csv size";
        QTest::newRow("size missing") << "exported/1/size" << QJsonValue(QJsonValue::Undefined) << "track.csv size";
        QTest::newRow("original size 1e300") << "originals/0/size" << QJsonValue(1e300) << original + " size";
        QTest::newRow("original from 1e300") << "originals/0/from" << QJsonValue(1e300) << original + " from";
        QTest::newRow("original to -1e300") << "originals/0/to" << QJsonValue(-1e300) << original + " to";
        QTest::newRow("range to 1e300") << "range/to" << QJsonValue(1e300) << "range to";
        QTest::newRow("range backwards") << "range/from" << QJsonValue(20) << "range";
        QTest::newRow("range before 0") << "range/from" << QJsonValue(-1) << "range";
        QTest::newRow("format version 0.5") << "formatVersion" << QJsonValue(0.5) << "formatVersion";
        QTest::newRow("format version missing") << "formatVersion" << QJsonValue(QJsonValue::Undefined)
                                                << "formatVersion";
    }
    void figuresOutOfRange()
    {
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        QFETCH(QString, named);
        const QJsonObject written = QJsonDocument::fromJson(ManifestFixture::manifest().toJson()).object();
        const QByteArray json =
            member.isEmpty() ? ManifestFixture::manifest().toJson()
                             : ManifestFixture::withDigest(withMember(written, member.split(QLatin1Char('/')), value).toObject());

        LuExportManifest m;
        bool edited = !named.isEmpty();
        QString error;
        QStringList outOfRange{QStringLiteral("left from before")};
        QVERIFY2(LuExportManifest::fromJson(json, &m, &edited, &error, &outOfRange), qPrintable(error));
        QCOMPARE(edited, !named.isEmpty());
        QCOMPARE(outOfRange.contains(named), !named.isEmpty());
        QCOMPARE(outOfRange.isEmpty(), named.isEmpty());
        // What is not taken never reaches a comparison as a figure.
        for (const LuExportManifest::Exported &e : m.exported)
            QVERIFY(e.size == -1 || e.size == sizeOf(e.name));
        QVERIFY(m.rangeFrom >= 0 && m.rangeTo >= m.rangeFrom && m.rangeTo <= 15.5);

        QStringList lines;
        const LuExportManifest::Verification v = LuExportManifest::verify(
            lay(json), originals(), nullptr, [&](const LuExportManifest::Check &c) { lines << c.line(); });
        QVERIFY2(v.readable, qPrintable(v.error));
        QCOMPARE(v.allMatch(), named.isEmpty());
        if (named.isEmpty()) {
            QCOMPARE(lines.size(), m.exported.size() + m.originals.size());
            return;
        }
        const QString edit = QStringLiteral("manifest.json: edited after the export (out of range: ");
        QVERIFY2(lines.first().startsWith(edit) && lines.first().contains(named), qPrintable(lines.join('\n')));
        if (named.endsWith(QLatin1String(" size")) && !named.startsWith(QLatin1String("original"))) {
            const QString file = named.left(named.size() - 5);
            QVERIFY2(lines.contains(file + QStringLiteral(": size differs (the manifest gives no valid size, file ")
                                    + QString::number(sizeOf(file)) + QStringLiteral(" bytes)")),
                     qPrintable(lines.join('\n')));
        }
    }

    // A version above this one's is a manifest this build cannot read, not
    // an edit: verify stops, as with text that is no manifest.
    // An export written beside the recordings is known by its manifest where
    // folders of recordings are walked (a card's import, a folder opened):
    // its files are no drives of a camera.
    void exportFolderIsKnownByItsManifest()
    {
        const QString folder = lay(ManifestFixture::manifest().toJson());
        QVERIFY(LuRecordingFolder::isEvidenceExport(folder));
        const LuRecordingFolder::Walk walk = LuRecordingFolder::walk(QFileInfo(folder).path());
        QVERIFY2(walk.exports.contains(QDir::cleanPath(folder)), qPrintable(walk.exports.join(QLatin1Char(' '))));
        for (const QString &file : walk.recordings + walk.others)
            QVERIFY2(!file.startsWith(QDir::cleanPath(folder) + QLatin1Char('/')), qPrintable(file));
        // The originals beside it are walked as ever.
        QVERIFY(walk.recordings.contains(QDir(originals()).filePath(ManifestFixture::original().name)));
    }

    void newerFormatIsNotRead()
    {
        QJsonObject root = QJsonDocument::fromJson(ManifestFixture::manifest().toJson()).object();
        root.insert(QStringLiteral("formatVersion"), 2);
        const LuExportManifest::Verification v = LuExportManifest::verify(lay(ManifestFixture::withDigest(root)));
        QVERIFY(!v.readable);
        QVERIFY2(v.error.endsWith(QLatin1String("manifest.json: written in a newer format (2)")), qPrintable(v.error));
    }
};

QTEST_GUILESS_MAIN(tst_LuExportManifest)
#include "tst_LuExportManifest.moc"
