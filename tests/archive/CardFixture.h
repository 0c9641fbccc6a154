#pragma once

// A camera's card made of files with recording names and random bytes (the
// import never decodes them), what an archive holds, and the mounts the
// tests need as root: a small tmpfs, a read-only bind mount. Each mount
// goes away with its object, also when a test fails.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>

namespace Card {

inline QByteArray randomBytes(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    const int words = size / 4;
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), words);
    for (int i = words * 4; i < size; ++i)
        bytes[i] = char(generator.generate());
    return bytes;
}

inline bool write(const QString &root, const QString &relativePath, const QByteArray &bytes)
{
    const QString path = root + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Independent of the code under test: Qt's own SHA-256.
inline QByteArray sha256(const QString &path)
{
    return QCryptographicHash::hash(read(path), QCryptographicHash::Sha256).toHex();
}

// Every file below `root`, hidden ones too, relative and sorted.
inline QStringList filesUnder(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

inline QStringList temporariesUnder(const QString &root)
{
    QStringList found;
    for (const QString &f : filesUnder(root))
        if (QFileInfo(f).fileName().endsWith(QLatin1String(".part")))
            found << f;
    return found;
}

// Relative path -> SHA-256 of everything below `root`: a card before and
// after shows whether anything was written to it.
inline QMap<QString, QByteArray> digestsUnder(const QString &root)
{
    QMap<QString, QByteArray> digests;
    for (const QString &f : filesUnder(root))
        digests.insert(f, sha256(root + QLatin1Char('/') + f));
    return digests;
}

class Mount
{
public:
    Mount() = default;
    Mount(const Mount &) = delete;
    Mount &operator=(const Mount &) = delete;
    ~Mount()
    {
        if (!m_point.isEmpty())
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_point});
    }
    // A tmpfs of `size` ("1m") at `point`.
    bool tmpfs(const QString &point, const QString &size)
    {
        QDir().mkpath(point);
        return run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=") + size,
                    QStringLiteral("tmpfs"), point},
                   point);
    }
    // `folder` seen read-only at `point`.
    bool readOnlyView(const QString &folder, const QString &point)
    {
        QDir().mkpath(point);
        if (!run({QStringLiteral("--bind"), folder, point}, point))
            return false;
        if (QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), point}) != 0) {
            m_error = QStringLiteral("remounting read-only was refused");
            return false;
        }
        return true;
    }
    QString error() const { return m_error; }

private:
    bool run(const QStringList &arguments, const QString &point)
    {
        QProcess p;
        p.start(QStringLiteral("mount"), arguments);
        if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            m_error = QStringLiteral("mount was refused: ") +
                      QString::fromLocal8Bit(p.readAllStandardError()).trimmed() + p.errorString();
            return false;
        }
        m_point = point;
        return true;
    }
    QString m_point;
    QString m_error;
};

} // namespace Card
