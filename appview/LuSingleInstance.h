#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

// One window per user: a later start hands its files to the window that runs
// (as a desktop's "Open with" expects) instead of opening a second one, whose
// web engine would find its profile locked.
class LuSingleInstance : public QObject
{
    Q_OBJECT
public:
    // `name` is the server's socket; see defaultName().
    explicit LuSingleInstance(const QString &name, QObject *parent = nullptr);

    // Per user: in the user's runtime folder when the desktop gives one,
    // else in the temporary folder with the user id in the name.
    static QString defaultName();

    // Gives `files` to the running instance. True once it has taken them;
    // false when none answers (then this one should listen()).
    bool handOver(const QStringList &files, int timeoutMs = 3000);

    // Becomes the running instance. A socket left by one that crashed is
    // taken over; one that answers is not.
    bool listen();

    QString name() const { return m_name; }

signals:
    // Files another start handed over (empty: it was started without any).
    void filesReceived(const QStringList &files);

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};
