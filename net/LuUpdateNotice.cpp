/*
 * Decides from a usage record's JSON answer whether the update notice is due, and supplies that
 * notice's translated title and message; onAnswer logs the remark and leaves the decision to
 * needsUpdate.
 */
#include "LuUpdateNotice.h"

#include "LuLog.h"

#include <QJsonValue>
#include <QtDebug>

bool LuUpdateNotice::needsUpdate(bool ok, const QJsonObject &answer)
{
    if (!ok)
        return false;
    const QString retCode = QStringLiteral("retCode");
    if (!answer.contains(retCode) || answer.value(retCode).toInt(0) != 0)
        return false;
    // A missing "data", or one that is not an object, becomes an empty object, so its absent
    // "status" makes the answer false.
    const QJsonObject data = answer.value(QStringLiteral("data")).toObject();
    const QString status = QStringLiteral("status");
    return data.contains(status) && data.value(status).toInt(0) == 1;
}

QString LuUpdateNotice::title()
{
    return tr("提示");
}

QString LuUpdateNotice::message()
{
    return tr("Need update application, pls contact productor");
}

bool LuUpdateNotice::onAnswer(bool ok, const QJsonObject &answer, const QString &remark)
{
    qCDebug(lcNet) << "LuUpdateNotice::onAnswer" << __LINE__ << ok << remark;
    return needsUpdate(ok, answer);
}
