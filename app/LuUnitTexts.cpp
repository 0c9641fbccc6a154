/*
 * Turns numbers into the window's localized unit texts. Each text passes through
 * QCoreApplication::translate under the context "LuUnitTexts".
 */
#include "LuUnitTexts.h"

#include <QCoreApplication>

#include <cmath>

namespace {
QString trText(const char *text)
{
    return QCoreApplication::translate("LuUnitTexts", text);
}

// Decimal multiples, as the command line and the import count them.
constexpr qint64 kKilobyte = 1000;
constexpr qint64 kMegabyte = 1000 * 1000;
}

QString LuUnitTexts::speedUnit(int unit)
{
    return unit == 1 ? trText("英里/小时") : trText("公里/小时");
}

QString LuUnitTexts::fileSize(qint64 bytes)
{
    bytes = std::max<qint64>(0, bytes);
    if (bytes < kMegabyte)
        return trText("%1 KB").arg((bytes + kKilobyte - 1) / kKilobyte);
    const double megabytes = double(bytes) / kMegabyte;
    // 9,960,000 bytes is 9.96 MB, which skips the decimal branch and reads "10 MB" instead of
    // "10.0 MB".
    if (megabytes < 9.95)
        return trText("%1 MB").arg(megabytes, 0, 'f', 1);
    return trText("%1 MB").arg(qint64(std::llround(megabytes)));
}

QString LuUnitTexts::compassPoint(double heading)
{
    static const char *const kPoints[] = {"北", "东北", "东", "东南", "南", "西南", "西", "西北"};
    if (!std::isfinite(heading))
        return QString();
    double turned = std::fmod(heading, 360.0);
    if (turned < 0)
        turned += 360.0;
    // A heading of -30 becomes 330; 330/45 + 0.5 = 7.83 gives point 7. A heading of 350 gives
    // 8.28, floored to 8, which % 8 wraps back to north.
    return trText(kPoints[int(std::floor(turned / 45.0 + 0.5)) % 8]);
}

QString LuUnitTexts::secondsAfter(double seconds)
{
    return trText("+%1 秒").arg(seconds, 0, 'f', 0);
}
