/*
 * Parses mountinfo text into mounts and picks the removable volumes among them. parse takes the
 * mount point from the fifth field, the options from the sixth, and the file system and device
 * from the two fields after the "-" separator, decoding each with unescape. removable keeps the
 * mounts that LuRemovableVolumes::isRemovable accepts, keeps their order, and adds a label and
 * size from QStorageInfo.
 */
#include "LuMountTable.h"

#include <QDir>
#include <QStorageInfo>

QString LuMountTable::unescape(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        // Three bytes must follow the backslash and all must be octal digits; for example
        // "My\040Card" becomes "My Card", since octal 040 is 32, a space. Any other backslash is
        // copied as it is.
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (const char d : digits)
                ok = ok && d >= '0' && d <= '7';
            if (ok) {
                out.append(char(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return QString::fromLocal8Bit(out);
}

QVector<LuMountTable::Mount> LuMountTable::parse(const QByteArray &mountinfo)
{
    QVector<Mount> mounts;
    for (const QByteArray &line : mountinfo.split('\n')) {
        // simplified() collapses runs of whitespace, so split(' ') yields no empty fields; in the
        // header's example line "-" is field 6.
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The optional fields end at "-"; the file system and the device
        // follow it.
        const int separator = fields.indexOf("-");
        // A "-" among the first six fields would fall inside the fixed fields, and both fields
        // after it must exist; lines that fail either check, such as blank lines, are skipped.
        if (fields.size() < 6 || separator < 6 || separator + 2 >= fields.size())
            continue;
        Mount m;
        m.rootPath = unescape(fields.at(4));
        m.fileSystem = unescape(fields.at(separator + 1));
        m.device = unescape(fields.at(separator + 2));
        m.readOnly = fields.at(5).split(',').contains("ro");
        mounts << m;
    }
    return mounts;
}

QVector<LuRemovableVolumes::Volume> LuMountTable::removable(const QVector<Mount> &mounts, const QString &sysRoot)
{
    QVector<LuRemovableVolumes::Volume> volumes;
    for (const Mount &m : mounts) {
        if (!LuRemovableVolumes::isRemovable(m.device, m.rootPath, m.fileSystem, sysRoot))
            continue;
        LuRemovableVolumes::Volume v;
        v.rootPath = m.rootPath;
        v.device = m.device;
        v.fileSystem = m.fileSystem;
        v.readOnly = m.readOnly;
        const QStorageInfo storage(m.rootPath);
        // QStorageInfo can describe the mount that contains the path instead, so its name and size
        // are used only when its root is this mount point.
        if (storage.isValid() && storage.rootPath() == m.rootPath) {
            v.label = v.name = storage.name();
            v.bytesTotal = storage.bytesTotal();
        }
        v.uuid = LuRemovableVolumes::uuidOf(m.device);
        // The fallback name is the mount point's last component, for example "CARD" for
        // /media/user/CARD.
        if (v.name.isEmpty())
            v.name = QDir(m.rootPath).dirName();
        volumes << v;
    }
    return volumes;
}
