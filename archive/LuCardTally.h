#pragma once

#include <QString>

// How much of a card is new to the archive: what an import of it would
// copy, told before it runs, from the file system alone (nothing is read
// or hashed). A file of the card counts as archived when the place the
// import would give it (LuArchiveImportPlan), or a copy kept beside there
// ("name~2.ext"), holds a file the import log verified with the card's
// file's size and modification time, both still as logged. Anything else
// is new: the import may yet find some of it there after reading it.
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

    static Result of(const QString &cardRoot, const QString &archiveRoot);
};
