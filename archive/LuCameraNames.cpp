/*
 * Keeps the card-to-camera-folder names in a JSON file in the archive's root and picks each
 * source's camera folder for an import. The file is only ever changed whole: remember() and
 * moveCamera() each read every card, change the hash and write all of it back through
 * LuPathLines::replaceWhole. choose() first maps the import log's files by name and size to their
 * top folders, then goes through each source's volume, the remembered cards and the labels in a
 * fixed order of precedence. foldersOf() turns its choices into the map the import plan takes.
 */
#include "LuCameraNames.h"

#include "LuArchiveLayout.h"
#include "LuArchiveLog.h"
#include "LuPathLines.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>


namespace {
// What formatting writes when nobody named the card, on the desktops that
// format cards.
const char *const kNoLabel[] = {"NO NAME", "NO_NAME", "UNTITLED", "UNNAMED", "NEW VOLUME", "DISK", "REMOVABLE DISK"};

// The path's first folder: "Family car/2024/01/31/x.MP4" gives "Family car"; a path with no slash,
// or one starting with '/', gives an empty string.
QString folderOfPath(const QString &relativePath)
{
    const int slash = relativePath.indexOf(QLatin1Char('/'));
    return slash > 0 ? relativePath.left(slash) : QString();
}

}

QString LuCameraNames::fileName()
{
    return QStringLiteral(".dravelo-cameras.json");
}

QString LuCameraNames::pathIn(const QString &archiveRoot)
{
    return archiveRoot + QLatin1Char('/') + fileName();
}

QHash<QString, LuCameraNames::Card> LuCameraNames::read(const QString &archiveRoot)
{
    QHash<QString, Card> cards;
    QFile file(pathIn(archiveRoot));
    // A missing or unreadable file reads as no card remembered, with no warning.
    if (!file.open(QIODevice::ReadOnly))
        return cards;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) {
        qCWarning(lcArchive).noquote() << file.fileName() << "is no list of cameras: no name is remembered";
        return cards;
    }
    // A missing "cards" key reads as an empty array; an entry that is no object reads as an empty
    // one and is then left out by the uuid check below.
    for (const QJsonValue &value : document.object().value(QLatin1String("cards")).toArray()) {
        const QJsonObject o = value.toObject();
        Card card;
        card.uuid = o.value(QLatin1String("uuid")).toString();
        card.camera = o.value(QLatin1String("camera")).toString();
        card.label = o.value(QLatin1String("label")).toString();
        // An unreadable "named" gives an invalid QDateTime; the card is kept all the same.
        card.named = QDateTime::fromString(o.value(QLatin1String("named")).toString(), Qt::ISODate);
        // Anyone may edit the file: a name that is no folder name of ours is
        // never used as one.
        if (card.uuid.isEmpty() || card.camera.isEmpty() || LuArchiveLayout::nameAsFolder(card.camera) != card.camera) {
            qCWarning(lcArchive).noquote() << file.fileName() << "names no camera folder for card" << card.uuid
                                           << ":" << card.camera << "left out";
            continue;
        }
        // A uuid listed twice keeps its last entry.
        cards.insert(card.uuid, card);
    }
    return cards;
}

bool LuCameraNames::write(const QString &archiveRoot, const QHash<QString, Card> &cards, QString *error)
{
    QStringList uuids = cards.keys();
    // QHash has no fixed order, so sorting the uuids keeps the file's text the same for the same
    // cards.
    uuids.sort();
    QJsonArray list;
    for (const QString &uuid : qAsConst(uuids)) {
        const Card &card = cards[uuid];
        list.append(QJsonObject{{QStringLiteral("uuid"), card.uuid},
                                {QStringLiteral("camera"), card.camera},
                                {QStringLiteral("label"), card.label},
                                {QStringLiteral("named"), card.named.toUTC().toString(Qt::ISODate)}});
    }
    const QByteArray text = QJsonDocument(QJsonObject{{QStringLiteral("cards"), list}}).toJson();
    QString why;
    // `error` is touched only on failure, and only when it is given.
    if (LuPathLines::replaceWhole(pathIn(archiveRoot), text, &why))
        return true;
    if (error)
        *error = why;
    return false;
}

bool LuCameraNames::remember(const QString &archiveRoot, const Card &card, QString *error)
{
    QHash<QString, Card> cards = read(archiveRoot);
    const auto known = cards.constFind(card.uuid);
    // Same camera and label: nothing is written and the earlier "named" time stays, since it is
    // not compared.
    if (known != cards.cend() && known->camera == card.camera && known->label == card.label)
        return true;
    // Otherwise the new card replaces the old entry whole.
    cards.insert(card.uuid, card);
    return write(archiveRoot, cards, error);
}

bool LuCameraNames::moveCamera(const QString &archiveRoot, const QString &from, const QString &to, QString *error)
{
    QHash<QString, Card> cards = read(archiveRoot);
    bool changed = false;
    for (Card &card : cards)
        if (card.camera == from) {
            card.camera = to;
            changed = true;
        }
    // With no card in `from` nothing is written, so a second call after a move returns true
    // without writing.
    return !changed || write(archiveRoot, cards, error);
}

