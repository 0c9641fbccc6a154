#pragma once

#include "LuExportPlan.h"
#include "LuShareEncoder.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QVector>

#include <atomic>

// The window's video to send, on a worker thread: the channels placed on
// the export's time line (their files measured there, never on the
// window's thread), the track laid on it, then the still of the first
// picture or the whole video. Cancel is safe from any thread.
class LuShareJob : public QObject
{
    Q_OBJECT

public:
    struct Input {
        // Each channel's files, the chosen one first (it leads: its sound,
        // its size); the range on the export's time line.
        QVector<LuEvidenceExport::Channel> channels;
        // The recordings' track: the lead files of the trip (front), their
        // samples and the recorder's clock.
        QStringList trackFiles;
        QVector<QVector<LuGPSModel>> samples;
        LuRecorderClock clock;
        LuShareEncoder::Request request; // all but the channels
        LuShareLayout layout;
        bool miles = false;
        QString lead = QStringLiteral("front"); // the channel that leads the video
    };

    explicit LuShareJob(const Input &input);
    // The evidence export's maker of the video to send with these choices:
    // the track placed on the export's time line where the export runs,
    // the video made of its cut channels.
    static LuEvidenceExport::FilmMaker forExport(const Input &input);
    void cancel() { m_cancel = true; }

public slots:
    void makeStill();
    void run();

signals:
    void stillMade(const QImage &still, const QString &error);
    void progress(int done, int total);
    void ended(bool ok, bool cancelled, const QString &message);

private:
    // The encoder and request with every file placed; false when none can be read.
    bool prepare(LuShareEncoder &encoder, LuShareEncoder::Request &request, QString *error) const;
    struct Placed {
        QVector<QVector<LuExportPlan::File>> timeline; // the channels, then the track's files
        QVector<QVector<double>> starts;
    };
    static Placed place(const Input &input);
    static LuShareTrack trackOf(const Input &input, const Placed &placed);

    Input m_input;
    std::atomic_bool m_cancel{false};
};
