/*
 * Shows the recordings as a one-column tree: trips as top-level rows with their files as children,
 * and files of undated trips as top-level rows of their own. setTripRows either rewrites only the
 * trip texts when the structure is unchanged, or clears the model and lets appendRows add rows a
 * slice at a time on zero-delay timers. Generation counters make slices queued for an older list
 * do nothing. Track statuses come from a LuTrackStatusBoard: files in the first StatusSlice ask
 * for theirs as they are built, fillStatuses asks for the rest in later slices, and background
 * results arrive through statusChanged into each row's tool tip and TrackStatusRole. Trips the
 * user opened are remembered by key and opened again, and a trip holding the playing file is kept
 * open.
 */
#include "HWDeviceTreeView.h"

#include "HWTreeItemDelegate.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuTrackStatusBoard.h"

#include <QDateTime>

#include <algorithm>

#include <QHeaderView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTimer>

#include <utility>
#include <QtDebug>

HWDeviceTreeView::HWDeviceTreeView(QWidget *parent)
    : QTreeView(parent)
    , m_model(new QStandardItemModel(0, 1, this))
    , m_statusBoard(new LuTrackStatusBoard(this))
{
    setModel(m_model);
    header()->hide();
    setFocusPolicy(Qt::NoFocus);
    setRootIsDecorated(false);
    // The delegate indents a trip's files itself and draws the expander;
    // a double-click plays a trip rather than opening it.
    setIndentation(0);
    setExpandsOnDoubleClick(false);
    // The user's opening and closing is recorded by trip key; refreshPlaying blocks these signals,
    // so its own changes are not recorded.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) { rememberExpansion(index, true); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) { rememberExpansion(index, false); });
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    qRegisterMetaType<LuFileInfoModel *>("LuFileInfoModel");
    setItemDelegate(new HWTreeItemDelegate(this));
    connect(m_statusBoard, &LuTrackStatusBoard::statusChanged, this, &HWDeviceTreeView::onTrackStatusChanged);
}

HWDeviceTreeView::~HWDeviceTreeView() = default;

void HWDeviceTreeView::setFileModels(const QList<LuFileInfoModel *> &files)
{
    // Every file goes into one row, which takes the same path as a list of trips.
    QVector<TripRow> rows;
    TripRow loose;
    loose.files = files;
    rows.append(loose);
    setTripRows(rows);
}

QStandardItem *HWDeviceTreeView::fileItem(LuFileInfoModel *file, bool withStatus)
{
    auto *item = new QStandardItem;
    item->setData(QVariant::fromValue(file), FileModelRole);
    // Asking for a status looks at the file and its cache (and queues a
    // read): for ten thousand files, seconds the window would wait.
    showTrackStatus(item, file->filePath(), withStatus ? m_statusBoard->status(file->filePath()) : LuTrackStatus());
    // Paths whose status was asked for are collected and announced together through statusesShown.
    if (withStatus)
        m_statusesShown << file->filePath();
    return item;
}

void HWDeviceTreeView::fillStatuses(int generation)
{
    if (generation != m_statusGeneration)
        return; // the list was rebuilt since
    // Each call handles at most StatusSlice items, starting where the last call stopped; if
    // StatusSlice were 50 and 120 items were built with 50 filled, this call fills 50 to 99 and
    // queues the next.
    const int until = std::min(int(m_fileItems.size()), m_statusFilled + StatusSlice);
    for (; m_statusFilled < until; ++m_statusFilled) {
        QStandardItem *item = m_fileItems.at(m_statusFilled);
        const auto *file = item->data(FileModelRole).value<LuFileInfoModel *>();
        showTrackStatus(item, file->filePath(), m_statusBoard->status(file->filePath()));
        m_statusesShown << file->filePath();
    }
    // A zero-delay timer lets the event loop run between slices; the captured generation ends the
    // chain once the list is rebuilt.
    if (m_statusFilled < m_fileItems.size())
        QTimer::singleShot(0, this, [this, generation] { fillStatuses(generation); });
    // std::exchange empties m_statusesShown as its paths are emitted, so each path is announced
    // once.
    if (!m_statusesShown.isEmpty())
        emit statusesShown(std::exchange(m_statusesShown, {}));
}

