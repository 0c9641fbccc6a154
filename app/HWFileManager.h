#pragma once

#include <QDir>
#include <QObject>
#include <QString>

// The per-user folders of the cache; each is created (with its parents)
// every time it is asked for and returned even when that fails.
class HWFileManager : public QObject
{
    Q_OBJECT

public:
    static HWFileManager *instance();

    QString cacheRoot();
    QString picturesDir();
    QString gpsDir();
    QString previewsDir();

private:
    HWFileManager() = default;
    QString ensured(const QString &path);

    QDir m_dir;
};