QString LuCameraNames::labelName(const QString &label, const QString &uuid)
{
    // Examples: " no name " gives empty; "1234-ABCD" gives empty (the uuid itself, or the 4-4 hex
    // form); "DASHCAM" becomes nameAsFolder("DASHCAM").
    const QString trimmed = label.trimmed();
    for (const char *none : kNoLabel)
        if (trimmed.compare(QLatin1String(none), Qt::CaseInsensitive) == 0)
            return QString();
    if (!uuid.isEmpty() && trimmed.compare(uuid, Qt::CaseInsensitive) == 0)
        return QString();
    // A desktop mounts a card without a label at its UUID's name.
    static const QRegularExpression uuidLike(
        QStringLiteral("^([0-9A-F]{4}-[0-9A-F]{4}|[0-9A-F]{16}|[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12})$"),
        QRegularExpression::CaseInsensitiveOption);
    if (uuidLike.match(trimmed).hasMatch())
        return QString();
    return LuArchiveLayout::nameAsFolder(trimmed);
}

const LuRemovableVolumes::Volume *LuCameraNames::volumeOf(const QString &path,
                                                          const QVector<LuRemovableVolumes::Volume> &volumes)
{
    // The slash added before the prefix test keeps "/media/CARD2/x" out of a volume at
    // "/media/CARD"; of several holding volumes the longest root, the deepest mount, wins.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const LuRemovableVolumes::Volume *found = nullptr;
    for (const LuRemovableVolumes::Volume &v : volumes) {
        const QString root = QDir::cleanPath(v.rootPath);
        const bool inside = absolute == root || absolute.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
        if (inside && (!found || root.size() > QDir::cleanPath(found->rootPath).size()))
            found = &v;
    }
    // The pointer points into `volumes` and lives only as long as that vector stays unchanged.
    return found;
}

QHash<QString, LuCameraNames::Choice> LuCameraNames::choose(const QVector<LuCardScan::Item> &items,
                                                            const QString &given, const QString &archiveRoot,
                                                            const QHash<QString, LuImportLog::Entry> &log,
                                                            const QVector<LuRemovableVolumes::Volume> &volumes)
{
    // The archive's folders by what they hold: a recording's name and size
    // say where a card's files went before.
    QHash<QString, QString> folderOfFile;
    // Keys look like "2024_0131_101502_001A.MP4|104857600"; when two logged files share a key, the
    // later one's folder replaces the earlier.
    for (const LuImportLog::Entry &e : log) {
        const QString folder = folderOfPath(e.path);
        if (!folder.isEmpty())
            folderOfFile.insert(QFileInfo(e.path).fileName() + QLatin1Char('|') + QString::number(e.size), folder);
    }
    // Counts, per source, how many of its recordings went to each folder that still exists in the
    // archive.
    QHash<QString, QHash<QString, int>> before; // by source, folder -> files
    QStringList sources;
    for (const LuCardScan::Item &item : items) {
        // Every source is listed, also one without recordings, so each gets a Choice.
        if (!sources.contains(item.sourceRoot))
            sources << item.sourceRoot;
        if (item.kind != LuCardScan::Recording)
            continue;
        const QString folder =
            folderOfFile.value(QFileInfo(item.path).fileName() + QLatin1Char('|') + QString::number(item.size));
        if (!folder.isEmpty() && QFileInfo(archiveRoot + QLatin1Char('/') + folder).isDir())
            ++before[item.sourceRoot][folder];
    }
    const QHash<QString, Card> remembered = read(archiveRoot);
    const QString givenName = LuArchiveLayout::nameAsFolder(given);
    QHash<QString, Choice> chosen;
    for (const QString &source : qAsConst(sources)) {
        Choice c;
        const LuRemovableVolumes::Volume *volume = volumeOf(source, volumes);
        if (volume) {
            c.uuid = volume->uuid;
            c.label = volume->label;
        }
        // The last component of the volume's root path, such as "DASHCAM" for
        // "/media/user/DASHCAM".
        const QString mountName = volume ? QDir(volume->rootPath).dirName() : QString();
        const auto take = [&c](const QString &camera, Reason reason) {
            c.camera = camera;
            c.reason = reason;
        };
        // The branches follow the header's order; the first that yields a name wins, and a source
        // whose recordings lie in two or more folders gets no name, so each file goes by its own
        // name form.
        if (!givenName.isEmpty())
            take(givenName, Given);
        else if (!c.uuid.isEmpty() && remembered.contains(c.uuid))
            take(remembered[c.uuid].camera, Remembered);
        else if (before.value(source).size() == 1)
            take(before[source].cbegin().key(), ImportedBefore);
        else if (before.value(source).size() > 1) {
            // Files of several forms laid out in the folders of their forms:
            // they go on so.
        } else if (!labelName(c.label, c.uuid).isEmpty())
            take(labelName(c.label, c.uuid), Label);
        // A card mounted at its own root only: a folder on it is no card's
        // name.
        else if (volume && QDir::cleanPath(QFileInfo(source).absoluteFilePath()) == QDir::cleanPath(volume->rootPath)
                 && !labelName(mountName, c.uuid).isEmpty())
            take(labelName(mountName, c.uuid), MountFolder);
        // A source that no branch names is still inserted, with an empty camera and reason None.
        chosen.insert(source, c);
    }
    return chosen;
}

// Leaves out the sources with an empty camera, which the plan then places by each file's name
// form.
QHash<QString, QString> LuCameraNames::foldersOf(const QHash<QString, Choice> &choices)
{
    QHash<QString, QString> folders;
    for (auto it = choices.cbegin(); it != choices.cend(); ++it)
        if (!it->camera.isEmpty())
            folders.insert(it.key(), it->camera);
    return folders;
}
