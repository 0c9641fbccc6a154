#pragma once

// What the trip tests share: a quiet run and files written whole.
#include "LuPrintSink.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

namespace TripTest {

// The naming table's tracing and the datum notes off: the tests' output
// stays readable.
inline void quiet()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravelo.*.debug=false"));
    LuPrintSink::setTarget(LuPrintSink::Drop);
}

// `bytes` as the file `name` in `dir`, or the run ends.
inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

}
