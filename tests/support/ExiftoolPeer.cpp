#include "ExiftoolPeer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

bool ExiftoolPeer::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty();
}

QVector<ExiftoolPeer::Fix> ExiftoolPeer::fixes(const QString &path, QString *error, const QString &extraction)
{
    QVector<Fix> out;
    QProcess p;
    // -q -q: documents without a position are left out silently.
    p.start(QStringLiteral("exiftool"),
            {extraction, QStringLiteral("-n"), QStringLiteral("-q"), QStringLiteral("-q"), QStringLiteral("-p"),
             QStringLiteral("$GPSDateTime|$GPSLatitude|$GPSLongitude|${GPSSpeed;$_=-1 unless defined}|"
                            "${GPSTrack;$_=-1 unless defined}"),
             path});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
        *error = QStringLiteral("exiftool did not finish: ") + p.errorString();
        return out;
    }
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> c = line.trimmed().split('|');
        if (c.size() != 5)
            continue;
        Fix f;
        // "2021:06:11 12:34:56.00Z" -> "20210611123456"
        QByteArray t = c[0];
        t.remove(19, t.size());
        f.time = QString::fromLatin1(t).remove(QLatin1Char(':')).remove(QLatin1Char(' '));
        f.latitude = c[1].toDouble();
        f.longitude = c[2].toDouble();
        f.speedKmh = c[3].isEmpty() ? -1 : c[3].toDouble();
        f.course = c[4].isEmpty() ? -1 : c[4].toDouble();
        out.append(f);
    }
    return out;
}
