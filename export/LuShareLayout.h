#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

// Where each element of a shared video's overlay goes: a place and size as
// shares of the picture (0..1 from the top left), so that a layout draws
// sharp at any output size. Built-in layouts, or a layout file:
//
//   {"elements": [
//     {"element": "speed", "x": 0.02, "y": 0.80, "width": 0.14, "height": 0.16},
//     {"element": "map",   "x": 0.78, "y": 0.62, "width": 0.20, "height": 0.34}
//   ]}
//
// A file that is not such a layout is refused with the line and the reason.
class LuShareLayout
{
public:
    enum Element { Speed, Gauge, Time, Coordinates, Heading, GForce, RouteMap, ElementCount };
    struct Item {
        Element element = Speed;
        QRectF place; // shares of the picture
    };

    QVector<Item> items;

    // "corner" or "bar"; an empty layout for another name.
    static LuShareLayout builtIn(const QString &name);
    static QStringList builtInNames();
    // `error` says "line N: reason" when `text` is not a layout.
    static LuShareLayout fromJson(const QByteArray &text, QString *error);
    static bool fromFile(const QString &path, LuShareLayout *layout, QString *error);

    // "speed", "gauge", "time", "coordinates", "heading", "g", "map".
    static QString elementName(Element element);
    // -1 for a name that is none.
    static int elementOf(const QString &name);
    static QStringList elementNames();

    bool contains(Element element) const;
    // Only the elements of `kept` stay.
    void keepOnly(const QVector<Element> &kept);
    QStringList names() const;
};
