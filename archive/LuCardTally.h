#pragma once

#include "LuRemovableVolumes.h"

#include <QString>
#include <QVector>

#include <optional>

// How much of a card is new to the archive: what an import of it would
// copy, told before it runs, from the file system alone (nothing is read
// or hashed). A file of the card counts as archived when the place the
// import would give it (LuCameraNames, LuArchiveImportPlan), or a copy kept beside there
// ("name~2.ext"), holds a file of the card's file's size that the import
// log verified with the card's file's size and modification time. Anything
// else is new. Only an import, which reads both, finds a copy there of the
// same size with other bytes (damage it then replaces).
class LuCardTally
{
public:
    struct Result {
        bool found = false; // the card could be looked at
        int recordings = 0; // on the card
        int newRecordings = 0;
        int newFiles = 0; // of every kind, the recordings among them
        qint64 newBytes = 0;
        bool fullyArchived() const { return found && newFiles == 0; }
    };

    // `volumes`: the mounted volumes the card may be (its label and UUID
    // name its camera folder, as for the import); none given: asked of the
    // system, as the import asks.
    static Result of(const QString &cardRoot, const QString &archiveRoot,
                     const std::optional<QVector<LuRemovableVolumes::Volume>> &volumes = std::nullopt);
};
