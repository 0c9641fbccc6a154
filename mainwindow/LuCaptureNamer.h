#pragma once

#include <QSet>
#include <QString>

// Names the snapshot pictures: <folder>/<video name>_NNN.jpg with a number
// that follows the stored counter, starts again at 1 in an empty folder and
// never names an existing picture (nor one already handed out that libmpv
// has not written yet).
class LuCaptureNamer
{
public:
    // The first number to try: the stored index + 1, or 1 when the folder
    // holds no files at all (or does not exist).
    static int firstNumber(int storedIndex, const QString &folder);

    // "<folder>/<name>_042.jpg"; four digits and more from 1000 on.
    static QString pathFor(const QString &folder, const QString &nameWithoutSuffix, int number);

    // The first free name from `number` on; `number` is advanced to the one
    // used, which is remembered as taken.
    QString takeFreePath(const QString &folder, const QString &nameWithoutSuffix, int &number);

private:
    QSet<QString> m_issued;
};
