// The export manifest over arbitrary text, read as "dravelo-track verify"
// reads it: laid as manifest.json beside the files of a small export whose
// seed manifest verifies. What must hold: every figure taken is in range,
// verify and the reader agree on what is a manifest, and a verify passes
// only a manifest whose content is what the export wrote.
#include "FuzzInput.h"
#include "LuExportManifest.h"
#include "ManifestFixture.h"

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

    const LuExportManifest::Verification v = LuExportManifest::verify(scene.folder, scene.originals);
    if (v.readable != read)
        fuzzFailure("verify and the reader disagree on what is a manifest", v.error);
    if (v.allMatch() && (edited || !scene.written.contains(QJsonDocument::fromJson(json).object())))
        fuzzFailure("a changed manifest verified ok");
    for (const LuExportManifest::Check &c : v.checks)
        if (c.outcome < LuExportManifest::Check::Ok || c.outcome > LuExportManifest::Check::Cancelled)
            fuzzFailure("a check without an outcome", c.name);
    return 0;
}
