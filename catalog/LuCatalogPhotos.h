#pragma once

#include <QFileInfo>
#include <QString>
#include <QVector>

#include <optional>

class LuCatalogDatabase;

// The camera's photos in the library, beside its recordings: each with
// its time by the recorder's clock (the stamp in its name; else its
// modification time, read as local time) and the drive it belongs to, the
// one of its camera whose time it falls within or lies nearest to within
// NearSeconds. A photo of no drive is kept all the same, and linked when
// its drive comes.
class LuCatalogPhotos
{
public:
    static constexpr int NearSeconds = 120;

    struct Found {
        QString relative; // to the archive root
        qint64 size = 0;
        qint64 mtimeMs = 0;
        QString camera;
        std::optional<qint64> takenLocal;
    };

    // A photo by its name (LuCardScan's), and not a damaged copy kept aside.
    static bool isPhoto(const QString &path);
    static Found found(const QString &relative, const QFileInfo &info, const QString &camera);

    // Brings the library's photos under `scope` (a camera's folder with its
    // '/'; empty: the whole archive) to `found`, and links each to its
    // drive. Runs in the caller's transaction; false when a statement
    // failed (the database says why).
    static bool sync(LuCatalogDatabase &db, const QVector<Found> &found, const QString &scope, int *added,
                     int *dropped);
    // Links each photo under `scope` to its drive, as the trips are now.
    static bool link(LuCatalogDatabase &db, const QString &scope);
};
