/*
 * Shows the archive's drives grouped by day, or the drives that passed a place, in one tree, and
 * turns a click on a row into a request to play, to open a photo or to rename a camera folder.
 * Filters come from LuLibraryFilters, and each change is passed on as filterChanged(). Answers
 * arrive through showDays() and showNear(), and m_near records which of the two the tree holds.
 * Check marks, read-only state and offline state are stored as fields and applied again by
 * markDrives() and showNotice() whenever they or the rows change. Every piece of per-row data sits
 * in column 0 under the roles below.
 */
#include "LuLibraryView.h"

#include "LuLibraryFilters.h"
#include "LuRecorderClock.h"
#include "LuTripListRows.h"

#include <QAction>
#include <QColor>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Item data roles, all stored on column 0 of a row. TripRole is set on drive and moment rows,
// PhotoRole only on photo rows, SpanRole only on drive rows; markDrives() and activated() tell
// rows apart by which roles are present.
enum Role { TripRole = Qt::UserRole, FileRole, SecondRole, CameraTextRole, SpanRole, PhotoRole, CameraRole };

// The seconds are already on the recorder's local clock, so they are read as UTC to avoid any
// shift by the machine's zone.
QString clockText(qint64 local)
{
    return QDateTime::fromSecsSinceEpoch(local, Qt::UTC).toString(QStringLiteral("HH:mm:ss"));
}
}

LuLibraryView::LuLibraryView(QWidget *parent)
    : QWidget(parent)
    , m_filters(new LuLibraryFilters(this))
    , m_notice(new QLabel(this))
    , m_status(new QLabel(this))
    , m_rebuild(new QPushButton(this))
    , m_back(new QPushButton(this))
    , m_more(new QPushButton(this))
    , m_tree(new QTreeWidget(this))
    , m_renameCamera(new QAction(m_tree))
{
    setObjectName(QStringLiteral("libraryView"));
    connect(m_filters, &LuLibraryFilters::changed, this, &LuLibraryView::filterChanged);
    m_status->setWordWrap(true);
    m_notice->setObjectName(QStringLiteral("libraryNotice"));
    m_notice->setWordWrap(true);
    m_notice->hide();
    m_rebuild->hide();
    m_back->hide();
    m_more->setObjectName(QStringLiteral("libraryMore"));
    m_more->hide();
    connect(m_more, &QPushButton::clicked, this, &LuLibraryView::moreRequested);
    connect(m_rebuild, &QPushButton::clicked, this, &LuLibraryView::rebuildRequested);
    connect(m_back, &QPushButton::clicked, this, [this] {
        m_near = false;
        m_back->hide();
        m_more->hide();
        emit backToDrives();
        emit filterChanged();
    });
    m_tree->setColumnCount(ColumnCount);
    m_tree->setRootIsDecorated(true);
    m_tree->setUniformRowHeights(true);
    // Without a stretching last section, the columns keep the widths fitColumns() gives them, and
    // a wider total scrolls rather than squeezing.
    m_tree->header()->setStretchLastSection(false);
    // The time is what tells drives apart: it is never cut; the tree
    // scrolls sideways in a narrow place instead. The columns fit what
    // each answer lists.
    m_tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { activated(item); });
    m_renameCamera->setObjectName(QStringLiteral("action_renameCamera"));
    m_renameCamera->setEnabled(false);
    m_tree->addAction(m_renameCamera);
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this] { m_renameCamera->setEnabled(!m_readOnly && !currentCamera().isEmpty()); });
    connect(m_renameCamera, &QAction::triggered, this, [this] {
        const QString camera = currentCamera();
        // Checked again when triggered, so an action left enabled from an earlier state still
        // emits nothing for a read-only library or an empty folder.
        if (!camera.isEmpty() && !m_readOnly)
            emit renameCameraRequested(camera);
    });

    // The keys stay with the pictures until one of these is clicked: a
    // picture hidden during a switch must not hand them here.
    for (QWidget *input : std::initializer_list<QWidget *>{m_rebuild, m_back, m_more, m_tree})
        input->setFocusPolicy(Qt::ClickFocus);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(m_filters);
    column->addWidget(m_notice);
    column->addWidget(m_status);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_rebuild);
    buttons->addWidget(m_back);
    buttons->addWidget(m_more);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addWidget(m_tree, 1);
    // Sets every button and header text once, before the first language change arrives.
    retranslate();
}