namespace {
// The file a row was made for, compared by address and path only: the file
// may have been deleted since (removed from the list), and a deleted object
// must not be looked at.
const LuFileInfoModel *addressOf(const QVariant &v)
{
    // The pointer is read straight from the variant's storage after its type is checked; the
    // object it points to is never touched.
    return v.userType() == qMetaTypeId<LuFileInfoModel *>() ? *static_cast<LuFileInfoModel *const *>(v.constData())
                                                            : nullptr;
}

bool rowIsFor(const QStandardItem *item, const LuFileInfoModel *file)
{
    // The path check catches a new file object that happens to sit at a freed object's address:
    // the tool tip starts with the path and a newline, as trackToolTip builds it.
    return addressOf(item->data(HWDeviceTreeView::FileModelRole)) == file
           && item->toolTip().startsWith(file->filePath() + QLatin1Char('\n'));
}
}

// A first pass only compares, returning false before anything changes: loose files must match
// top-level rows with no children, in order; a trip must match its key, its child count and each
// child.
bool HWDeviceTreeView::updateInPlace(const QVector<TripRow> &rows)
{
    // The same trips holding the same files in the same order: only their
    // texts change, and nothing moves under the pointer.
    int top = 0;
    QList<QStandardItem *> trips;
    for (const TripRow &row : rows) {
        if (row.trip < 0) {
            for (const LuFileInfoModel *file : row.files) {
                const QStandardItem *item = m_model->item(top++);
                if (!item || item->hasChildren() || !rowIsFor(item, file))
                    return false;
            }
            continue;
        }
        QStandardItem *item = m_model->item(top++);
        if (!item || item->data(TripKeyRole).toString() != row.key || item->rowCount() != row.files.size())
            return false;
        for (int child = 0; child < row.files.size(); ++child)
            if (!rowIsFor(item->child(child), row.files.at(child)))
                return false;
        trips << item;
    }
    // Rows left over in the model mean the list has shrunk, so it is rebuilt.
    if (top != m_model->rowCount())
        return false;
    int t = 0;
    // Second pass: only the trip rows' texts and the trip-number map are rewritten; file items
    // keep their statuses and list indexes.
    m_tripItems.clear();
    for (const TripRow &row : rows) {
        if (row.trip < 0)
            continue;
        QStandardItem *item = trips.at(t++);
        m_tripItems.insert(row.trip, item);
        item->setData(row.trip, TripRole);
        item->setData(row.title, TripTitleRole);
        item->setData(row.detail, TripDetailRole);
        item->setToolTip(row.title + QLatin1Char('\n') + row.detail);
    }
    refreshPlaying();
    return true;
}

void HWDeviceTreeView::setTripRows(const QVector<TripRow> &rows)
{
    // While a fill is under way the model holds only part of the list, so it is never updated in
    // place.
    if (!rowsPending() && m_model->rowCount() > 0 && updateInPlace(rows))
        return;
    // The row at the top stays at the top, where it still exists; while a
    // list is still going in, the place it was asked for before.
    if (!rowsPending()) {
        // The row under the viewport's top-left corner: a trip gives its key, a file row its
        // address (addressOf gives null for a trip row).
        const QModelIndex topIndex = indexAt(QPoint(1, 1));
        m_topTrip = topIndex.data(TripKeyRole).toString();
        m_topFile = addressOf(topIndex.data(FileModelRole));
    }
    m_model->clear();
    m_model->setColumnCount(1);
    m_fileItems.clear();
    m_itemOfPath.clear();
    m_tripItems.clear();
    m_filling = rows;
    m_fillRow = 0;
    m_fillFile = 0;
    m_fillTrip = nullptr;
    // Raising both generations makes appendRows and fillStatuses calls already queued for the old
    // list return at once.
    ++m_statusGeneration;
    m_statusFilled = 0;
    appendRows(++m_rowsGeneration);
}

