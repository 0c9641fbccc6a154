#pragma once

#include <QCoreApplication>
#include <QJsonObject>
#include <QString>

// The rule that turns the usage record's answer into the update notice, and
// the notice's texts (translated in the context "LuUpdateNotice"). The window
// shows it: net opens no window of its own.
class LuUpdateNotice
{
    Q_DECLARE_TR_FUNCTIONS(LuUpdateNotice)

public:
    // True only for a received answer whose "retCode" exists and reads as 0
    // (a value that is not a number reads as 0) and whose "data" object has
    // a numeric "status" of 1.
    static bool needsUpdate(bool ok, const QJsonObject &answer);

    static QString title();
    static QString message();

    // The usage record's answer, logged: true when the notice is due.
    static bool onAnswer(bool ok, const QJsonObject &answer, const QString &remark);
};
