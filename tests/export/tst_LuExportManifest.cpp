// The manifest read back as anyone may have left it: every figure in it is
// checked before it is used, and one that no export writes makes the
// manifest edited, even with its content digest made to match again.
#include "LuExportManifest.h"
#include "LuRecordingFolder.h"
#include "ManifestFixture.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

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

    // The manifest an export writes, with the members at `edits` (as for
    // withMember) changed and its digest made to match again.
    static QByteArray edited(const QVector<QPair<QString, QJsonValue>> &edits)
    {
        QJsonValue root = QJsonDocument::fromJson(ManifestFixture::manifest().toJson()).object();
        for (const auto &edit : edits)
            root = withMember(root, edit.first.split(QLatin1Char('/')), edit.second);
        return ManifestFixture::withDigest(root.toObject());
    }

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

    // Names in a manifest come from whoever wrote it: verify reads regular
    // files inside the folders it was given and nothing else, never past
    // the size the manifest states, and names what it refused. Each row is
    // an export with a file swapped for a link, a pipe or a name leading
    // out; @ in a name or path stands for the case's own folder. A row whose
    // file never ends (/proc/self/pagemap, listed with size 0) would hang
    // a verify that follows it: it ends because verify refuses it.
    void readsOnlyInsideItsFolders_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("member"); // edited in the manifest, or empty
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("originalsFolder"); // "@/originals", another, or none
        QTest::addColumn<QString>("line"); // the line that tells
        QTest::addColumn<bool>("allMatch");
        const QString original = ManifestFixture::original().name;
        const QString notGiven = QStringLiteral("original %1: not found, not checked (no folder of originals given)").arg(original);
        const QString given = QStringLiteral("@/originals");

        QTest::newRow("a listed file linked to /proc/self/pagemap, size 0")
            << "front.mp4 -> /proc/self/pagemap" << "exported/0/size" << QJsonValue(0) << given
            << "front.mp4: refused (a link)" << false;
        QTest::newRow("a listed file linked out of the folder, the same bytes")
            << "front.mp4 -> @/outside/front.mp4" << "" << QJsonValue() << given << "front.mp4: refused (a link)" << false;
        QTest::newRow("a listed file in a folder linked out")
            << "clips -> @/outside" << "exported/0/name" << QJsonValue(QStringLiteral("clips/front.mp4")) << given
            << "clips/front.mp4: refused (reached through a link (clips))" << false;
        QTest::newRow("a listed file by an absolute name")
            << "" << "exported/0/name" << QJsonValue(QStringLiteral("@/outside/front.mp4")) << given
            << "@/outside/front.mp4: refused (an absolute path)" << false;
        QTest::newRow("a listed file by a name that climbs out")
            << "" << "exported/0/name" << QJsonValue(QStringLiteral("../outside/front.mp4")) << given
            << "../outside/front.mp4: refused (a path that climbs out of its folder)" << false;
        QTest::newRow("a listed file that is a pipe") << "front.mp4 is a pipe" << "" << QJsonValue() << given
                                                      << "front.mp4: refused (not a regular file)" << false;
        QTest::newRow("a link to a folder outside, not listed")
            << "elsewhere -> @/outside" << "" << QJsonValue() << given << "elsewhere: not listed in the manifest"
            << false;

        QTest::newRow("an original at its recorded path, no originals folder")
            << "" << "originals/0/path" << QJsonValue(QStringLiteral("@/outside/") + original) << ""
            << notGiven << true;
        QTest::newRow("an original recorded as /proc/self/pagemap, size 0, no originals folder")
            << "size 0" << "originals/0/path" << QJsonValue(QStringLiteral("/proc/self/pagemap")) << "" << notGiven
            << true;
        QTest::newRow("an original recorded as /proc/self/pagemap, found by name")
            << "" << "originals/0/path" << QJsonValue(QStringLiteral("/proc/self/pagemap")) << given
            << QStringLiteral("original %1: ok").arg(original) << true;
        QTest::newRow("an original named to climb out of the originals folder")
            << "" << "originals/0/name" << QJsonValue(QStringLiteral("../../../../../../../../../..@/outside/") + original)
            << given
            << QStringLiteral("original ../../../../../../../../../..@/outside/%1: refused (a path that climbs out of its "
                              "folder)")
                   .arg(original)
            << false;
        QTest::newRow("an original linked in the originals folder")
            << "original -> @/outside" << "" << QJsonValue() << given
            << QStringLiteral("original %1: refused (a link)").arg(original) << false;
        QTest::newRow("an original in /proc, size 0")
            << "size 0" << "originals/0/name" << QJsonValue(QStringLiteral("pagemap")) << "/proc/self"
            << "original pagemap: refused (a file the kernel makes up as it is read)" << false;
    }
    void readsOnlyInsideItsFolders()
    {
        QFETCH(QString, change);
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        QFETCH(QString, originalsFolder);
        QFETCH(QString, line);
        QFETCH(bool, allMatch);
        const QString at = m_dir.filePath(QStringLiteral("case%1").arg(++m_exports));
        const auto here = [&at](QString text) { return text.replace(QLatin1Char('@'), at); };
        const QString folder = at + QStringLiteral("/export");
        const QString outside = at + QStringLiteral("/outside");
        const QString original = ManifestFixture::original().name;
        // The files as the export wrote them, once more outside its folders.
        QVERIFY(ManifestFixture::lay(outside, outside, QByteArray()));

        QVector<QPair<QString, QJsonValue>> edits;
        if (!member.isEmpty())
            edits.append({member, value.isString() ? QJsonValue(here(value.toString())) : value});
        if (change == QLatin1String("size 0"))
            edits.append({QStringLiteral("originals/0/size"), 0});
        QVERIFY(ManifestFixture::lay(folder, at + QStringLiteral("/originals"), edited(edits)));

        const QString arrow = QStringLiteral(" -> ");
        if (change.contains(arrow)) {
            const QString name = change.section(arrow, 0, 0);
            const QString target = here(change.section(arrow, 1));
            const QString link = name == QLatin1String("original") ? at + QStringLiteral("/originals/") + original
                                                                   : folder + QLatin1Char('/') + name;
            QFile::remove(link);
            QVERIFY(QFile::link(name == QLatin1String("original") ? target + QLatin1Char('/') + original : target, link));
        } else if (change == QLatin1String("front.mp4 is a pipe")) {
            QVERIFY(QFile::remove(folder + QStringLiteral("/front.mp4")));
            QCOMPARE(::mkfifo(QFile::encodeName(folder + QStringLiteral("/front.mp4")).constData(), 0600), 0);
        }

        QStringList lines;
        const LuExportManifest::Verification v = LuExportManifest::verify(
            folder, here(originalsFolder), nullptr, [&](const LuExportManifest::Check &c) { lines << c.line(); });
        QVERIFY2(v.readable, qPrintable(v.error));
        QVERIFY2(lines.contains(here(line)), qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(v.allMatch(), allMatch);
    }

    // The manifest itself is read as any listed file: never through a link,
    // never from a pipe or past the largest manifest there is.
    void manifestReadOnlyFromTheFolder_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("error"); // how the error ends
        QTest::newRow("a link to /proc/self/pagemap") << "link /proc/self/pagemap" << "manifest.json: refused (a link)";
        QTest::newRow("a link to a good manifest outside") << "link outside" << "manifest.json: refused (a link)";
        QTest::newRow("a pipe") << "pipe" << "manifest.json: refused (not a regular file)";
        QTest::newRow("larger than any manifest") << "large" << "manifest.json: larger than any manifest (over 16777216 bytes)";
    }
    void manifestReadOnlyFromTheFolder()
    {
        QFETCH(QString, change);
        QFETCH(QString, error);
        const QString folder = lay(ManifestFixture::manifest().toJson());
        const QString manifest = folder + QStringLiteral("/manifest.json");
        if (change == QLatin1String("large")) {
            // A manifest that verifies, padded past the largest there is.
            QFile file(manifest);
            QVERIFY(file.open(QIODevice::Append));
            QVERIFY(file.resize((16 << 20) + 2));
        } else {
            const QString outside = m_dir.filePath(QStringLiteral("outside-manifest%1.json").arg(m_exports));
            QVERIFY(QFile::rename(manifest, outside));
            if (change == QLatin1String("pipe"))
                QCOMPARE(::mkfifo(QFile::encodeName(manifest).constData(), 0600), 0);
            else
                QVERIFY(QFile::link(change == QLatin1String("link outside") ? outside : change.section(QLatin1Char(' '), 1),
                                    manifest));
        }
        const LuExportManifest::Verification v = LuExportManifest::verify(folder, originals());
        QVERIFY(!v.readable);
        QVERIFY2(v.error.endsWith(error), qPrintable(v.error));
    }

    // Qt's reader keeps the last of two members of one name, others the
    // first: a manifest with a key given twice says two things, and is
    // edited whichever one the export wrote. The digest matches what Qt
    // reads, so only the text tells.
    void keyGivenTwice_data()
    {
        QTest::addColumn<QByteArray>("from"); // in the written manifest
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("named");
        const QByteArray frontDigest = LuSha256::ofBytes(ManifestFixture::exportedFiles()[0].bytes);
        QTest::newRow("a file's digest, the true one last")
            << QByteArray("\"sha256\": \"" + frontDigest + "\"")
            << QByteArray("\"sha256\": \"" + QByteArray(64, '0') + "\", \"sha256\": \"" + frontDigest + "\"")
            << "exported/sha256";
        QTest::newRow("the list of files, an empty one first")
            << QByteArray("\"exported\": [") << QByteArray("\"exported\": [], \"exported\": [") << "exported";
        QTest::newRow("the content digest, spelt with an escape")
            << QByteArray("\"contentSha256\":")
            << QByteArray("\"contentSha256\": \"0\", \"\\u0063ontentSha256\":") << "contentSha256";
        QTest::newRow("the format, its version given twice")
            << QByteArray("\"formatVersion\": 1") << QByteArray("\"formatVersion\": 2, \"formatVersion\": 1")
            << "formatVersion";
    }
    void keyGivenTwice()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, named);
        const QByteArray written = ManifestFixture::manifest().toJson();
        QVERIFY2(written.contains(from), written.constData());
        QByteArray json = written;
        json.replace(json.indexOf(from), from.size(), to);
        // What Qt reads is the manifest as written.
        QCOMPARE(QJsonDocument::fromJson(json).object(), QJsonDocument::fromJson(written).object());

        LuExportManifest m;
        bool edited = false;
        QString error, twice;
        QVERIFY2(LuExportManifest::fromJson(json, &m, &edited, &error, nullptr, &twice), qPrintable(error));
        QVERIFY(edited);
        QCOMPARE(twice, named);
        QStringList lines;
        const LuExportManifest::Verification v = LuExportManifest::verify(
            lay(json), originals(), nullptr, [&](const LuExportManifest::Check &c) { lines << c.line(); });
        QVERIFY(!v.allMatch());
        QCOMPARE(lines.first(), QStringLiteral("manifest.json: edited after the export (the key %1 given twice)").arg(named));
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
