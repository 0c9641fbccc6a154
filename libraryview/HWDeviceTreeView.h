#pragma once

#include "LuTrackStatus.h"

#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTreeView>
#include <QVector>

class LuFileInfoModel;
class LuTrackStatusBoard;
class QStandardItem;
class QStandardItemModel;

// The recording list, painted by HWTreeItemDelegate: a row per trip with
// the rows of its files under it, and files that belong to no dated trip as
// rows of their own.
class HWDeviceTreeView : public QTreeView
{
    Q_OBJECT

public:
    // Rows carry their file model under this role.
    static constexpr int FileModelRole = Qt::UserRole + 1;
    // and the status of their track (LuTrackStatus), read in the background.
    static constexpr int TrackStatusRole = Qt::UserRole + 2;
    // Trip rows carry their trip's index under this role, their summary
    // under the next two.
    static constexpr int TripRole = Qt::UserRole + 3;
    static constexpr int TripTitleRole = Qt::UserRole + 4;
    static constexpr int TripDetailRole = Qt::UserRole + 5;
    static constexpr int TripKeyRole = Qt::UserRole + 6;

    struct TripRow {
        // -1: the files are rows of their own, under no trip.
        int trip = -1;
        // Stays the same while the title changes (a zone found, a clock
        // corrected): what the user opened stays open.
        QString key;
        QString title;
        QString detail;
        QList<LuFileInfoModel *> files;
    };

    explicit HWDeviceTreeView(QWidget *parent = nullptr);
    ~HWDeviceTreeView() override;

    // One flat row per file.
    void setFileModels(const QList<LuFileInfoModel *> &files);
    // Trips as parents, collapsed unless they hold the file playing or the
    // user opened them; rebuilt whenever the list changes. A long list goes
    // into the model a slice of rows per turn of the event loop (the first
    // slice at once), so that the window answers meanwhile; rowsShown()
    // follows the last slice.
    void setTripRows(const QVector<TripRow> &rows);
    // Rows of the last setTripRows() still to go into the model.
    bool rowsPending() const { return m_fillRow < m_filling.size(); }
    // After a switch: the trip playing opens, the marks are repainted.
    void refreshPlaying();
    // A trip's summary once more is known of it.
    void updateTripRow(const TripRow &row);
    // The row of a file, wherever it lies; invalid when not shown.
    QModelIndex indexOfFile(const LuFileInfoModel *file) const;
    // The trip rows' expander: clicks left of this x open or close them.
    static constexpr int ExpanderWidth = 24;
    QStandardItemModel *itemModel() const { return m_model; }
    LuTrackStatusBoard *trackStatusBoard() const { return m_statusBoard; }

    // The row's tool tip: the path, and what is known of its track.
    static QString trackToolTip(const QString &filePath, const LuTrackStatus &status);

signals:
    void willDeleteFileSignal(QModelIndex index);
    // The track statuses of these files are known now (read from the cache
    // as their rows were filled in).
    void statusesShown(const QStringList &filePaths);
    // Every row of the last setTripRows() is in the model.
    void rowsShown();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool updateInPlace(const QVector<TripRow> &rows);
    void showTrackStatus(QStandardItem *item, const QString &filePath, const LuTrackStatus &status);
    void onTrackStatusChanged(const QString &filePath, const LuTrackStatus &status);
    QStandardItem *fileItem(LuFileInfoModel *file, bool withStatus);
    void appendRows(int generation);
    void finishRows();
    // The rows' track status, a slice at a time after a long list shows.
    void fillStatuses(int generation);
    void rememberExpansion(const QModelIndex &index, bool expanded);

    QStandardItemModel *m_model;
    LuTrackStatusBoard *m_statusBoard;
    // Long lists: rows past the first screenful ask for their track status
    // after the list shows, a slice per turn of the event loop.
    static constexpr int StatusSlice = 400;
    int m_statusGeneration = 0;
    int m_statusFilled = 0;
    QStringList m_statusesShown; // since statusesShown() was last emitted
    // The rows being put into the model: file rows (with their trips) per
    // turn of the event loop; a trip of thousands of files spans several.
    static constexpr int RowSlice = 500;
    QVector<TripRow> m_filling;
    int m_fillRow = 0;
    int m_fillFile = 0;
    QStandardItem *m_fillTrip = nullptr;
    int m_rowsGeneration = 0;
    // Where the list was scrolled before it was built anew.
    QString m_topTrip;
    const LuFileInfoModel *m_topFile = nullptr; // may be gone: never looked at
    // The rows in the model, found without walking it (statuses arrive by
    // the thousand): file rows in list order, by path, and trip rows.
    QVector<QStandardItem *> m_fileItems;
    QHash<QString, QStandardItem *> m_itemOfPath;
    QHash<int, QStandardItem *> m_tripItems;
    // Trips the user opened, by key, kept across rebuilds.
    QSet<QString> m_opened;
};
