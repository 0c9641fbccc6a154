/*
 * Runs an LuArchiveCheck job on a thread of the dialog's own and shows its progress, each file
 * found not ok, and a summary at the end. start builds the thread and job, delivers the job's
 * progress and per-file reports to this thread through queued connections, and handles the job's
 * end on the worker thread so the summary and warning are read while the job still exists, then
 * posts them to onFinished. cancelOrClose only asks a running job to cancel and closes once
 * nothing is running; reject and the destructor end the worker through stopWorker. The first show
 * starts the first check, later ones come from the again button, and onFinished emits checked
 * after a complete or cancelled run.
 */
#include "LuArchiveCheckDialog.h"

#include "LuCameraRename.h"
#include "LuExportDialog.h"
#include "LuLog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QThread>
#include <QVBoxLayout>
#include <QtDebug>

namespace {
// Enough to see what went wrong and where; a whole folder of files copied
// in by hand need not be listed one by one.
constexpr int kListed = 500;

QString tr8(const char *source, int n = -1)
{
    // n feeds the %n plural forms; -1 when the text has none.
    return LuArchiveCheckDialog::tr(source, nullptr, n);
}

QString sizeText(qint64 bytes)
{
    // One decimal in the traditional 1024-based units, e.g. 1536 gives "1.5 KB".
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// "1:05:09" or "5:09".
QString durationText(double seconds)
{
    // Rounded to the nearest second. E.g. 3909.4 gives s = 3909: hours 1, minutes (3909/60)%60 = 5
    // padded to "05", seconds "09", so "1:05:09"; 309 gives "5:09", with minutes unpadded under an
    // hour.
    const qint64 s = qint64(seconds + 0.5);
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg((s / 60) % 60, s >= 3600 ? 2 : 1, 10, QLatin1Char('0'))
                                          .arg(s % 60, 2, 10, QLatin1Char('0'));
    return s >= 3600 ? QStringLiteral("%1:%2").arg(s / 3600).arg(minutesAndSeconds) : minutesAndSeconds;
}

const char *findingText(LuCheckState::Finding finding)
{
    // QT_TRANSLATE_NOOP only marks the text for translation and returns the source; onFileDone
    // translates it through tr8.
    switch (finding) {
    case LuCheckState::Ok:
        return QT_TRANSLATE_NOOP("LuArchiveCheckDialog", "完好");
    case LuCheckState::Damaged:
        return QT_TRANSLATE_NOOP("LuArchiveCheckDialog", "已损坏");
    case LuCheckState::Missing:
        return QT_TRANSLATE_NOOP("LuArchiveCheckDialog", "丢失");
    case LuCheckState::Unreadable:
        return QT_TRANSLATE_NOOP("LuArchiveCheckDialog", "无法读取");
    case LuCheckState::NotImported:
        return QT_TRANSLATE_NOOP("LuArchiveCheckDialog", "未经导入");
    }
    // A value outside the enum gives empty text.
    return "";
}
}

LuArchiveCheckDialog::LuArchiveCheckDialog(const QString &archive, QWidget *parent)
    : QDialog(parent)
    , m_archive(archive)
    , m_progress(new QProgressBar(this))
    , m_status(new QLabel(this))
    , m_current(new QLabel(this))
    , m_summaryText(new QLabel(this))
    , m_list(new QPlainTextEdit(this))
    , m_detail(new QLabel(this))
    , m_again(new QPushButton(this))
    , m_cancel(new QPushButton(tr8("关闭"), this))
{
    // The style sheet below selects label_detail and label_current by these object names.
    setObjectName(QStringLiteral("LuArchiveCheckDialog"));
    setWindowTitle(tr8("检查存档"));
    setMinimumWidth(560);
    // The import's look: a long job with progress and cancel.
    setStyleSheet(LuExportDialog::jobStyleSheet() +
                  QStringLiteral("QPlainTextEdit { color: rgb(220,220,220); background: rgb(58,58,58);"
                                 " border: 1px solid rgb(90,90,90); }"
                                 "QLabel#label_detail, QLabel#label_current { color: rgb(160,160,160); }"));
    auto *layout = new QVBoxLayout(this);
    auto *where = new QHBoxLayout;
    where->addWidget(new QLabel(tr8("存档文件夹"), this));
    auto *folder = new QLabel(LuExportDialog::breakable(QDir::toNativeSeparators(archive)), this);
    folder->setObjectName(QStringLiteral("label_archive"));
    folder->setWordWrap(true);
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    where->addWidget(folder, 1);
    layout->addLayout(where);
    auto *note = new QLabel(tr8("逐个读取导入的文件，并与导入时校验的 SHA-256 比对。"
                                "损坏或丢失的文件会在资料库中标出其行程。"),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);

    m_progress->setObjectName(QStringLiteral("progressBar_check"));
    // A range of 0 to 1000 gives per-mille steps; onProgress maps its fraction onto it.
    m_progress->setRange(0, 1000);
    layout->addWidget(m_progress);
    const struct {
        QLabel *label;
        const char *name;
    } texts[] = {{m_status, "label_status"}, {m_current, "label_current"}, {m_summaryText, "label_summary"}};
    for (const auto &t : texts) {
        t.label->setObjectName(QLatin1String(t.name));
        t.label->setWordWrap(true);
        t.label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(t.label);
    }
    // The summary, the problem list and the detail note stay hidden until a check has something
    // for them.
    m_summaryText->hide();
    m_list->setObjectName(QStringLiteral("textEdit_problems"));
    m_list->setReadOnly(true);
    m_list->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_list->setMinimumHeight(120);
    m_list->hide();
    layout->addWidget(m_list, 1);
    m_detail->setObjectName(QStringLiteral("label_detail"));
    m_detail->setWordWrap(true);
    m_detail->hide();
    layout->addWidget(m_detail);

    auto *buttons = new QDialogButtonBox(this);
    m_again->setObjectName(QStringLiteral("pushButton_again"));
    m_cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    // The again button is connected to start(), and the box's accepted signal is left unconnected,
    // so clicking it starts a new check without closing the dialog.
    buttons->addButton(m_again, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
    m_again->hide();
    connect(m_again, &QPushButton::clicked, this, &LuArchiveCheckDialog::start);
    // Cancel goes through cancelOrClose, not straight to reject, so a running check is stopped
    // first and the dialog stays open.
    connect(m_cancel, &QPushButton::clicked, this, &LuArchiveCheckDialog::cancelOrClose);
    layout->addWidget(buttons);
}

LuArchiveCheckDialog::~LuArchiveCheckDialog()
{
    // Nothing posted is delivered here, since the dialog is going away.
    stopWorker(false);
}

bool LuArchiveCheckDialog::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void LuArchiveCheckDialog::start()
{
    // A second start while a check runs is ignored.
    if (isRunning())
        return;
    // The previous thread, already ended, is deleted before a new one is made.
    stopWorker(false);
    m_started = true;
    m_problems.clear();
    m_outcome.clear();
    m_cancelling = false;
    LuArchiveCheck::Request request;
    request.archive = m_archive;
    qCInfo(lcUi) << "LuArchiveCheckDialog: checking" << m_archive;

    m_thread = new QThread(this);
    // The job has no parent, so it can be moved to the thread; it is deleted by deleteLater once
    // the thread finishes.
    auto *job = new LuArchiveCheck(request);
    // The setup runs here, on the window's thread, before the job moves to the worker.
    if (m_jobSetup)
        m_jobSetup(*job);
    job->moveToThread(m_thread);
    // A QPointer, so it is null once the job has been deleted.
    m_job = job;
    // A camera folder's rename a killed program left is finished (or
    // undone) first: the check would find its files missing.
    connect(m_thread, &QThread::started, job, [job, archive = m_archive] {
        LuCameraRename::recoverBefore(archive);
        job->run();
    });
    // Queued, so these slots run on the dialog's thread.
    connect(job, &LuArchiveCheck::progress, this, &LuArchiveCheckDialog::onProgress, Qt::QueuedConnection);
    connect(job, &LuArchiveCheck::fileDone, this, &LuArchiveCheckDialog::onFileDone, Qt::QueuedConnection);
    // The counts are read on the worker's thread, where they were made,
    // and travel with the end: the job may be gone when it arrives.
    connect(
        job, &LuArchiveCheck::finished, job,
        [this, job](LuArchiveCheck::Status status, const QString &message) {
            if (!message.isEmpty())
                qCWarning(lcUi).noquote() << "LuArchiveCheckDialog:" << message;
            const LuArchiveCheck::Summary summary = job->summary();
            const QString warning = job->stateWarning();
            QMetaObject::invokeMethod(
                this, [this, status, summary, warning] { onFinished(status, summary, warning); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    // Quitting the thread after finished lets it end, and its end deletes the job.
    connect(job, &LuArchiveCheck::finished, m_thread, &QThread::quit);
    connect(m_thread, &QThread::finished, job, &QObject::deleteLater);

    // Resets the view to the running state, with the close button turned into Cancel.
    m_again->hide();
    m_cancel->setText(tr8("取消"));
    m_progress->setValue(0);
    m_status->setText(tr8("正在准备检查…"));
    m_current->clear();
    m_current->show();
    m_summaryText->hide();
    m_list->clear();
    m_list->hide();
    m_detail->hide();
    LuExportDialog::fitWrappedText(this);
    m_thread->start();
}

void LuArchiveCheckDialog::cancelOrClose()
{
    if (isRunning()) {
        // The job may already be deleted while the thread is still winding down.
        if (m_job)
            m_job->cancel();
        // Keeps onProgress from overwriting the stopping text; the bar still moves.
        m_cancelling = true;
        m_status->setText(tr8("正在停止…"));
        return;
    }
    reject();
}

void LuArchiveCheckDialog::reject()
{
    // Escape and the window's close come here too: nothing to ask, the
    // next check goes on from where this one stops.
    if (isRunning())
        stopWorker(true);
    QDialog::reject();
}

void LuArchiveCheckDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show starts a check; later shows after a hide do not restart it.
    if (!m_started)
        start();
    LuExportDialog::fitWrappedText(this);
}

void LuArchiveCheckDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Only a change of width changes how the text wraps.
    if (event->size().width() != event->oldSize().width())
        LuExportDialog::fitWrappedText(this);
}

void LuArchiveCheckDialog::onProgress(const LuArchiveCheck::Progress &p)
{
    // Bytes when their total is known, else files, else 0; e.g. 250 MB of 1000 MB gives 0.25, so
    // the bar shows 250, and qBound keeps an overrun at 1000.
    const double fraction = p.bytesTotal > 0 ? double(p.bytesDone) / p.bytesTotal
                                             : (p.filesTotal > 0 ? double(p.filesDone) / p.filesTotal : 0);
    m_progress->setValue(qBound(0, int(fraction * 1000), 1000));
    if (m_cancelling)
        return;
    QString text = tr8("%1 / %2 个文件，%3 / %4")
                       .arg(p.filesDone)
                       .arg(p.filesTotal)
                       .arg(sizeText(p.bytesDone), sizeText(p.bytesTotal));
    // The rate and the time left are shown only when the job gives them: a rate above zero, or a
    // time left of zero or more.
    if (p.bytesPerSecond > 0)
        text += tr8("，%1 MB/s").arg(QLocale().toString(p.bytesPerSecond / 1e6, 'f', 1));
    if (p.secondsLeft >= 0)
        text += tr8("，剩余 %1").arg(durationText(p.secondsLeft));
    m_status->setText(text);
    m_current->setText(LuExportDialog::breakable(QDir::toNativeSeparators(p.current)));
}

void LuArchiveCheckDialog::onFileDone(const LuArchiveCheck::FileReport &report)
{
    // Files found ok are neither kept nor listed.
    if (report.finding == LuCheckState::Ok)
        return;
    if (!report.message.isEmpty())
        qCInfo(lcUi).noquote() << "LuArchiveCheckDialog:" << report.path << report.message;
    // m_problems keeps every problem, but only the first kListed are listed; e.g. 620 problems
    // list 500 lines, and onFinished adds a last line counting the other 120.
    m_problems << tr8("%1：%2").arg(QDir::toNativeSeparators(report.path), tr8(findingText(report.finding)));
    if (m_problems.size() <= kListed)
        m_list->appendPlainText(m_problems.last());
    m_list->show();
}

void LuArchiveCheckDialog::onFinished(LuArchiveCheck::Status status, const LuArchiveCheck::Summary &s,
                                      const QString &warning)
{
    m_summary = s;
    // Files not imported are not counted as bad. E.g. 40 files with 3 not imported and none bad
    // give the all-well text with %n = 37.
    const int bad = s.damaged + s.missing + s.unreadable;
    switch (status) {
    case LuArchiveCheck::Complete:
        m_outcome =
            bad ? tr8("检查完成：有文件与导入时校验的内容不符，见下方。损坏或丢失的文件已在资料库中标出其行程。")
                : tr8("检查完成：%n 个导入的文件都与导入时校验的内容一致。", s.files - s.notImported);
        // Only a complete check fills the bar; a cancelled one keeps where it stopped.
        m_progress->setValue(1000);
        break;
    case LuArchiveCheck::Cancelled:
        m_outcome = tr8("检查已停止。下次检查会从这里继续。");
        break;
    case LuArchiveCheck::NoArchive:
        m_outcome = tr8("找不到存档文件夹。请在设置中选择存档文件夹，或连接它所在的磁盘。");
        break;
    case LuArchiveCheck::NoImportLog:
        m_outcome = tr8("存档文件夹中没有导入记录，无从比对。这是存档文件夹吗？它所在的磁盘或网络共享已挂载吗？");
        break;
    }
    m_status->setText(m_outcome);
    m_current->hide();
    if (m_problems.size() > kListed)
        m_list->appendPlainText(tr8("…另有 %n 个", m_problems.size() - kListed));
    // NoArchive and NoImportLog show only their message; no counts are shown for them.
    if (status == LuArchiveCheck::Complete || status == LuArchiveCheck::Cancelled)
        showSummary(s);
    // Any warning from the job shows one fixed note here, and the warning's own text goes to the
    // log.
    m_detail->setText(warning.isEmpty() ? QString() : tr8("无法记住检查的进度：停止后下次将从头开始。"));
    m_detail->setVisible(!warning.isEmpty());
    if (!warning.isEmpty())
        qCWarning(lcUi).noquote() << "LuArchiveCheckDialog:" << warning;

    // After a cancel the button offers to go on; otherwise it offers a new check.
    m_again->setText(status == LuArchiveCheck::Cancelled ? tr8("继续检查") : tr8("再次检查"));
    m_again->show();
    m_cancel->setText(tr8("关闭"));
    // Cleared so that the next run's progress text shows again.
    m_cancelling = false;
    LuExportDialog::fitWrappedText(this);
    // Only these two statuses can have changed the archive's check state.
    if (status == LuArchiveCheck::Complete || status == LuArchiveCheck::Cancelled)
        emit checked(m_archive);
}

void LuArchiveCheckDialog::showSummary(const LuArchiveCheck::Summary &s)
{
    // The ok count is always shown; the other counts only when above zero; bytes read and time
    // taken always come last.
    QStringList lines{tr8("完好：%1").arg(s.ok)};
    const struct {
        int count;
        const char *text;
    } optional[] = {{s.damaged, QT_TRANSLATE_NOOP("LuArchiveCheckDialog", "已损坏：%1")},
                    {s.missing, QT_TRANSLATE_NOOP("LuArchiveCheckDialog", "丢失：%1")},
                    {s.unreadable, QT_TRANSLATE_NOOP("LuArchiveCheckDialog", "无法读取：%1")},
                    {s.notImported, QT_TRANSLATE_NOOP("LuArchiveCheckDialog", "未经导入（无从比对）：%1")},
                    {s.resumed, QT_TRANSLATE_NOOP("LuArchiveCheckDialog", "沿用上次停止的检查的结果：%1")},
                    {s.remaining, QT_TRANSLATE_NOOP("LuArchiveCheckDialog", "尚未检查：%1")}};
    for (const auto &o : optional)
        if (o.count > 0)
            lines << tr8(o.text).arg(o.count);
    lines << tr8("读取 %1，用时 %2").arg(sizeText(s.bytesRead), durationText(s.seconds));
    m_summaryText->setText(lines.join(QLatin1Char('\n')));
    m_summaryText->show();
}

void LuArchiveCheckDialog::stopWorker(bool deliver)
{
    if (!m_thread)
        return;
    if (m_job)
        m_job->cancel();
    // run() blocks the thread's event loop, so the thread ends only once the cancelled job
    // returns; wait() blocks this thread until then.
    m_thread->quit();
    m_thread->wait();
    if (deliver)
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    delete m_thread;
    m_thread = nullptr;
}
