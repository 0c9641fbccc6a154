#include "ExiftoolPeer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

bool ExiftoolPeer::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty();
}

namespace {
// exiftool with -n -f -q -q and `format` on `path`, in UTC; its output, or
// nothing with `error` set.
QByteArray run(const QString &path, const QString &extraction, const QString &format, QString *error)
{
    QProcess p;
    // Some forms hold local time, which exiftool turns into UTC by the
    // machine's zone: in UTC that is no change, and the track keeps the
    // recorder's clock.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    p.setProcessEnvironment(env);
    // -f prints "-" for a tag a document lacks; -q -q keeps warnings out.
    p.start(QStringLiteral("exiftool"), {extraction, QStringLiteral("-n"), QStringLiteral("-f"), QStringLiteral("-q"),
                                         QStringLiteral("-q"), QStringLiteral("-p"), format, path});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
        *error = QStringLiteral("exiftool did not finish: ") + p.errorString();
        return QByteArray();
    }
    return p.readAllStandardOutput();
}
}

QVector<QVector<double>> ExiftoolPeer::accelerations(const QString &path, QString *error, const QString &extraction)
{
    QVector<QVector<double>> out;
    const QByteArray text = run(path, extraction, QStringLiteral("$Accelerometer|$Acceleration"), error);
    static const QRegularExpression number(QStringLiteral("[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    for (const QByteArray &line : text.split('\n')) {
        for (const QByteArray &reading : line.trimmed().split('|')) {
            if (reading == "-" || reading.isEmpty() || reading.startsWith("(Binary"))
                continue;
            QVector<double> values;
            auto m = number.globalMatch(QString::fromLatin1(reading));
            while (m.hasNext() && values.size() < 3)
                values.append(m.next().captured().toDouble());
            if (values.size() == 3)
                out.append(values);
        }
    }
    return out;
}

QVector<ExiftoolPeer::Fix> ExiftoolPeer::fixes(const QString &path, QString *error, const QString &extraction)
{
    QVector<Fix> out;
    const QByteArray text =
        run(path, extraction, QStringLiteral("$GPSDateTime|$GPSLatitude|$GPSLongitude|$GPSSpeed|$GPSTrack"), error);
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> c = line.trimmed().split('|');
        if (c.size() != 5 || c[0] == "-" || c[1] == "-" || c[2] == "-")
            continue;
        Fix f;
        // "2021:06:11 12:34:56.00Z" -> "20210611123456"
        QByteArray t = c[0];
        t.remove(19, t.size());
        f.time = QString::fromLatin1(t).remove(QLatin1Char(':')).remove(QLatin1Char(' '));
        f.latitude = c[1].toDouble();
        f.longitude = c[2].toDouble();
        f.speed = c[3] == "-" ? -1 : c[3].toDouble();
        f.course = c[4] == "-" ? -1 : c[4].toDouble();
        out.append(f);
    }
    return out;
}
