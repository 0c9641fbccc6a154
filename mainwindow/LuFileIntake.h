#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class LuFileInfoModel;
class LuRecordingList;

// Recordings entering the list, however they come (the open dialog, a
// folder or a card, a drop, the command line, another start handing its
// files over, the list kept from the last start): the recordings among
// the paths join it, the folders among them are kept as recent ones, and
// what is not a recording is said once, in one summary.
class LuFileIntake : public QObject
{
    Q_OBJECT

public:
    explicit LuFileIntake(LuRecordingList &list, QObject *parent = nullptr);

    struct Taken {
        // The first recording taken, to play; null when none was.
        LuFileInfoModel *first = nullptr;
        // One file was named: that one is wanted, not whatever follows it.
        bool chosen = false;
    };
    Taken take(const QStringList &paths);
    // The list kept from the last start, its files that still exist.
    void restore();
    void remove(LuFileInfoModel *file);
    // Whether a drag of `paths` holds anything to take: a look at the first
    // few files' first bytes, never at thousands of them.
    static bool offers(const QStringList &paths);

signals:
    void listChanged(bool empty);
    // The summary of the files left out, for the user.
    void leftOut(const QString &text);

private:
    void regroup();

    LuRecordingList &m_list;
};
