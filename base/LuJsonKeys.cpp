/*
 * Scans JSON bytes with a stack of open containers. A string counts as a key only when the next
 * non-blank byte is ':' and the innermost container is an object. Each object keeps a set of its
 * keys, and the first repeat ends the scan, reported with the keys of the enclosing objects.
 * Strings are decoded, so escaped and plain spellings of one key compare equal.
 */
#include "LuJsonKeys.h"

#include <QSet>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace {
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The string starting at the quote at `at`, decoded as Qt decodes it (an
// escape \uXXXX is one UTF-16 unit, so that "\u0061" and "a" are one key);
// `at` is left past the closing quote.
QString readString(const QByteArray &json, int &at)
{
    QString text;
    // `run` marks the start of the literal bytes not yet added. Runs break only at a backslash or
    // a quote, which never occur inside a multibyte UTF-8 sequence, so each run decodes whole.
    int run = ++at;
    const auto flush = [&](int end) { text += QString::fromUtf8(json.constData() + run, end - run); };
    while (at < json.size() && json[at] != '"') {
        if (json[at] != '\\') {
            ++at;
            continue;
        }
        flush(at);
        // A backslash as the last byte reads as '\0' and moves `at` past the end; the std::min
        // below keeps the final flush inside the array.
        const char escaped = at + 1 < json.size() ? json[at + 1] : '\0';
        at += 2;
        switch (escaped) {
        case 'b': text += QLatin1Char('\b'); break;
        case 'f': text += QLatin1Char('\f'); break;
        case 'n': text += QLatin1Char('\n'); break;
        case 'r': text += QLatin1Char('\r'); break;
        case 't': text += QLatin1Char('\t'); break;
        case 'u': {
            ushort unit = 0;
            for (int i = 0; i < 4 && at < json.size(); ++i, ++at)
                unit = ushort(unit * 16 + std::max(0, hexDigit(json[at])));
            text += QChar(unit);
            break;
        }
        default: text += QLatin1Char(escaped); break; // " \ /
        }
        run = at;
    }
    flush(std::min<int>(at, json.size()));
    // Steps over the closing quote.
    ++at;
    return text;
}
}

QString LuJsonKeys::firstDuplicate(const QByteArray &json)
{
    // One level per object or array open at this point.
    struct Level {
        bool object = false;
        QString name; // the key whose value it is, if any
        QSet<QString> keys;
        QString lastKey;
    };
    QVector<Level> open;
    const auto pathTo = [&open](const QString &key) {
        QStringList names;
        for (const Level &level : open)
            if (!level.name.isEmpty())
                names << level.name;
        names << key;
        return names.join(QLatin1Char('/'));
    };
    for (int at = 0; at < json.size();) {
        const char c = json[at];
        if (c == '"') {
            const QString text = readString(json, at);
            int next = at;
            while (next < json.size() && (json[next] == ' ' || json[next] == '\t' || json[next] == '\n' || json[next] == '\r'))
                ++next;
            if (next < json.size() && json[next] == ':' && !open.isEmpty() && open.last().object) {
                Level &level = open.last();
                if (level.keys.contains(text))
                    return pathTo(text);
                level.keys.insert(text);
                level.lastKey = text;
            }
            // readString already moved `at` past the string, so braces inside strings are never
            // counted.
            continue;
        }
        if (c == '{' || c == '[') {
            Level level;
            level.object = c == '{';
            // Only a container that is a member's value takes a name; array elements take none, so
            // pathTo skips them. For example, {"a":[{"x":1,"x":2}]} gives "a/x".
            if (!open.isEmpty() && open.last().object)
                level.name = open.last().lastKey;
            open.append(level);
        } else if ((c == '}' || c == ']') && !open.isEmpty()) {
            open.removeLast();
        }
        ++at;
    }
    return QString();
}
