#pragma once

#include <QString>
#include <QVector>

// exiftool run as a peer on a recording: the timed GPS fixes it decodes
// with -ee (embedded documents) and -n (plain numbers), for tests that
// compare our track with it.
class ExiftoolPeer
{
public:
    struct Fix {
        QString time; // yyyyMMddHHmmss, from GPSDateTime
        double latitude = 0; // signed degrees
        double longitude = 0;
        double speed = -1; // as exiftool gives it (km/h or m/s, by layout); -1: not given
        double course = -1;
    };

    static bool available();
    // Every document with a GPSDateTime, a GPSLatitude and a GPSLongitude,
    // in the order exiftool prints them. `extraction` is "-ee", or "-ee3"
    // for transport streams. Empty with `error` set when exiftool fails.
    static QVector<Fix> fixes(const QString &path, QString *error, const QString &extraction = QStringLiteral("-ee"));

    // The first three numbers of every document's Accelerometer (or camm's
    // Acceleration) reading, as exiftool prints them with -n: in g for most
    // forms, in the form's own unit for some (m/s2); a reading exiftool
    // prints as binary data is left out. Empty with `error` set when exiftool
    // fails.
    static QVector<QVector<double>> accelerations(const QString &path, QString *error,
                                                  const QString &extraction = QStringLiteral("-ee"));
};
