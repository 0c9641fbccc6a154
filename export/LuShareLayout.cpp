/*
 * Names the overlay elements, supplies two built-in layouts and reads layout JSON, stopping at the
 * first fault with a line number. fromJson parses the text with QJsonDocument, then checks each
 * element in order: a known name, four numeric fields, a place inside the unit square, and no
 * repeat. Because QJsonArray keeps no positions, objectOffsets scans the raw text separately to
 * find where each element object begins, so a message can name its line. fromFile wraps fromJson
 * and prefixes the path. kNames must keep the order of the Element enum, because elementName and
 * elementOf index it by the enum value.
 */
#include "LuShareLayout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Indexed by Element: "g" is GForce and "map" is RouteMap.
const char *const kNames[] = {"speed", "gauge", "time", "coordinates", "heading", "g", "map"};

int lineOf(const QByteArray &text, int offset)
{
    return int(text.left(offset).count('\n')) + 1;
}

// Where each object of the "elements" list begins: the offsets of the
// braces two levels in, for the line of a message about one of them.
QVector<int> objectOffsets(const QByteArray &text)
{
    // depth counts open braces and brackets. The root object takes depth 0 to 1 and the "elements"
    // list 1 to 2, so a brace opened at depth 2 is taken as one element. In
    // {"elements":[{..},{..}]} the two inner braces are recorded.
    QVector<int> offsets;
    int depth = 0;
    bool inString = false;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash skips the next character, so an escaped quote does not end the string
            // and braces inside strings are never counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[') {
            if (c == '{' && depth == 2)
                offsets.append(i);
            ++depth;
        } else if (c == '}' || c == ']')
            --depth;
    }
    return offsets;
}

LuShareLayout::Item item(LuShareLayout::Element e, double x, double y, double w, double h)
{
    return {e, QRectF(x, y, w, h)};
}
}

QString LuShareLayout::elementName(Element element)
{
    // element must be below ElementCount; there is no bounds check.
    return QLatin1String(kNames[element]);
}

int LuShareLayout::elementOf(const QString &name)
{
    // Linear search, case-sensitive; the returned index doubles as the Element value.
    for (int e = 0; e < ElementCount; ++e)
        if (name == QLatin1String(kNames[e]))
            return e;
    return -1;
}

QStringList LuShareLayout::elementNames()
{
    QStringList names;
    for (const char *name : kNames)
        names << QLatin1String(name);
    return names;
}

QStringList LuShareLayout::builtInNames()
{
    return {QStringLiteral("corner"), QStringLiteral("bar")};
}

LuShareLayout LuShareLayout::builtIn(const QString &name)
{
    LuShareLayout l;
    // Places are shares of the picture. In "corner" the map spans x 0.79 to 0.98 and y 0.62 to
    // 0.96, so it stays within the bounds fromJson would demand.
    if (name == QLatin1String("corner")) {
        // Everything in the lower corners, clear of the road ahead.
        l.items = {item(Speed, 0.02, 0.74, 0.16, 0.12), item(Gauge, 0.185, 0.71, 0.09, 0.16),
                   item(Time, 0.02, 0.03, 0.36, 0.06), item(Coordinates, 0.02, 0.87, 0.26, 0.05),
                   item(Heading, 0.02, 0.93, 0.16, 0.05), item(GForce, 0.68, 0.76, 0.10, 0.178),
                   item(RouteMap, 0.79, 0.62, 0.19, 0.34)};
    } else if (name == QLatin1String("bar")) {
        // One band along the bottom, the map at its right end.
        l.items = {item(Speed, 0.01, 0.89, 0.11, 0.10), item(Gauge, 0.12, 0.89, 0.055, 0.10),
                   item(Time, 0.185, 0.89, 0.25, 0.05), item(Coordinates, 0.185, 0.94, 0.25, 0.05),
                   item(Heading, 0.445, 0.89, 0.13, 0.10), item(GForce, 0.585, 0.89, 0.055, 0.10),
                   item(RouteMap, 0.65, 0.74, 0.34, 0.25)};
    }
    return l;
}

LuShareLayout LuShareLayout::fromJson(const QByteArray &text, QString *error)
{
    LuShareLayout layout;
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = QStringLiteral("line %1: %2").arg(lineOf(text, parse.offset)).arg(parse.errorString());
        return {};
    }
    const QJsonValue list = document.object().value(QStringLiteral("elements"));
    // The root is checked after reading from it; QJsonDocument::object() on a non-object gives an
    // empty object, so list is then not an array and this branch is taken anyway.
    if (!document.isObject() || !list.isArray()) {
        *error = QStringLiteral("line 1: a layout is an object with an \"elements\" list");
        return {};
    }
    const QVector<int> offsets = objectOffsets(text);
    const QJsonArray elements = list.toArray();
    for (int i = 0; i < elements.size(); ++i) {
        const int line = i < offsets.size() ? lineOf(text, offsets[i]) : 1;
        const auto fail = [&](const QString &reason) {
            *error = QStringLiteral("line %1: %2").arg(line).arg(reason);
            return LuShareLayout();
        };
        // Each fail() sets error and returns an empty layout, so one bad element rejects the whole
        // file.
        if (!elements[i].isObject())
            return fail(QStringLiteral("an element is an object"));
        const QJsonObject o = elements[i].toObject();
        const QString name = o.value(QStringLiteral("element")).toString();
        const int element = elementOf(name);
        if (element < 0)
            return fail(QStringLiteral("unknown element \"%1\" (known: %2)").arg(name, elementNames().join(QStringLiteral(", "))));
        double v[4];
        const char *const keys[] = {"x", "y", "width", "height"};
        for (int k = 0; k < 4; ++k) {
            const QJsonValue value = o.value(QLatin1String(keys[k]));
            if (!value.isDouble())
                return fail(QStringLiteral("%1 needs \"%2\", a share of the picture from 0 to 1").arg(name, QLatin1String(keys[k])));
            v[k] = value.toDouble();
        }
        // x and y may be 0, but width and height must be positive. The 1.0001 slack lets a sum
        // that should be exactly 1, such as 0.78 + 0.22, pass despite floating-point rounding.
        if (v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0 || v[0] + v[2] > 1.0001 || v[1] + v[3] > 1.0001)
            return fail(QStringLiteral("%1 does not lie within the picture").arg(name));
        // An element may appear only once, which is why contains() can answer by element alone.
        if (layout.contains(Element(element)))
            return fail(QStringLiteral("%1 is placed twice").arg(name));
        layout.items.append({Element(element), QRectF(v[0], v[1], v[2], v[3])});
    }
    // An empty error means success: an empty "elements" list yields an empty layout with no error.
    error->clear();
    return layout;
}

bool LuShareLayout::fromFile(const QString &path, LuShareLayout *layout, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    *layout = fromJson(file.readAll(), error);
    // The returned layout is empty both on failure and for an empty list, so the error text is the
    // only sign of failure.
    if (!error->isEmpty()) {
        *error = QStringLiteral("%1: %2").arg(path, *error);
        return false;
    }
    return true;
}

bool LuShareLayout::contains(Element element) const
{
    for (const Item &i : items)
        if (i.element == element)
            return true;
    return false;
}

// Keeps the remaining items in their original order, and so their drawing order.
void LuShareLayout::keepOnly(const QVector<Element> &kept)
{
    QVector<Item> left;
    for (const Item &i : items)
        if (kept.contains(i.element))
            left.append(i);
    items = left;
}

QStringList LuShareLayout::names() const
{
    QStringList n;
    for (const Item &i : items)
        n << elementName(i.element);
    return n;
}