QString LuLibraryView::driveTimeText(const LuCatalogQuery::Drive &drive)
{
    // An undated drive has no span to show, only a dash.
    if (!drive.dated)
        return QStringLiteral("–");
    // For example, local starts 18:40:05 and ends 18:52:30 give "18:40:05–18:52:30", followed by
    // the zone offset only when the drive carries one.
    QString when = QStringLiteral("%1–%2").arg(clockText(drive.startLocal), clockText(drive.endLocal));
    if (drive.utcOffset)
        when += QLatin1Char(' ') + LuRecorderClock::offsetText(*drive.utcOffset);
    return when;
}

QString LuLibraryView::cameraText(const QString &folder)
{
    // The folder names the import gives when it is told no camera: the
    // text before the stamp, the stamp's form, '_' and the extension (see
    // LuArchiveLayout::cameraOf).
    static const QRegularExpression stamped(QStringLiteral(
        "^(.*?)(?:yy)?yy[-_]?MM[-_]?dd[-_]?HH[-_]?mm[-_]?ss[-_]?(?:_([A-Z0-9]+))?$"));
    static const QRegularExpression unstamped(QStringLiteral("^unstamped(?:_([A-Z0-9]+))?$"));
    // Folders named "unstamped" (optionally "_EXT") are tested first; for example, "unstamped_MP4"
    // gets the extension in its text.
    const QRegularExpressionMatch noStamp = unstamped.match(folder);
    if (noStamp.hasMatch())
        return noStamp.captured(1).isEmpty() ? tr("相机（文件名无时间）")
                                             : tr("相机（%1，文件名无时间）").arg(noStamp.captured(1));
    const QRegularExpressionMatch form = stamped.match(folder);
    // Any folder that does not follow the stamp's form reads as its own name.
    if (!form.hasMatch())
        return folder;
    QString prefix = form.captured(1);
    // Separators left between the free text and the stamp are trimmed. For example,
    // "DCIM_yyMMdd-HHmmss" has prefix "DCIM_" and reads with "DCIM…" as its hint.
    while (prefix.endsWith(QLatin1Char('_')) || prefix.endsWith(QLatin1Char('-')) || prefix.endsWith(QLatin1Char(' ')))
        prefix.chop(1);
    const QString extension = form.captured(2);
    // "yyyy_MMdd_HHmmss_MP4" has an empty prefix and captures "MP4", so the hint is "MP4" alone.
    // With neither part, the plain camera text is used.
    QString hint = prefix.isEmpty() ? extension : prefix + QStringLiteral("…") + extension;
    return hint.isEmpty() ? tr("相机") : tr("相机（%1）").arg(hint);
}

LuCatalogQuery::Filter LuLibraryView::filter() const
{
    return m_filters->filter();
}

void LuLibraryView::setMiles(bool miles)
{
    m_miles = miles;
}

QVector<qint64> LuLibraryView::listedTrips() const
{
    QVector<qint64> trips;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = m_tree->topLevelItem(i);
        // Day rows carry no trip and are skipped, but their drive children are listed. In the near
        // list, the moments are top-level rows with trips and no children. Photo rows sit one
        // level deeper and are never visited.
        if (top->data(0, TripRole).isValid())
            trips << top->data(0, TripRole).toLongLong();
        for (int j = 0; j < top->childCount(); ++j)
            trips << top->child(j)->data(0, TripRole).toLongLong();
    }
    return trips;
}

QString LuLibraryView::distanceText(double metres) const
{
    // 1609.344 metres to a mile; for example, 16093.44 m reads as 10.0 miles, or as 16.1 km.
    return m_miles ? tr("%1 英里").arg(metres / 1609.344, 0, 'f', 1) : tr("%1 公里").arg(metres / 1000.0, 0, 'f', 1);
}

void LuLibraryView::fitColumns()
{
    // Once for the whole list: sized at every row's coming, the columns
    // would measure every row again each time.
    m_tree->header()->resizeSections(QHeaderView::ResizeToContents);
}

