#pragma once

#include "LuExportDialog.h"
#include "LuRedactRegionList.h"
#include "LuShareJob.h"
#include "LuTripEvidence.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class LuExportDialog;
class LuShareDialog;
class LuPlaybackSession;
class LuTrackCache;
class LuTrackLoads;
class QThreadPool;
class LuRecorderClock;
class LuTripEvidence;
class LuTripSession;
class QMenu;
class QWidget;
struct LuTrackPoint;
template <typename T>
class QVector;

// The evidence of the trip playing, as the window offers it: the in and out
// marks at the second playing, the snapshots taken in it, and the export
// dialog for the marked range with the trip's recordings, track, snapshots
// and a picture of the range's route.
class LuEvidenceActions : public QObject
{
    Q_OBJECT

public:
    using MapPicture = std::function<QString(const QVector<LuTrackPoint> &track)>;
    using ClockOf = std::function<LuRecorderClock(int trip)>;

    // The range's tracks are loaded on `pool`: a dialog opens once they are in.
    LuEvidenceActions(LuTripSession &trips, LuPlaybackSession &session, LuTrackCache &tracks, QThreadPool &pool,
                      QWidget *window);
    ~LuEvidenceActions() override;
    void setMapPicture(MapPicture picture) { m_mapPicture = std::move(picture); }
    void setClockOf(ClockOf clockOf) { m_clockOf = std::move(clockOf); }
    // Asked with the recordings of the range before the dialog opens;
    // false: no export.
    using BeforeExport = std::function<bool(const QStringList &files)>;
    void setBeforeExport(BeforeExport confirm) { m_beforeExport = std::move(confirm); }
    // The regions to hide in the video to send of the range keyed so (the
    // trip's key, then its marks); an empty list for none.
    using RegionsOf = std::function<LuRedactRegionList(const QString &rangeKey)>;
    void setRegionsOf(RegionsOf regionsOf) { m_regionsOf = std::move(regionsOf); }
    QString rangeKey() const;

    // Stays the same across rebuilds of the list: the trip's first file.
    QString tripKeyOf(int trip) const;
    // The marks of the trip playing in its seconds; negative when not set.
    double in() const;
    double out() const;
    void setIn();
    void setOut();
    void clear();
    void recordSnapshot(const QString &path);
    // The marks' actions, for the trip playing.
    void addTo(QMenu *menu);
    // The export's dialog for the marked range, once its tracks are in
    // (dialogOpened() then); said at once when there is no range.
    void openExportDialog();
    // "Share video…" of the marked range: the same marks, the same range.
    void openShareDialog();
    // The tracks of a range asked for are being loaded.
    bool loading() const;
    LuShareDialog *shareDialog() const;
    // The marked range of the trip playing as the video to send takes it;
    // its error said to the user with `failure` ("...: %1").
    LuTripEvidence::Prepared prepareMarked(const char *failure);
    LuExportDialog *dialog() const;

signals:
    void marksChanged(double in, double out);
    // Why the export cannot be prepared, for the user.
    void problem(const QString &text);
    // The export's or the share's dialog is shown.
    void dialogOpened(QWidget *dialog);

private:
    using Then = std::function<void(int trip, const LuRecorderClock &clock, const LuTripEvidence::Prepared &prepared)>;
    // The request of the playing trip's marked range, made once the tracks
    // of its recordings are in; its error said to the user with `failure`
    // ("...: %1") at once when there is no range. `confirm` is asked with
    // the range's files before the tracks are loaded.
    void whenRangeReady(const char *failure, const BeforeExport &confirm, Then then);
    LuTripEvidence::Prepared prepareRange(int trip, const LuRecorderClock &clock) const;
    void showExportDialog(int trip, const LuRecorderClock &clock, const LuTripEvidence::Prepared &prepared);
    void showShareDialog(int trip, const LuRecorderClock &clock, const LuTripEvidence::Prepared &prepared);
    // What the export is asked to do with the user's choices.
    static LuEvidenceExport::Request requestFor(const LuTripEvidence::Prepared &prepared,
                                                const LuExportDialog::Choices &choices, const QString &mapPicture,
                                                std::optional<int> zone, const LuShareJob::Input &share,
                                                const LuRedactRegionList &regions);
    // What a video to send of the marked range starts from: its range, the
    // track of its recordings as the dashboard has it, the clock, the unit.
    LuShareJob::Input shareInputOf(int trip, const LuTripEvidence::Prepared &prepared, const LuRecorderClock &clock) const;

    LuTripSession &m_trips;
    LuPlaybackSession &m_session;
    LuTrackCache &m_tracks;
    QThreadPool &m_pool;
    QWidget *m_window;
    // The range's tracks being loaded for the last dialog asked for.
    QPointer<LuTrackLoads> m_loads;
    std::unique_ptr<LuTripEvidence> m_evidence;
    QPointer<LuExportDialog> m_dialog;
    QPointer<LuShareDialog> m_shareDialog;
    MapPicture m_mapPicture;
    ClockOf m_clockOf;
    BeforeExport m_beforeExport;
    RegionsOf m_regionsOf;
};
