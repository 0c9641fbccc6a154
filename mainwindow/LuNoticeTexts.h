#pragma once

#include "LuDropFilter.h"

#include <QString>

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
    // A reason the export's planning gave; unknown ones as they are.
    static QString exportProblem(const QString &error);
};
