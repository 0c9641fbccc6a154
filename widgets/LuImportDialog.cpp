/*
 * Builds the import form and fills the source list from the volume lister, then any hand-chosen
 * folder, then a last entry that asks for a folder. Start turns the choices into a LuArchiveImport
 * request and hands the job to LuDialogJob, which drives Cancel, the progress bar, the status line
 * and whether the choices are enabled. The job's progress and per-file reports arrive queued on
 * the dialog's thread. Its finished signal is caught directly on the worker's thread, so the
 * summary is read there and then posted to onFinished. onFinished turns status and summary into
 * the outcome, a list of counts and up to ten lines of detail each for failures and files left on
 * the card, and emits imported when anything reached the archive.
 */
#include "LuImportDialog.h"

#include "HWDefaultSettings.h"
#include "LuArchiveLayout.h"
#include "LuCameraRename.h"
#include "LuExportDialog.h"
#include "LuLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QtDebug>

namespace {
// Translates in the dialog's context, so the QT_TRANSLATE_NOOP("LuImportDialog", …) strings below
// are found when they are passed through here.
QString tr8(const char *source)
{
    return LuImportDialog::tr(source);
}

// One decimal place: 1500000 bytes shows as 1.5 MB in an English locale.
QString sizeText(qint64 bytes)
{
    // Decimal multiples (a megabyte is 10^6 bytes), as the rates beside them
    // and the command line count.
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

// "1:05:09" or "5:09".
QString durationText(double seconds)
{
    // Rounds to the nearest whole second: 65.5 becomes 66, shown as 1:06.
    const qint64 s = qint64(seconds + 0.5);
    // Minutes get a leading zero only when hours come before them: 3909 s gives 1:05:09, while 309
    // s gives 5:09.
    const QString minutesAndSeconds =
        QStringLiteral("%1:%2").arg((s / 60) % 60, s >= 3600 ? 2 : 1, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
    // Hours do not wrap, so 90000 s shows as 25:00:00.
    return s >= 3600 ? QStringLiteral("%1:%2").arg(s / 3600).arg(minutesAndSeconds) : minutesAndSeconds;
}

// What an import that did not end well says, with what to do about it.
const char *endText(LuArchiveImport::Status status)
{
    // A linear search over a small static table; a status the table lacks falls through to the
    // general failure text.
    static const struct {
        LuArchiveImport::Status status;
        const char *text;
    } kEnds[] = {
        {LuArchiveImport::Ok, QT_TRANSLATE_NOOP("LuImportDialog", "导入完成：每个文件都已在存档中校验。")},
        {LuArchiveImport::Cancelled,
         QT_TRANSLATE_NOOP("LuImportDialog", "导入已取消。已校验的文件留在存档中，下次导入会复制其余文件。")},
        {LuArchiveImport::BadRequest, QT_TRANSLATE_NOOP("LuImportDialog", "无法按所选内容导入。请检查来源和存档文件夹。")},
        {LuArchiveImport::SourceMissing,
         QT_TRANSLATE_NOOP("LuImportDialog", "找不到来源。请插入存储卡后点“刷新”，或选择其他文件夹。")},
        {LuArchiveImport::SourceGone,
         QT_TRANSLATE_NOOP("LuImportDialog",
                           "来源在导入时消失了（存储卡被拔出？）。已校验的文件留在存档中；插回存储卡后再次导入即可复制其余文件。")},
        {LuArchiveImport::ArchiveNotWritable,
         QT_TRANSLATE_NOOP("LuImportDialog", "无法写入存档文件夹。请选择其他文件夹。")},
        {LuArchiveImport::NotEnoughSpace,
         QT_TRANSLATE_NOOP("LuImportDialog", "存档磁盘空间不足，未复制任何文件。请释放空间或选择其他存档文件夹。")},
        {LuArchiveImport::DiskFull,
         QT_TRANSLATE_NOOP("LuImportDialog", "存档磁盘已满。未写完的文件已删除；请释放空间后再次导入。")},
        {LuArchiveImport::SomeFailed,
         QT_TRANSLATE_NOOP("LuImportDialog", "部分文件未能导入（复制时被更改或无法读取），其余文件已校验。详情见下方。")},
    };
    for (const auto &end : kEnds)
        if (end.status == status)
            return end.text;
    // Returned untranslated, like the table's texts; the caller passes it through tr8.
    return QT_TRANSLATE_NOOP("LuImportDialog", "导入失败。详情见下方，也已写入日志。");
}
}

// Every widget is made a child of the dialog. The choosers and the volume lister start as the real
// desktop calls, and setChoosers and setVolumeLister replace them. m_run is constructed after the
// cancel button, progress bar and status label it drives, and it gets setEditable as the callback
// that turns the choices on and off.
LuImportDialog::LuImportDialog(QWidget *parent)
    : QDialog(parent)
    , m_chooseSource([](QWidget *owner, const QString &title, const QString &start) {
        // The archive chooser starts as a copy of this same folder dialog.
        return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
    })
    , m_chooseArchive(m_chooseSource)
    , m_listVolumes(&LuRemovableVolumes::mounted)
    , m_source(new QComboBox(this))
    , m_noVolume(new QLabel(this))
    , m_refresh(new QPushButton(tr8("刷新"), this))
    , m_archive(new QLineEdit(this))
    , m_changeArchive(new QPushButton(tr8("更改…"), this))
    , m_camera(new QLineEdit(this))
    , m_space(new QLabel(this))
    , m_deleteVerified(new QCheckBox(tr8("从存储卡删除已在存档中校验的文件"), this))
    , m_progress(new QProgressBar(this))
    , m_status(new QLabel(this))
    , m_current(new QLabel(this))
    , m_summary(new QLabel(this))
    , m_detail(new QLabel(this))
    , m_start(new QPushButton(tr8("开始导入"), this))
    , m_cancel(new QPushButton(this))
    , m_run(new LuDialogJob(this, {m_cancel, m_progress, m_status}, LuDialogJob::CancelAndClose,
                            [this](bool editable) { setEditable(editable); }))
{
    setObjectName(QStringLiteral("LuImportDialog"));
    setWindowTitle(tr8("导入存储卡"));
    setMinimumWidth(520);
    // The export's look: the model of a long job with progress and cancel.
    setStyleSheet(LuExportDialog::jobStyleSheet()
                  + QStringLiteral("QComboBox { color: rgb(220,220,220); background: rgb(58,58,58);"
                                   " border: 1px solid rgb(90,90,90); padding: 2px; }"
                                   "QComboBox QAbstractItemView { color: rgb(220,220,220); background: rgb(58,58,58); }"
                                   "QLabel#label_noVolume { color: rgb(255,170,80); }"
                                   "QLabel#label_detail, QLabel#label_current { color: rgb(160,160,160); }"));
    auto *layout = new QVBoxLayout(this);

    auto *from = new QHBoxLayout;
    from->addWidget(new QLabel(tr8("来源"), this));
    m_source->setObjectName(QStringLiteral("comboBox_source"));
    // The width follows 24 characters rather than the longest label, so a long volume path does
    // not widen the dialog; each item's tooltip holds the full path.
    m_source->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_source->setMinimumContentsLength(24);
    from->addWidget(m_source, 1);
    m_refresh->setObjectName(QStringLiteral("pushButton_refresh"));
    from->addWidget(m_refresh);
    layout->addLayout(from);
    // This name is what the style sheet's orange text rule matches.
    m_noVolume->setObjectName(QStringLiteral("label_noVolume"));
    m_noVolume->setWordWrap(true);
    m_noVolume->setText(tr8("没有找到插入的存储卡。请插入存储卡后点“刷新”，或选择一个文件夹。"));
    // Shown by fillSources only when there is neither a volume nor a chosen folder.
    m_noVolume->hide();
    layout->addWidget(m_noVolume);
    // Activated, not changed: choosing the folder entry again asks again.
    connect(m_source, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        // The asking entry is the only item added without data, so null item data identifies it.
        // Picking a real source records it as m_lastSource, which is where a later folder dialog
        // goes back to if it is closed without a choice.
        if (m_source->itemData(index).isNull())
            chooseSourceFolder();
        else
            m_lastSource = source();
        // Start is checked again either way, because the source may have become empty or been set.
        updateStart();
    });
    connect(m_refresh, &QPushButton::clicked, this, &LuImportDialog::refreshVolumes);

    auto *to = new QHBoxLayout;
    to->addWidget(new QLabel(tr8("存档文件夹"), this));
    m_archive->setObjectName(QStringLiteral("lineEdit_archive"));
    // The archive changes only through chooseArchive, which also saves it to the settings and
    // measures the free space again.
    m_archive->setReadOnly(true);
    // Shown with native separators; archive() turns them back before the path is used.
    m_archive->setText(QDir::toNativeSeparators(HWDefaultSettings::instance()->archiveDir()));
    to->addWidget(m_archive, 1);
    m_changeArchive->setObjectName(QStringLiteral("pushButton_changeArchive"));
    connect(m_changeArchive, &QPushButton::clicked, this, &LuImportDialog::chooseArchive);
    to->addWidget(m_changeArchive);
    layout->addLayout(to);
    auto *named = new QHBoxLayout;
    named->addWidget(new QLabel(tr8("相机名称"), this));
    m_camera->setObjectName(QStringLiteral("lineEdit_camera"));
    m_camera->setPlaceholderText(tr8("留空则用这张存储卡记住的名称或卷标"));
    m_camera->setToolTip(tr8("存档中这台相机的文件夹名称。填写一次即可：这张存储卡以后会沿用它。"));
    named->addWidget(m_camera, 1);
    layout->addLayout(named);
    m_space->setObjectName(QStringLiteral("label_space"));
    layout->addWidget(m_space);

    // Never remembered: each import asks afresh for the one thing that
    // takes files off the card.
    m_deleteVerified->setObjectName(QStringLiteral("checkBox_deleteVerified"));
    m_deleteVerified->setChecked(false);
    layout->addWidget(m_deleteVerified);
    auto *note = new QLabel(tr8("每个文件都以临时名称写入，从磁盘读回并用 SHA-256 与来源核对后才会保留；再次导入同一张卡只复制尚未导入的文件。"), this);
    note->setWordWrap(true);
    layout->addWidget(note);

    m_progress->setObjectName(QStringLiteral("progressBar_import"));
    layout->addWidget(m_progress);
    const struct {
        QLabel *label;
        const char *name;
    } texts[] = {{m_status, "label_status"}, {m_current, "label_current"}, {m_summary, "label_summary"}, {m_detail, "label_detail"}};
    for (const auto &t : texts) {
        t.label->setObjectName(QLatin1String(t.name));
        t.label->setWordWrap(true);
        // Selectable, so a failed file's path can be copied out of the dialog.
        t.label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(t.label);
    }
    // Only the status line shows at first; start and onFinished show the others.
    m_current->hide();
    m_summary->hide();
    m_detail->hide();

    auto *buttons = new QDialogButtonBox(this);
    m_start->setObjectName(QStringLiteral("pushButton_start"));
    m_cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    // The roles only order the buttons. The box's accepted and rejected signals are left
    // unconnected, so clicks go straight to start and cancelOrClose.
    buttons->addButton(m_start, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
    connect(m_start, &QPushButton::clicked, this, &LuImportDialog::start);
    connect(m_cancel, &QPushButton::clicked, this, &LuImportDialog::cancelOrClose);
    layout->addWidget(buttons);

    // Fills the form before the first show; showEvent fills it again whenever the dialog is shown
    // with no import running.
    refreshVolumes();
    updateSpace();
}

LuImportDialog::~LuImportDialog()
{
    // Stops the job through LuDialogJob before the dialog's children, which the job's handlers
    // update, are destroyed.
    m_run->stop(false);
}

void LuImportDialog::setChoosers(FolderChooser source, FolderChooser archive)
{
    // Only stored; the next folder dialog calls them.
    m_chooseSource = std::move(source);
    m_chooseArchive = std::move(archive);
}

void LuImportDialog::setVolumeLister(VolumeLister lister)
{
    m_listVolumes = std::move(lister);
    // Refills at once, so the list follows the new lister straight away.
    refreshVolumes();
}

QString LuImportDialog::source() const
{
    // The path is the item data. The asking entry has none, so while it is current this returns an
    // empty string.
    return m_source->currentData().toString();
}

QString LuImportDialog::archive() const
{
    return QDir::fromNativeSeparators(m_archive->text());
}

bool LuImportDialog::isRunning() const
{
    return m_run->isRunning();
}

QString LuImportDialog::summaryText() const
{
    // While the dialog is hidden the summary label is not visible either. A set m_outcome still
    // lets the text of the last import be read then, and start clears it so that nothing stale is
    // returned.
    return m_summary->isVisible() || !m_outcome.isEmpty() ? m_summary->text() : QString();
}

void LuImportDialog::addSource(const QString &path, const QString &text)
{
    // The path goes in as item data, which source() and findData read.
    m_source->addItem(text, path);
    m_source->setItemData(m_source->count() - 1, QDir::toNativeSeparators(path), Qt::ToolTipRole);
}

void LuImportDialog::refreshVolumes()
{
    // An empty source means the asking entry is current, so the source that was chosen before it
    // is selected again.
    fillSources(source().isEmpty() ? m_lastSource : source());
}

void LuImportDialog::fillSources(const QString &select)
{
    const QVector<LuRemovableVolumes::Volume> volumes = m_listVolumes();
    // Kept for the next job: start passes these to LuArchiveImport::setVolumes.
    m_volumes = volumes;
    // Blocks the combo's signals while it is emptied and refilled, so the refill emits no index
    // changes.
    const QSignalBlocker quiet(m_source);
    m_source->clear();
    for (const LuRemovableVolumes::Volume &v : volumes)
        addSource(v.rootPath,
                  tr8("%1（%2）— %3").arg(v.name, sizeText(v.bytesTotal), QDir::toNativeSeparators(v.rootPath)));
    // A hand-chosen folder stays listed after every refresh, placed after the volumes.
    if (!m_folderChosen.isEmpty())
        addSource(m_folderChosen, QDir::toNativeSeparators(m_folderChosen));
    // The entry that asks: its data is null, no path.
    m_source->addItem(tr8("选择文件夹…"));
    // A selection that is gone, or none at all, falls back to the first entry. That is the asking
    // entry when there is no volume and no folder, which leaves source() empty and Start disabled.
    const int again = select.isEmpty() ? -1 : m_source->findData(select);
    m_source->setCurrentIndex(again >= 0 ? again : 0);
    m_lastSource = source();
    // Said only while there is nothing to import from: a folder chosen is
    // a source as good as a card.
    m_noVolume->setVisible(volumes.isEmpty() && m_folderChosen.isEmpty());
    qCDebug(lcUi) << "LuImportDialog: volumes" << volumes.size();
    updateStart();
    // Run after the texts change, so the dialog fits the new list and the warning.
    LuExportDialog::fitWrappedText(this);
}

void LuImportDialog::chooseSourceFolder()
{
    // Opens at the last hand-chosen folder, or at the settings' video folder the first time.
    const QString chosen = m_chooseSource(this, tr8("选择要导入的文件夹"),
                                          m_folderChosen.isEmpty() ? HWDefaultSettings::instance()->videoDir()
                                                                   : m_folderChosen);
    // Cleaned the same way startFrom cleans its root, so findData matches one folder however its
    // path was written.
    if (!chosen.isEmpty())
        m_folderChosen = QDir::cleanPath(chosen);
    // Refilled so that the folder has its place before the asking entry; a
    // folder dialog closed without a choice goes back to what was there.
    fillSources(chosen.isEmpty() ? m_lastSource : m_folderChosen);
}

void LuImportDialog::chooseArchive()
{
    // Opens at the current archive folder; an empty answer, such as a closed dialog, changes
    // nothing.
    const QString chosen = m_chooseArchive(this, tr8("存档文件夹"), archive());
    if (chosen.isEmpty())
        return;
    const QString folder = QDir::cleanPath(chosen);
    m_archive->setText(QDir::toNativeSeparators(folder));
    // Saved to the settings at once, before any import runs.
    HWDefaultSettings::instance()->setArchiveDir(folder);
    updateSpace();
}

void LuImportDialog::updateSpace()
{
    // The archive folder may not be there yet: its nearest folder that is
    // tells the disk it will be on.
    QString there = archive();
    // Walks up one parent at a time: for /mnt/a/new/archive, with only /mnt/a present, it stops at
    // /mnt/a. The path() != there test ends the walk at the root, whose parent is itself.
    while (!there.isEmpty() && !QFileInfo(there).isDir() && QFileInfo(there).path() != there)
        there = QFileInfo(there).path();
    // Any negative value, whether from here or from freeSpaceOf, is shown as unknown.
    const qint64 free = there.isEmpty() ? -1 : LuArchiveImport::freeSpaceOf(there);
    m_space->setText(free >= 0 ? tr8("存档磁盘可用空间：%1").arg(sizeText(free)) : tr8("存档磁盘可用空间：未知"));
}

void LuImportDialog::updateStart()
{
    // Start needs the choices to be editable, a real source rather than the asking entry, and an
    // archive folder.
    m_start->setEnabled(m_editable && !source().isEmpty() && !archive().isEmpty());
}

void LuImportDialog::setEditable(bool editable)
{
    // Remembered so that updateStart, which other places also call, keeps Start off while the
    // choices are locked.
    m_editable = editable;
    // The archive line edit is read-only already; disabling its change button is what locks it.
    for (QWidget *w : std::initializer_list<QWidget *>{m_source, m_refresh, m_changeArchive, m_camera, m_deleteVerified})
        w->setEnabled(editable);
    updateStart();
}

void LuImportDialog::start()
{
    // A second click while a job runs, or with no source, does nothing.
    if (isRunning() || source().isEmpty())
        return;
    m_run->stop(false);
    const QString camera = m_camera->text().trimmed();
    // A name that nameAsFolder cannot turn into a folder stops the start here, before any job is
    // made; an empty name is allowed.
    if (!camera.isEmpty() && LuArchiveLayout::nameAsFolder(camera).isEmpty()) {
        m_status->setText(tr8("“%1”不能用作文件夹的名称，请换一个相机名称。").arg(camera));
        return;
    }
    LuArchiveImport::Request request;
    // One source per import, although the request takes a list.
    request.sources = QStringList{source()};
    request.archive = archive();
    request.camera = camera;
    request.deleteVerified = m_deleteVerified->isChecked();
    // Saved so that imported reports the folder this job wrote to.
    m_archiveRoot = request.archive;
    // Cleared so that the last import's failures and outcome do not mix into this one; summaryText
    // reads empty until the job ends.
    m_failures.clear();
    m_outcome.clear();
    qCInfo(lcUi) << "LuImportDialog: importing" << request.sources << "into" << request.archive
                 << "delete verified" << request.deleteVerified;

    auto *job = new LuArchiveImport(request);
    job->setVolumes(m_volumes);
    // The test hook runs before any signal is connected or the job starts.
    if (m_jobSetup)
        m_jobSetup(*job);
    // Queued, because the job emits on the worker's thread and these handlers touch widgets.
    connect(job, &LuArchiveImport::progress, this, &LuImportDialog::onProgress, Qt::QueuedConnection);
    connect(job, &LuArchiveImport::fileDone, this, &LuImportDialog::onFileDone, Qt::QueuedConnection);
    // The counts are read on the worker's thread, where they were made,
    // and travel with the end: the job may be gone when it arrives.
    connect(
        job, &LuArchiveImport::finished, job,
        [this, job](LuArchiveImport::Status status, const QString &message) {
            // The summary is captured by value in the posted lambda, so onFinished does not depend
            // on the job still existing.
            const LuArchiveImport::Summary summary = job->summary();
            QMetaObject::invokeMethod(
                this, [this, status, message, summary] { onFinished(status, message, summary); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);

    m_current->clear();
    m_current->show();
    m_summary->hide();
    m_detail->hide();
    // A camera folder's rename a killed program left is finished (or
    // undone) before the import looks at the archive's folders.
    m_run->start(
        job,
        [job, archive = request.archive] {
            LuCameraRename::recoverBefore(archive);
            job->run();
        },
        tr8("正在准备导入…"));
    LuExportDialog::fitWrappedText(this);
}

bool LuImportDialog::startFrom(const QString &root)
{
    if (isRunning())
        return false;
    // Cleaned so that it can match the path data stored for the volumes and for chosen folders.
    const QString card = QDir::cleanPath(root);
    // The first try selects the root if the volume lister lists it.
    fillSources(card);
    // A volume the list does not take for a card is a folder as good.
    if (source() != card) {
        m_folderChosen = card;
        // Refilled so that the folder entry now exists and is selected.
        fillSources(card);
    }
    start();
    // start can refuse, for example over a camera name that cannot be a folder, so this reports
    // whether a job actually began.
    return isRunning();
}

void LuImportDialog::cancelOrClose()
{
    // When cancel reports nothing to cancel, the button closes the dialog.
    if (!m_run->cancel())
        reject();
}

void LuImportDialog::reject()
{
    // Escape and the window's close come here too. Nothing to ask: a
    // cancelled import loses nothing verified.
    if (m_run->mayClose())
        QDialog::reject();
}

void LuImportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Left alone while a job runs, so a refill cannot change the source shown under it.
    if (!isRunning()) {
        refreshVolumes();
        updateSpace();
    }
    LuExportDialog::fitWrappedText(this);
}

void LuImportDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Only a change of width rewraps the labels; a change of height alone is ignored.
    if (event->size().width() != event->oldSize().width())
        LuExportDialog::fitWrappedText(this);
}

void LuImportDialog::onProgress(const LuArchiveImport::Progress &p)
{
    // The bar moves even during a cancel; only the step text is held back, so it is not replaced
    // while cancelling.
    m_run->setProgress(p.bytesDone, p.bytesTotal);
    if (m_run->isCancelling())
        return;
    QString text = tr8("%1 / %2 个文件，%3 / %4")
                       .arg(p.filesDone)
                       .arg(p.filesTotal)
                       .arg(sizeText(p.bytesDone), sizeText(p.bytesTotal));
    // Rate in decimal megabytes with one decimal: 12345678 bytes/s shows as 12.3 MB/s.
    if (p.bytesPerSecond > 0)
        text += tr8("，%1 MB/s").arg(QLocale().toString(p.bytesPerSecond / 1e6, 'f', 1));
    // A negative estimate means there is none, and it is left out.
    if (p.secondsLeft >= 0)
        text += tr8("，剩余 %1").arg(durationText(p.secondsLeft));
    m_run->sayStep(text);
    // The current file's path, made breakable so it can wrap in the label.
    m_current->setText(LuExportDialog::breakable(QDir::toNativeSeparators(p.current)));
    LuExportDialog::fitWrappedText(this);
}

void LuImportDialog::onFileDone(const LuArchiveImport::FileReport &report)
{
    // Not imported, or the archive's copy found damaged: the import's words.
    if (report.result == LuArchiveImport::Changed || report.result == LuArchiveImport::Failed ||
        report.result == LuArchiveImport::Replaced)
        m_failures << QDir::toNativeSeparators(report.source) + QStringLiteral(": ") + report.message;
}

void LuImportDialog::onFinished(LuArchiveImport::Status status, const QString &message,
                                const LuArchiveImport::Summary &s)
{
    if (status != LuArchiveImport::Ok)
        qCWarning(lcUi) << "LuImportDialog: import ended" << status << message;
    // Files a prune let go are not in the archive: "every file verified"
    // would tell the user the card may be formatted.
    m_outcome = status == LuArchiveImport::Ok && s.letGo > 0
        ? tr8("导入完成：其余文件都已在存档中校验；曾被清理移出存档的文件仍留在存储卡上。")
        : tr8(endText(status));
    m_current->hide();

    // Copied and already-there always appear, even at zero; the optional lines below appear only
    // when their count is positive.
    QStringList lines{tr8("已复制：%1（%2）").arg(s.copied).arg(sizeText(s.bytesCopied)),
                      tr8("已在存档中：%1").arg(s.alreadyThere)};
    const struct {
        int count;
        const char *text;
    } optional[] = {{s.copiedBeside, QT_TRANSLATE_NOOP("LuImportDialog", "存档中有同名的其他文件，另名保存：%1")},
                    {s.replaced, QT_TRANSLATE_NOOP("LuImportDialog", "存档中的副本已损坏，已另存并以存储卡上的副本替换：%1")},
                    {s.restored, QT_TRANSLATE_NOOP("LuImportDialog", "存档中丢失的文件，已重新复制：%1")},
                    {s.letGo, QT_TRANSLATE_NOOP("LuImportDialog", "曾被清理移出存档，留在存储卡上，未再复制：%1")},
                    {s.protectedFiles, QT_TRANSLATE_NOOP("LuImportDialog", "受保护（事件、锁定）：%1")},
                    {s.photos, QT_TRANSLATE_NOOP("LuImportDialog", "其中照片：%1")},
                    {s.cameraFiles, QT_TRANSLATE_NOOP("LuImportDialog", "其中相机的其他文件：%1")},
                    {s.failed, QT_TRANSLATE_NOOP("LuImportDialog", "未能导入：%1")},
                    {s.deleted, QT_TRANSLATE_NOOP("LuImportDialog", "已从存储卡删除：%1")},
                    {s.notDeleted, QT_TRANSLATE_NOOP("LuImportDialog", "未能从存储卡删除：%1")},
                    {int(s.exportsLeftOut.size()), QT_TRANSLATE_NOOP("LuImportDialog", "证据导出文件夹，未导入：%1")},
                    {int(s.leftBehind.size()), QT_TRANSLATE_NOOP("LuImportDialog", "电脑留在存储卡上的文件，未导入：%1")}};
    // The table's texts are translated here, in the dialog's context.
    for (const auto &o : optional)
        if (o.count > 0)
            lines << tr8(o.text).arg(o.count);
    // One line for each camera folder the import used.
    for (const LuArchiveImport::Camera &c : s.cameras)
        lines << tr8("相机文件夹：%1").arg(c.camera);
    m_summary->setText(lines.join(QLatin1Char('\n')));
    m_summary->show();

    // The import's own words, for whoever looks into it.
    QStringList detail;
    // Ok and Cancelled have a full text of their own, so the job's message is added only for the
    // other ends.
    if (status != LuArchiveImport::Ok && status != LuArchiveImport::Cancelled && !message.isEmpty())
        detail << message;
    constexpr int kListed = 10;
    // At most ten failures are listed: with 12 failures, the first ten appear, followed by an
    // ellipsis.
    detail << m_failures.mid(0, kListed);
    if (m_failures.size() > kListed)
        detail << QStringLiteral("…");
    // What stayed on the card, and why (a desktop's trash, its metadata).
    for (int i = 0; i < s.leftBehind.size() && i < kListed; ++i)
        detail << QDir::toNativeSeparators(s.leftBehind.at(i).path) + QStringLiteral(": ") + s.leftBehind.at(i).reason;
    if (s.leftBehind.size() > kListed)
        detail << QStringLiteral("…");
    m_detail->setText(LuExportDialog::breakable(detail.join(QLatin1Char('\n'))));
    m_detail->setVisible(!detail.isEmpty());

    // Passes success only for Ok, with the outcome text to show.
    m_run->ended(status == LuArchiveImport::Ok, m_outcome);
    // Measured again, since the import used disk space.
    updateSpace();
    LuExportDialog::fitWrappedText(this);
    // Emits even when nothing was copied: with 0 copied and 5 already there, the library still
    // looks again.
    if (s.copied + s.alreadyThere > 0)
        emit imported(m_archiveRoot);
}
