#pragma once

#include "LuEvidenceExport.h"
#include "LuRedactRegionList.h"
#include "LuRedactSuggester.h"

#include <QMetaType>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>

class QThread;

// Following regions and looking for faces and plates take seconds to
// minutes: they run here on a thread of their own, on a copy of the
// regions, with their progress told back and a Cancel that stops them at
// the next frame. What they come to is a list the editor takes from.
class LuRedactionWork : public QObject
{
    Q_OBJECT

public:
    enum Kind { Follow, Suggest };
    struct Job {
        Kind kind = Follow;
        LuRedactRegionList list;
        QString channel;
        QStringList ids; // the regions to follow
        int from = 0; // the frames to look through for suggestions
        int to = 0;
        QVector<LuEvidenceExport::FilmChannel> files; // the channel's, placed on the timeline
        LuRedactSuggester::Options options;
    };

    explicit LuRedactionWork(QObject *parent = nullptr);
    // Cancels and waits for the thread: nothing runs past its owner.
    ~LuRedactionWork() override;

    // False while a job runs.
    bool start(const Job &job);
    void cancel();
    bool running() const { return m_thread != nullptr; }

signals:
    void progress(int done, int total);
    // `result`: the job's list with what it made (unchanged on failure).
    void finished(bool ok, bool cancelled, const LuRedactRegionList &result, const QString &error);

private:
    QThread *m_thread = nullptr;
    std::shared_ptr<std::atomic_bool> m_cancel;
};

// Carried by finished(), also through queued connections and signal spies.
Q_DECLARE_METATYPE(LuRedactRegionList)