void HWDeviceTreeView::appendRows(int generation)
{
    if (generation != m_rowsGeneration)
        return; // the list was rebuilt since
    // Built apart and handed over a slice at a time: the view lays out once
    // per slice. The files of a trip are added once their trip is in the
    // model: items handed to the model together with children of their own
    // leave those children without a model (and so without a valid index).
    QList<QStandardItem *> top;
    QVector<QPair<QStandardItem *, QList<QStandardItem *>>> tripFiles;
    QVector<QStandardItem *> added;
    // A file asks for its status only while its overall index is below StatusSlice; the others
    // show Pending until fillStatuses reaches them.
    const auto fileItem = [&](LuFileInfoModel *file) {
        QStandardItem *item = this->fileItem(file, m_fileItems.size() + added.size() < StatusSlice);
        added << item;
        return item;
    };
    // A slice stops after RowSlice files, possibly in the middle of a trip: m_fillFile keeps the
    // place and m_fillTrip the trip item, so the next call adds the rest of its files to the same
    // item.
    while (rowsPending() && added.size() < RowSlice) {
        const TripRow &row = m_filling.at(m_fillRow);
        if (row.trip < 0) {
            for (; m_fillFile < row.files.size() && added.size() < RowSlice; ++m_fillFile)
                top << fileItem(row.files.at(m_fillFile));
        } else {
            // The trip item is made only in the trip's first slice.
            if (m_fillFile == 0) {
                m_fillTrip = new QStandardItem;
                m_fillTrip->setData(row.trip, TripRole);
                m_fillTrip->setData(row.key, TripKeyRole);
                m_fillTrip->setData(row.title, TripTitleRole);
                m_fillTrip->setData(row.detail, TripDetailRole);
                m_fillTrip->setToolTip(row.title + QLatin1Char('\n') + row.detail);
                m_tripItems.insert(row.trip, m_fillTrip);
                top << m_fillTrip;
            }
            QList<QStandardItem *> children;
            for (; m_fillFile < row.files.size() && added.size() < RowSlice; ++m_fillFile)
                children << fileItem(row.files.at(m_fillFile));
            tripFiles.append({m_fillTrip, children});
        }
        // A row with no files is passed over here too, leaving a trip item with no children.
        if (m_fillFile == row.files.size()) {
            ++m_fillRow;
            m_fillFile = 0;
        }
    }
    // Each batch goes in with one appendRows call, top-level rows first, then each trip's
    // children.
    m_model->invisibleRootItem()->appendRows(top);
    for (const auto &trip : qAsConst(tripFiles))
        trip.first->appendRows(trip.second);
    for (QStandardItem *item : qAsConst(added)) {
        auto *file = item->data(FileModelRole).value<LuFileInfoModel *>();
        // An item has a valid index only once it is in the model, so list indexes and the path map
        // are set after appending.
        file->setListIndex(item->index());
        m_itemOfPath.insert(file->filePath(), item);
    }
    m_fileItems += added;
    // Items past the first StatusSlice have not asked for a status, so fillStatuses starts from
    // there.
    m_statusFilled = std::min(int(m_fileItems.size()), int(StatusSlice));
    if (!m_statusesShown.isEmpty())
        emit statusesShown(std::exchange(m_statusesShown, {}));
    if (rowsPending())
        QTimer::singleShot(0, this, [this, generation] { appendRows(generation); });
    else
        finishRows();
}

