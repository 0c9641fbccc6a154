#pragma once

#include <QCoreApplication>
#include <QJsonObject>
#include <QString>

// The rule that turns the usage record's answer into the update notice, and
// the notice itself. Its texts are translated in the context
// "LuUpdateNotice".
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

    // Shows the modal notice without a parent and waits until it is closed.
    static void show();

    // The usage record's callback: shows the notice when the answer asks
    // for an update; anything else changes nothing.
    static void onAnswer(bool ok, const QJsonObject &answer, const QString &remark);
};