void LuLibraryView::showDays(const QVector<LuCatalogQuery::Day> &days)
{
    // While the near list is shown, answers to filter changes are dropped so they don't replace
    // it. Back and startOver() clear m_near.
    if (m_near)
        return;
    m_filters->addCameras(days);
    // The first dated day in the answer becomes where an "any" date's calendar opens.
    for (const LuCatalogQuery::Day &day : days)
        if (day.date.isValid()) {
            m_filters->setNewest(day.date);
            break;
        }
    // Thousands of rows: made apart from the tree and handed over at once,
    // so that the tree lays itself out once, not once a row.
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    // Counted again from the drives added below; this count feeds the status line.
    m_drives = 0;
    QList<QTreeWidgetItem *> tops;
    tops.reserve(days.size());
    for (const LuCatalogQuery::Day &day : days) {
        auto *top = new QTreeWidgetItem;
        top->setText(0, day.date.isValid() ? QLocale().toString(day.date, QLocale::LongFormat) : tr("无日期"));
        for (const LuCatalogQuery::Drive &d : day.drives) {
            auto *row = new QTreeWidgetItem(top);
            row->setText(TimeColumn, driveTimeText(d));
            // Row texts use the filters' labels, so two folders that would read alike stay
            // distinct.
            const QString camera = m_filters->cameraLabel(d.camera);
            row->setText(CameraColumn, d.isProtected ? tr("%1 · 受保护").arg(camera) : camera);
            row->setToolTip(CameraColumn, d.camera);
            // The plain camera text is kept apart, so markDrives() can restore it or append to it
            // without stacking suffixes on repeated marking.
            row->setData(0, CameraTextRole, row->text(CameraColumn));
            // The four values that LuCheckMarks needs to match marks to this drive; markDrives()
            // rebuilds its Span from them in this order.
            row->setData(0, SpanRole, QVariantList{d.camera, d.dated, d.startLocal, d.endLocal});
            row->setData(0, CameraRole, d.camera);
            row->setText(LengthColumn, LuTripListRows::lengthText(d.duration));
            row->setText(DistanceColumn, distanceText(d.distance));
            QStringList happened;
            if (d.events)
                happened << tr("%n 个事件", nullptr, d.events);
            if (!d.photos.isEmpty())
                happened << tr("%n 张照片", nullptr, d.photos.size());
            row->setText(EventsColumn, happened.join(QStringLiteral(" · ")));
            for (const int right : {LengthColumn, DistanceColumn})
                row->setTextAlignment(right, Qt::AlignRight | Qt::AlignVCenter);
            row->setData(0, TripRole, d.tripId);
            addPhotos(row, d.photos);
            ++m_drives;
        }
        tops << top;
    }
    // All day rows go in with one call, and only after their children exist.
    m_tree->addTopLevelItems(tops);
    // The days open; a drive's photos only when asked for.
    for (QTreeWidgetItem *top : tops) {
        // A day's date runs across all columns because day rows fill only column 0.
        top->setFirstColumnSpanned(true);
        top->setExpanded(true);
    }
    // Marks from the last check are applied to the new rows, because clear() discarded the old
    // ones.
    markDrives();
    fitColumns();
    m_tree->setUpdatesEnabled(true);
    // While a rebuild is offered, the problem message stays in the status line instead of the
    // count.
    if (!m_rebuild->isVisible())
        m_status->setText(m_drives ? tr("%n 次行程", nullptr, m_drives) : tr("没有符合条件的行程。"));
}

void LuLibraryView::addPhotos(QTreeWidgetItem *drive, const QVector<LuCatalogQuery::Photo> &photos)
{
    for (const LuCatalogQuery::Photo &p : photos) {
        auto *row = new QTreeWidgetItem(drive);
        // A photo with no taken time shows a dash, as undated drives do.
        row->setText(TimeColumn, p.takenLocal ? clockText(*p.takenLocal) : QStringLiteral("–"));
        row->setText(CameraColumn, QFileInfo(p.path).fileName());
        row->setToolTip(CameraColumn, QDir::toNativeSeparators(p.path));
        // Photo rows get PhotoRole only, no TripRole or CameraRole, which is how activated() and
        // currentCamera() recognise them.
        row->setData(0, PhotoRole, p.path);
    }
}

void LuLibraryView::setCheckMarks(const QVector<LuCheckMarks::Mark> &marks)
{
    m_checkMarks = marks;
    markDrives();
    fitColumns();
}

