#include "LuArchiveLayout.h"

#include "LuRecordingName.h"

namespace {
constexpr int kMaxFolderName = 64;
const char kLongForm[] = "yyyyMMddHHmmss";
const char kShortForm[] = "yyMMddHHmmss";
}

QString LuArchiveLayout::safeFolderName(const QString &text)
{
    QString safe;
    for (const QChar c : text) {
        const bool kept = c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') ||
                          c == QLatin1Char('.') || c == QLatin1Char(' ') || c == QLatin1Char('+');
        safe += kept ? c : QLatin1Char('_');
    }
    safe = safe.left(kMaxFolderName);
    while (safe.startsWith(QLatin1Char('.')) || safe.startsWith(QLatin1Char(' ')))
        safe.remove(0, 1);
    while (safe.endsWith(QLatin1Char('.')) || safe.endsWith(QLatin1Char(' ')))
        safe.chop(1);
    return safe.isEmpty() ? QStringLiteral("camera") : safe;
}

QString LuArchiveLayout::cameraOf(const QString &fileName)
{
    // The camera pattern of the bare name: "<prefix><shape>*<extension>",
    // its digits written as '#'.
    const LuRecordingName name(fileName);
    const QString pattern = name.camera();
    const int star = pattern.lastIndexOf(QLatin1Char('*'));
    QString extension = pattern.mid(star + 1);
    if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    QString form;
    if (!name.hasStamp()) {
        form = QStringLiteral("unstamped");
    } else {
        // Each digit of the stamp by what it counts, so that the folder reads
        // as the form the camera names its files in.
        const QString shape = pattern.left(star);
        const int digits = shape.count(QLatin1Char('#'));
        const char *letters = digits == 14 ? kLongForm : kShortForm;
        int next = 0;
        for (const QChar c : shape)
            form += c == QLatin1Char('#') && next < digits ? QLatin1Char(letters[next++]) : c;
    }
    // The extension joins with '_': a folder named "….MP4" would be taken for
    // a recording by whatever judges files by their names.
    return safeFolderName(extension.isEmpty() ? form : form + QLatin1Char('_') + extension.toUpper());
}

LuArchiveLayout::Place LuArchiveLayout::placeOf(const QString &fileName, const QDateTime &modified,
                                                const QString &camera)
{
    Place place;
    place.camera = camera.isEmpty() ? cameraOf(fileName) : safeFolderName(camera);
    const LuRecordingName name(fileName);
    place.fromStamp = name.hasStamp();
    place.date = place.fromStamp ? name.stamp().date() : modified.toLocalTime().date();
    place.relativePath =
        QStringLiteral("%1/%2/%3").arg(place.camera, place.date.toString(QStringLiteral("yyyy/MM/dd")), fileName);
    return place;
}