void HWDeviceTreeView::finishRows()
{
    m_filling.clear();
    m_fillRow = 0;
    m_fillTrip = nullptr;
    // A later pass is queued only when some files were built without a status.
    if (m_fileItems.size() > StatusSlice) {
        const int generation = m_statusGeneration;
        QTimer::singleShot(0, this, [this, generation] { fillStatuses(generation); });
    }
    // This first call opens trips before the anchor is looked for, so whether its parent is open
    // is known.
    refreshPlaying(); // opens the trips that were open
    if (m_topFile || !m_topTrip.isEmpty()) {
        QModelIndex anchor;
        // The trip that was at the top is looked for first by key; failing that, the file by
        // address.
        if (!m_topTrip.isEmpty())
            for (auto it = m_tripItems.cbegin(); it != m_tripItems.cend() && !anchor.isValid(); ++it)
                if (it.value()->data(TripKeyRole).toString() == m_topTrip)
                    anchor = it.value()->index();
        for (int i = 0; !anchor.isValid() && m_topFile && i < m_fileItems.size(); ++i)
            if (addressOf(m_fileItems.at(i)->data(FileModelRole)) == m_topFile)
                anchor = m_fileItems.at(i)->index();
        if (anchor.isValid()) {
            // A file inside a closed trip is not shown, so its trip goes to the top instead.
            if (anchor.parent().isValid() && !isExpanded(anchor.parent()))
                anchor = anchor.parent();
            scrollTo(anchor, QAbstractItemView::PositionAtTop);
        }
    }
    // Cleared so that the next rebuild records its own top row.
    m_topTrip.clear();
    m_topFile = nullptr;
    // Run again after the scroll, so a playing row pushed out of sight is brought back into view.
    refreshPlaying();
    emit rowsShown();
}

void HWDeviceTreeView::refreshPlaying()
{
    QModelIndex playing;
    // Only top-level rows and their direct children are scanned; the first playing file found in
    // this order is the one kept in sight.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem *item = m_model->item(row);
        bool holdsPlaying = false;
        for (int child = 0; child < item->rowCount(); ++child) {
            const auto *file = item->child(child)->data(FileModelRole).value<LuFileInfoModel *>();
            if (file && file->playingMark()) {
                holdsPlaying = true;
                if (!playing.isValid())
                    playing = item->child(child)->index();
            }
        }
        if (item->hasChildren()) {
            // A trip is open when it holds the playing file or the user left it open; anything
            // else closes it.
            const bool open = holdsPlaying || m_opened.contains(item->data(TripKeyRole).toString());
            if (isExpanded(item->index()) != open) {
                // Not the user's choice: leaves what they opened alone.
                const QSignalBlocker quiet(this);
                setExpanded(item->index(), open);
            }
        } else if (const auto *file = item->data(FileModelRole).value<LuFileInfoModel *>()) {
            if (file->playingMark() && !playing.isValid())
                playing = item->index();
        }
    }
    if (playing.isValid()) {
        // Rows opened or marked just now: their places and the scroll range
        // must be known before asking whether the row is in sight.
        executeDelayedItemsLayout();
        updateGeometries();
        if (!viewport()->rect().contains(visualRect(playing)))
            scrollTo(playing);
    }
    viewport()->update();
}

void HWDeviceTreeView::rememberExpansion(const QModelIndex &index, bool expanded)
{
    const QString key = index.data(TripKeyRole).toString();
    // File rows carry no trip key and are not remembered.
    if (key.isEmpty())
        return;
    if (expanded)
        m_opened.insert(key);
    else
        m_opened.remove(key);
}

void HWDeviceTreeView::updateTripRow(const TripRow &row)
{
    // A trip still to go into the model takes its new texts there.
    for (int r = m_fillRow; r < m_filling.size(); ++r) {
        if (m_filling.at(r).trip == row.trip) {
            m_filling[r].title = row.title;
            m_filling[r].detail = row.detail;
            break;
        }
    }
    QStandardItem *item = m_tripItems.value(row.trip);
    // Nothing is touched when the trip is not in the model yet or its texts are unchanged.
    if (!item || (item->data(TripTitleRole).toString() == row.title && item->data(TripDetailRole).toString() == row.detail))
        return;
    item->setData(row.title, TripTitleRole);
    item->setData(row.detail, TripDetailRole);
    item->setToolTip(row.title + QLatin1Char('\n') + row.detail);
}