void LuLibraryView::markDrives()
{
    QVector<QTreeWidgetItem *> rows;
    QVector<LuCheckMarks::Span> spans;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        for (int j = 0; j < m_tree->topLevelItem(i)->childCount(); ++j) {
            QTreeWidgetItem *row = m_tree->topLevelItem(i)->child(j);
            const QVariantList span = row->data(0, SpanRole).toList();
            // Only drive rows hold a four-item span; day, photo and moment rows are passed over.
            if (span.size() != 4)
                continue;
            rows << row;
            spans << LuCheckMarks::Span{span[0].toString(), span[1].toBool(), span[2].toLongLong(),
                                        span[3].toLongLong()};
        }
    // The result is read as one list of indices into m_checkMarks for each entry of `spans`, in
    // the same order as `rows`.
    const QVector<QVector<int>> on = LuCheckMarks::onDrives(m_checkMarks, spans);
    for (int r = 0; r < rows.size(); ++r) {
        QTreeWidgetItem *row = rows[r];
        const QString camera = row->data(0, CameraTextRole).toString();
        // An unmarked drive gets its plain text, tooltip and colour back, so marks cleared by a
        // later check disappear.
        if (on[r].isEmpty()) {
            row->setText(CameraColumn, camera);
            row->setToolTip(CameraColumn, spans[r].camera);
            row->setData(CameraColumn, Qt::ForegroundRole, QVariant());
            continue;
        }
        QStringList found;
        for (const int m : on[r]) {
            const LuCheckMarks::Mark &mark = m_checkMarks[m];
            const QString name = QFileInfo(mark.path).fileName();
            // Each mark names its file by base name and says whether it was found missing or
            // damaged; the full list goes into the tooltip below the folder.
            found << (mark.finding == LuCheckState::Missing ? tr("%1：丢失").arg(name) : tr("%1：已损坏").arg(name));
        }
        row->setText(CameraColumn, tr("%1 · 有文件损坏或丢失").arg(camera));
        row->setToolTip(CameraColumn, spans[r].camera + QLatin1Char('\n') + tr("上次检查存档时发现：") +
                                          QLatin1Char('\n') + found.join(QLatin1Char('\n')));
        row->setData(CameraColumn, Qt::ForegroundRole, QColor(255, 120, 90));
    }
}

void LuLibraryView::showNear(const QVector<LuCatalogQuery::Moment> &moments, qint64 total)
{
    // Set before the tree is filled, so showDays() answers arriving meanwhile are ignored.
    m_near = true;
    m_back->show();
    m_tree->clear();
    for (const LuCatalogQuery::Moment &m : moments) {
        auto *row = new QTreeWidgetItem(m_tree);
        row->setText(TimeColumn, m.timeText());
        row->setText(CameraColumn, m_filters->cameraLabel(m.camera));
        row->setToolTip(CameraColumn, m.camera);
        row->setData(0, CameraRole, m.camera);
        // Rounded to the nearest metre by adding 0.5 before truncating; for example, 12.6 m shows
        // as 13 m.
        row->setText(DistanceColumn, QStringLiteral("%1 m").arg(int(m.distance + 0.5)));
        row->setTextAlignment(DistanceColumn, Qt::AlignRight | Qt::AlignVCenter);
        row->setData(0, TripRole, m.tripId);
        row->setData(0, FileRole, m.file);
        row->setData(0, SecondRole, m.second);
    }
    fitColumns();
    // With the default total of -1 this is never true, so Show more stays hidden.
    const bool more = total > moments.size();
    m_more->setVisible(more);
    if (more)
        m_status->setText(tr("显示 %1 次行程，共 %2 次经过此处").arg(moments.size()).arg(total));
    else
        m_status->setText(moments.isEmpty() ? tr("没有行程经过此处。")
                                            : tr("%n 次行程经过此处", nullptr, moments.size()));
}

void LuLibraryView::showIndexProgress(const LuCatalogIndexer::Progress &progress)
{
    // The final phase is left to showIndexed(), which writes the result.
    if (progress.phase == LuCatalogIndexer::Done)
        return;
    m_status->setText(progress.total > 0 ? tr("正在整理资料库：%1 / %2").arg(progress.done).arg(progress.total)
                                         : tr("正在整理资料库…"));
}

void LuLibraryView::showIndexed(const LuCatalogIndexer::Result &result)
{
    if (result.damaged) {
        // A damaged library shows the problem and offers the rebuild instead of a count.
        showProblem(result.error, true);
        return;
    }
    // A finished index withdraws any rebuild offered earlier.
    m_rebuild->hide();
    if (result.archiveAbsent)
        // Most often a disk or share not mounted: the drives listed stay.
        m_status->setText(tr("存档文件夹 %1 中没有资料库的任何录像（文件夹是空的，或磁盘、网络共享未挂载？）。资料库保持原样。")
                              .arg(QDir::toNativeSeparators(result.folder)));
    else if (!result.ok && !result.cancelled)
        m_status->setText(result.error);
    else
        m_status->setText(tr("%n 次行程", nullptr, result.trips));
}

