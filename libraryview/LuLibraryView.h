#pragma once

#include "LuCatalogIndexer.h"
#include "LuCatalogQuery.h"
#include "LuCheckMarks.h"

#include <QWidget>


class LuLibraryFilters;
class QAction;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The library beside the recording list: the drives of the archive by day,
// newest first, with filters by date, camera, event and protection
// (LuLibraryFilters); or, after "Drives through here" on the map, the
// drives that passed a place, each at its moment. It only shows and asks:
// the questions go out as filterChanged(), the answers come in through the
// show...() slots, and a double-click asks for a drive (or a moment of it)
// to play. A drive's photos are rows under it, opened by the desktop's
// picture viewer.
class LuLibraryView : public QWidget
{
    Q_OBJECT

public:
    // The columns of the drives, in the order shown.
    enum Column { TimeColumn, CameraColumn, LengthColumn, DistanceColumn, EventsColumn, ColumnCount };

    explicit LuLibraryView(QWidget *parent = nullptr);

    // "18:40:05–18:52:30 UTC+1": a drive on the recorder's clock, to the
    // second, with its zone when known.
    static QString driveTimeText(const LuCatalogQuery::Drive &drive);
    // How a camera's folder in the archive reads: its own name, or, for a
    // folder the import named after the form of the camera's file names
    // ("yyyy_MMdd_HHmmss_MP4"), that form in words ("Camera (MP4)").
    static QString cameraText(const QString &folder);

    LuCatalogQuery::Filter filter() const;
    void setMiles(bool miles);
    // The drives listed (trip ids, in the order shown): for the map.
    QVector<qint64> listedTrips() const;
    bool showingNear() const { return m_near; }
    // The line above the list that says why the library is not as usual
    // (offline, read-only); empty when it is.
    QString notice() const;

public slots:
    void showDays(const QVector<LuCatalogQuery::Day> &days);
    // The drives through a place, each at its moment; Back returns to the
    // drives. `total`: how many pass there in all, when more than shown
    // (Show more asks for them).
    void showNear(const QVector<LuCatalogQuery::Moment> &moments, qint64 total = -1);
    void showIndexProgress(const LuCatalogIndexer::Progress &progress);
    void showIndexed(const LuCatalogIndexer::Result &result);
    // The library cannot be read: `damaged` offers a rebuild from the
    // archive.
    void showProblem(const QString &message, bool damaged);
    // No archive folder is set: how to get one.
    void showNoArchive();
    // This account (or a read-only file) may only look: the rebuild is not
    // offered, and one line says why. `server`: the office's library.
    void setReadOnly(bool readOnly, bool server);
    // The server cannot be reached: the lists shown stay, and one line
    // says why and that it is tried again; showOnline() takes it away.
    void showOffline(const QString &reason);
    void showOnline();
    // Another library: nothing of the last one stays.
    void startOver();
    // What the last check of the archive found: a drive with a damaged or
    // missing file says so, and which.
    void setCheckMarks(const QVector<LuCheckMarks::Mark> &marks);

signals:
    void filterChanged();
    // `file` empty: the drive from its start.
    void playRequested(qint64 tripId, const QString &file, double second);
    void rebuildRequested();
    void backToDrives();
    // The next drives through the place shown.
    void moreRequested();
    // The camera folder of the drive chosen is to be renamed (its context
    // menu).
    void renameCameraRequested(const QString &folder);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void fitColumns();
    void showNotice();
    void activated(QTreeWidgetItem *item);
    // A drive's photos as rows under it: time, name; opened on activation.
    void addPhotos(QTreeWidgetItem *drive, const QVector<LuCatalogQuery::Photo> &photos);
    QString distanceText(double metres) const;
    void markDrives();
    // The camera folder of the row chosen (a drive, a photo of one, a
    // moment); empty for none.
    QString currentCamera() const;

    LuLibraryFilters *m_filters;
    QLabel *m_notice;
    QLabel *m_status;
    QPushButton *m_rebuild;
    QPushButton *m_back;
    QPushButton *m_more;
    QTreeWidget *m_tree;
    QAction *m_renameCamera;
    bool m_miles = false;
    bool m_near = false;
    int m_drives = 0;
    bool m_readOnly = false;
    bool m_server = false;
    bool m_offline = false;
    QString m_offlineReason;
    QVector<LuCheckMarks::Mark> m_checkMarks;
};