QModelIndex HWDeviceTreeView::indexOfFile(const LuFileInfoModel *file) const
{
    // A linear search over top-level rows and their children, matched by address.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem *item = m_model->item(row);
        if (item->data(FileModelRole).value<LuFileInfoModel *>() == file)
            return item->index();
        for (int child = 0; child < item->rowCount(); ++child)
            if (item->child(child)->data(FileModelRole).value<LuFileInfoModel *>() == file)
                return item->child(child)->index();
    }
    return {};
}

void HWDeviceTreeView::mousePressEvent(QMouseEvent *event)
{
    qCDebug(lcLibrary) << "HWDeviceTreeView::mousePressEvent" << 133;
    const QModelIndex index = indexAt(event->pos());
    // A press on empty space clears the selection.
    if (!index.isValid())
        clearSelection();
    // A left press in the expander strip of a row with children toggles it and returns before the
    // base handler, so the row is not selected.
    if (index.isValid() && m_model->hasChildren(index) && event->button() == Qt::LeftButton
        && event->pos().x() < ExpanderWidth) {
        setExpanded(index, !isExpanded(index));
        return;
    }
    QTreeView::mousePressEvent(event);
}

void HWDeviceTreeView::showTrackStatus(QStandardItem *item, const QString &filePath, const LuTrackStatus &status)
{
    // The delegate draws the marker from TrackStatusRole; the tool tip's first line is the path,
    // which rowIsFor relies on.
    item->setToolTip(trackToolTip(filePath, status));
    item->setData(QVariant::fromValue(status), TrackStatusRole);
}

void HWDeviceTreeView::onTrackStatusChanged(const QString &filePath, const LuTrackStatus &status)
{
    // A status for a row not built yet is dropped here; the board has recorded it, so status()
    // returns it once the row is built.
    if (QStandardItem *item = m_itemOfPath.value(filePath))
        showTrackStatus(item, filePath, status);
}

QString HWDeviceTreeView::trackToolTip(const QString &filePath, const LuTrackStatus &status)
{
    // A stamp that does not parse as yyyyMMddHHmmss is shown as it stands.
    const auto time = [](const QString &stamp) {
        const QDateTime t = QDateTime::fromString(stamp, QStringLiteral("yyyyMMddHHmmss"));
        return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : stamp;
    };
    QString line;
    switch (status.state) {
    case LuTrackStatus::Pending:
        line = tr("正在读取轨迹…");
        break;
    case LuTrackStatus::Track:
        // %n takes the plural form for the count of points.
        line = tr("轨迹：%n 个点", nullptr, status.samples);
        if (!status.layout.isEmpty())
            line += QStringLiteral(" (%1)").arg(status.layout);
        line += tr("，%1 – %2").arg(time(status.startTime), time(status.endTime));
        break;
    case LuTrackStatus::NoTrack:
        line = tr("没有轨迹");
        break;
    case LuTrackStatus::Unreadable: {
        QString why;
        switch (status.reason) {
        case LuTrackStatus::Gone:
            why = tr("文件不存在");
            break;
        case LuTrackStatus::NotAVideo:
            why = tr("不是视频文件");
            break;
        case LuTrackStatus::Damaged:
            why = tr("文件已损坏（录像不完整）");
            break;
        // CannotOpen, and a reason left at NoReason, both read as unable to open.
        default:
            why = tr("无法打开");
            break;
        }
        line = tr("无法读取：%1").arg(why);
        break;
    }
    }
    return filePath + QLatin1Char('\n') + line;
}