void LuLibraryView::showProblem(const QString &message, bool damaged)
{
    // A refusal after the server was away replaces the offline line: it is
    // no longer tried again.
    m_offline = false;
    showNotice();
    m_status->setText(message);
    // The rebuild is offered only for a damaged library that may be written.
    m_rebuild->setVisible(damaged && !m_readOnly);
}

QString LuLibraryView::currentCamera() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    // A photo row has no camera of its own and takes its drive's; day rows have neither a camera
    // nor a parent and give an empty string.
    if (item && !item->data(0, CameraRole).isValid() && item->parent())
        item = item->parent();
    return item ? item->data(0, CameraRole).toString() : QString();
}

void LuLibraryView::setReadOnly(bool readOnly, bool server)
{
    m_readOnly = readOnly;
    // Recomputed here, because currentItemChanged does not fire when only the read-only state
    // changes.
    m_renameCamera->setEnabled(!readOnly && !currentCamera().isEmpty());
    m_server = server;
    if (readOnly)
        m_rebuild->hide();
    showNotice();
}

void LuLibraryView::showOffline(const QString &reason)
{
    m_offline = true;
    m_offlineReason = reason;
    showNotice();
}

void LuLibraryView::showOnline()
{
    m_offline = false;
    showNotice();
}

void LuLibraryView::startOver()
{
    // Drops every trace of the previous library, including the near mode and the date the
    // calendars open at, then updates the notice for the cleared state.
    m_near = false;
    m_back->hide();
    m_more->hide();
    m_rebuild->hide();
    m_tree->clear();
    m_drives = 0;
    m_filters->clearCameras();
    m_filters->setNewest(QDate());
    m_status->clear();
    m_readOnly = false;
    m_offline = false;
    showNotice();
}

QString LuLibraryView::notice() const
{
    // Hidden means no notice, even though the label may still hold an old text.
    return m_notice->isHidden() ? QString() : m_notice->text();
}

void LuLibraryView::showNotice()
{
    // Offline first: while the server is away whether this account may
    // write matters less than that nothing new can come.
    QString text;
    if (m_offline)
        text = tr("办公室的资料库已离线：%1 正在重试…").arg(m_offlineReason);
    else if (m_readOnly && m_server)
        text = tr("此账户只能查看办公室的资料库；导入需要导入员的账户。");
    else if (m_readOnly)
        text = tr("此资料库文件是只读的：只能查看，不能导入或整理。");
    m_notice->setText(text);
    // With no offline or read-only reason, the text is empty and the line is hidden.
    m_notice->setVisible(!text.isEmpty());
}

void LuLibraryView::showNoArchive()
{
    m_tree->clear();
    m_status->setText(tr("尚未设置存档文件夹。请在设置中选择，或先导入存储卡。"));
}

void LuLibraryView::activated(QTreeWidgetItem *item)
{
    // A photo opens as the desktop opens pictures.
    const QString photo = item->data(0, PhotoRole).toString();
    // Checked first, because photo rows have no trip and would otherwise be ignored.
    if (!photo.isEmpty()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(photo));
        return;
    }
    const QVariant trip = item->data(0, TripRole);
    if (!trip.isValid())
        return;
    // Drive rows have no file or second, so they emit an empty file and 0, meaning play from the
    // start. Moment rows pass the file and second where the place was passed.
    emit playRequested(trip.toLongLong(), item->data(0, FileRole).toString(), item->data(0, SecondRole).toDouble());
}

void LuLibraryView::changeEvent(QEvent *event)
{
    // Texts are rebuilt before the base class handles the event.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void LuLibraryView::retranslate()
{
    m_renameCamera->setText(tr("重命名相机文件夹…"));
    m_rebuild->setText(tr("从存档重建资料库"));
    m_back->setText(tr("返回全部行程"));
    m_more->setText(tr("显示更多"));
    // Five labels, one per Column value up to ColumnCount.
    m_tree->setHeaderLabels({tr("时间"), tr("相机"), tr("时长"), tr("距离"), tr("事件")});
    // The notice text is translated too, so it is rebuilt from the current state.
    showNotice();
}
