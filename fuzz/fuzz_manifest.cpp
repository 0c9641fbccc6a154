// The export manifest over arbitrary text, read as "dravelo-track verify"
// reads it: laid as manifest.json beside the files of a small export whose
// seed manifest verifies. What must hold: every figure taken is in range,
// verify and the reader agree on what is a manifest, a verify passes only a
// manifest whose content is what the export wrote (and which says it once:
// no key given twice), and no file is read but a regular one inside the
// folder given for it. The originals' folder holds links for names to
// reach: one to the export's front.mp4, one to /proc/self/pagemap.
#include "FuzzInput.h"
#include "LuExportManifest.h"
#include "ManifestFixture.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {
struct Scene {
    QString folder;
    QString originals;
    QVector<QJsonObject> written; // the manifests an export writes for these files

    Scene()
    {
        silenceDiagnostics();
        folder = scratchFolder() + QStringLiteral("/export");
        originals = scratchFolder() + QStringLiteral("/originals");
        if (!ManifestFixture::lay(folder, originals, QByteArray()))
            fuzzFailure("cannot lay the export", folder);
        if (!QFile::link(folder + QStringLiteral("/front.mp4"), originals + QStringLiteral("/linked.MP4"))
            || !QFile::link(QStringLiteral("/proc/self/pagemap"), originals + QStringLiteral("/pagemap")))
            fuzzFailure("cannot lay the links", originals);
        for (const bool damaged : {false, true})
            written.append(QJsonDocument::fromJson(ManifestFixture::manifest(damaged).toJson()).object());
    }
};

bool seconds(double s)
{
    return std::isfinite(s) && std::abs(s) <= 1e9;
}

bool bytes(qint64 size)
{
    return size == -1 || (size >= 0 && size <= (qint64(1) << 53));
}

void checkFigures(const LuExportManifest &m, bool edited, const QStringList &outOfRange)
{
    if (!outOfRange.isEmpty() && !edited)
        fuzzFailure("figures out of range in a manifest not taken as edited", outOfRange.join(QLatin1Char(',')));
    if (!seconds(m.rangeFrom) || !seconds(m.rangeTo) || m.rangeFrom < 0 || m.rangeTo < m.rangeFrom)
        fuzzFailure("range taken out of range", QStringLiteral("%1 %2").arg(m.rangeFrom).arg(m.rangeTo));
    for (const LuExportManifest::Original &o : m.originals)
        if (!bytes(o.size) || !seconds(o.from) || !seconds(o.to))
            fuzzFailure("original's figures taken out of range", o.name);
    for (const LuExportManifest::Exported &e : m.exported)
        if (!bytes(e.size))
            fuzzFailure("exported size taken out of range", e.name);
}

// The members of every object, counted as the text writes them (a key is a
// string followed by a colon) and as Qt's reader keeps them: they differ
// only when a key is given twice in one object.
int keysWritten(const QByteArray &json)
{
    int keys = 0;
    for (int at = 0; at < json.size(); ++at) {
        if (json[at] != '"')
            continue;
        for (++at; at < json.size() && json[at] != '"'; ++at)
            if (json[at] == '\\')
                ++at;
        int next = at + 1;
        while (next < json.size() && QByteArray(" \t\r\n").contains(json[next]))
            ++next;
        keys += next < json.size() && json[next] == ':';
    }
    return keys;
}

int keysKept(const QJsonValue &value)
{
    int keys = 0;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        keys += object.size();
        for (const QJsonValue &v : object)
            keys += keysKept(v);
    } else if (value.isArray()) {
        for (const QJsonValue &v : value.toArray())
            keys += keysKept(v);
    }
    return keys;
}

// A file a check read is a regular one inside `folder`, reached without a
// link: its path, made canonical, is the folder's with the same steps.
void checkReadInside(const LuExportManifest::Check &c, const QString &folder)
{
    const bool read = c.outcome == LuExportManifest::Check::Ok || c.outcome == LuExportManifest::Check::HashDiffers;
    if (!read)
        return;
    const QFileInfo info(c.path);
    const QString relative = QDir(folder).relativeFilePath(c.path);
    const QString expected = QDir::cleanPath(QFileInfo(folder).canonicalFilePath() + QLatin1Char('/') + relative);
    if (relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative) || info.isSymLink()
        || info.canonicalFilePath() != expected)
        fuzzFailure("a file read outside its folder or through a link", c.path);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Scene scene;
    const QByteArray json(reinterpret_cast<const char *>(data), int(size));
    if (!ManifestFixture::write(scene.folder + QLatin1Char('/') + LuExportManifest::FileName, json))
        fuzzFailure("cannot write the manifest");

    LuExportManifest m;
    bool edited = false;
    QString error;
    QStringList outOfRange;
    const bool read = LuExportManifest::fromJson(json, &m, &edited, &error, &outOfRange);
    if (read)
        checkFigures(m, edited, outOfRange);
    else if (error.isEmpty())
        fuzzFailure("no manifest, and no reason given");

    const QJsonDocument document = QJsonDocument::fromJson(json);
    const bool twice = read && keysWritten(json) != keysKept(document.object());
    if (twice && !edited)
        fuzzFailure("a key given twice in a manifest not taken as edited");

    const LuExportManifest::Verification v = LuExportManifest::verify(scene.folder, scene.originals);
    if (v.readable != read)
        fuzzFailure("verify and the reader disagree on what is a manifest", v.error);
    if (v.allMatch() && (edited || twice || !scene.written.contains(document.object())))
        fuzzFailure("a changed manifest verified ok");
    for (const LuExportManifest::Check &c : v.checks) {
        if (c.outcome < LuExportManifest::Check::Ok || c.outcome > LuExportManifest::Check::Refused)
            fuzzFailure("a check without an outcome", c.name);
        checkReadInside(c, c.original ? scene.originals : scene.folder);
    }
    return 0;
}
