#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QVector>

class LuGPSModel;

// Points as the map pages take them, {"lng": …, "lat": …}, and routes as
// arrays of them: JSON values, handed to the page as arguments, never
// written into a script's text. Degrees to six decimals (a tenth of a
// metre): more is noise, and the page gets less to read.
namespace LuMapPoints {

QJsonObject point(double longitude, double latitude);
// The sample's place in the datum the page draws in: the map provider's
// own (`mapDatum`) or WGS-84.
QJsonObject point(const LuGPSModel &sample, bool mapDatum);
// The fixes of a recording's samples, in order; samples without a fix are
// left out.
QJsonArray route(const QVector<LuGPSModel> &samples, bool mapDatum);

} // namespace LuMapPoints
