#pragma once

#include <QByteArray>
#include <QString>

// The keys of a JSON text as written. Qt's reader keeps the last of two
// members of one name and says nothing; other readers keep the first. A file
// meant to be checked (an export's manifest, the import's log) is read alike
// by everyone only when no object in it names a key twice.
class LuJsonKeys
{
public:
    // The first key given twice in one object of `json`, as the path of keys
    // that leads to it ("exported/size"); empty when there is none. `json`
    // must be text Qt's reader took as JSON: only its structure is looked at.
    static QString firstDuplicate(const QByteArray &json);
};
