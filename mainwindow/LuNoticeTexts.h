#pragma once

#include "LuDropFilter.h"

#include <QString>
#include <QStringList>

// What the window says to the user when something did not happen as asked,
// in the user's language: files left out when opening, why a recording
// cannot play, why an export cannot be prepared. Texts only; the window
// shows them and the log keeps the details.
class LuNoticeTexts
{
public:
    // One summary of the files not taken: how many, and the first few by
    // name with the reason.
    static QString leftOut(const QList<QPair<QString, LuDropFilter::Verdict>> &files);
    // Why a recording cannot be played, from a look at its boxes.
    static QString unplayable(const QString &path);
    // Files passed over because they could not be played: one with its
    // reason, several by name.
    static QString passedOver(const QStringList &paths);
    // Playback stopped after the files of `run` failed one after the other.
    // When every recording of the take they came from (`taken`) is known
    // to be unplayable (`unplayable`), that is said of all of them.
    static QString gaveUp(const QStringList &run, const QStringList &taken, const QStringList &unplayable);
    // A long take, under way.
    static QString reading(int done, int total);
    // A reason the export's planning gave; unknown ones as they are.
    static QString exportProblem(const QString &error);
};
