#include "LuExportDialog.h"

#include "LuChannelOffsetDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QString tr8(const char *source)
{
    return LuExportDialog::tr(source);
}

// One text of the dialog's own, with the path it names if any: its plain
// form is what outcome() answers, its shown form may wrap inside the path.
struct Said {
    const char *source = nullptr; // none: nothing to say
    QString path; // null: the text names none

    QString plain() const { return with(path); }
    QString shown() const { return with(LuExportDialog::breakable(path)); }

private:
    QString with(const QString &shownPath) const
    {
        if (!source)
            return QString();
        return path.isNull() ? tr8(source) : tr8(source).arg(shownPath);
    }
};

// Why `folder` cannot take an export, or nothing. The export makes a folder
// that is missing, so then the nearest one that is there must be writable;
// one that is there must be empty, as the export goes into a folder of its
// own. Permissions alone do not tell (a read-only mount, an administrator,
// a network share): a file is made there and removed.
Said problemOf(const QString &folder)
{
    if (folder.isEmpty())
        return {QT_TRANSLATE_NOOP("LuExportDialog", "请选择导出的文件夹。"), QString()};
    const QString wanted = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString existing = wanted;
    while (!QFileInfo::exists(existing) && QFileInfo(existing).path() != existing)
        existing = QFileInfo(existing).path();
    const QFileInfo there(existing);
    if (!there.isDir())
        return {QT_TRANSLATE_NOOP("LuExportDialog", "“%1”是文件，不是文件夹。请选择其他位置。"), existing};
    if (existing == wanted && !QDir(existing).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return {QT_TRANSLATE_NOOP("LuExportDialog", "“%1”中已有文件。每次导出都需要一个新的或空的文件夹。"), existing};
    QTemporaryFile probe(QDir(existing).filePath(QStringLiteral(".dravelo-export-probe-XXXXXX")));
    if (!there.isWritable() || !probe.open())
        return {QT_TRANSLATE_NOOP("LuExportDialog", "无法在“%1”中写入（只读或没有权限）。请选择其他文件夹。"), existing};
    return {};
}

QString stageText(LuEvidenceExport::Stage stage, const QString &subject)
{
    switch (stage) {
    case LuEvidenceExport::Reading:
        return tr8("正在读取 %1").arg(subject);
    case LuEvidenceExport::Cutting: {
        // The recorder's channels by name, as the player's other windows
        // call them; any other is the video.
        static const struct {
            const char *channel;
            const char *text;
        } kCuts[] = {{"front", QT_TRANSLATE_NOOP("LuExportDialog", "正在剪切前路视频")},
                     {"rear", QT_TRANSLATE_NOOP("LuExportDialog", "正在剪切后路视频")},
                     {"interior", QT_TRANSLATE_NOOP("LuExportDialog", "正在剪切车内视频")}};
        for (const auto &cut : kCuts)
            if (subject == QLatin1String(cut.channel))
                return tr8(cut.text);
        return tr8("正在剪切视频");
    }
    case LuEvidenceExport::Hashing:
        return tr8("正在计算 %1 的校验值").arg(subject);
    case LuEvidenceExport::HashingOriginals:
        return tr8("正在计算原始录像的校验值");
    case LuEvidenceExport::Writing:
        return tr8("正在写入 %1").arg(subject);
    case LuEvidenceExport::Copying:
        return tr8("正在复制 %1").arg(subject);
    case LuEvidenceExport::MakingFilm:
        return tr8("正在制作并排视频");
    }
    return subject;
}

// What a failed export says, with what to do about it.
const char *failureText(LuEvidenceExport::Status status)
{
    static const struct {
        LuEvidenceExport::Status status;
        const char *text;
    } kFailures[] = {
        {LuEvidenceExport::Cancelled, QT_TRANSLATE_NOOP("LuExportDialog", "已取消")},
        {LuEvidenceExport::BadRequest,
         QT_TRANSLATE_NOOP("LuExportDialog", "无法按所选内容导出。请选择一个新的或空的文件夹，并检查标记的范围。")},
        {LuEvidenceExport::SourceMissing,
         QT_TRANSLATE_NOOP("LuExportDialog", "找不到某个录像文件。请插回存储卡或恢复该文件后重试。")},
        {LuEvidenceExport::SourceUnreadable, QT_TRANSLATE_NOOP("LuExportDialog", "某个录像无法读取。请检查存储卡后重试。")},
        {LuEvidenceExport::DestinationNotWritable,
         QT_TRANSLATE_NOOP("LuExportDialog", "无法写入导出的文件夹。请选择其他文件夹。")},
        {LuEvidenceExport::DiskFull, QT_TRANSLATE_NOOP("LuExportDialog", "磁盘空间不足。请释放空间或选择其他文件夹。")},
        {LuEvidenceExport::NothingToExport,
         QT_TRANSLATE_NOOP("LuExportDialog", "此范围内没有可读取的录像。请标记其他范围。")},
    };
    for (const auto &failure : kFailures)
        if (failure.status == status)
            return failure.text;
    return QT_TRANSLATE_NOOP("LuExportDialog", "导出失败。详情见下方，也已写入日志。");
}
}

LuExportDialog::LuExportDialog(const QString &rangeText, const QString &destination, RequestFor requestFor,
                               QWidget *parent)
    : QDialog(parent)
    , m_requestFor(std::move(requestFor))
    , m_destination(new QLineEdit(destination, this))
    , m_channels(new QCheckBox(tr8("每一路视频，原样剪切（不重新编码）"), this))
    , m_sideBySide(new QCheckBox(tr8("各路并排的一个视频（H.264，含时间、速度和位置）"), this))
    , m_shareVideo(new QCheckBox(tr8("可分享的视频（叠加速度、时间、位置）"), this))
    , m_track(new QCheckBox(tr8("轨迹（GPX 和 CSV）"), this))
    , m_snapshots(new QCheckBox(tr8("此范围内拍的照片"), this))
    , m_map(new QCheckBox(tr8("此范围路线的地图图片"), this))
    , m_destinationProblem(new QLabel(this))
    , m_checkLater(new QTimer(this))
    , m_progress(new QProgressBar(this))
    , m_status(new QLabel(this))
    , m_detail(new QLabel(this))
    , m_openFolder(new QPushButton(tr8("打开文件夹"), this))
    , m_start(new QPushButton(tr8("导出"), this))
    , m_cancel(new QPushButton(this))
    , m_run(new LuDialogJob(this, {m_cancel, m_progress, m_status}, LuDialogJob::CancelAndStay,
                            [this](bool editable) { setEditable(editable); }))
{
    setObjectName(QStringLiteral("LuExportDialog"));
    setWindowTitle(tr8("导出证据"));
    setStyleSheet(jobStyleSheet()
                  + QStringLiteral("QLabel#label_destinationProblem { color: rgb(255,170,80); }"
                                   "QLabel#label_detail { color: rgb(160,160,160); }"));
    auto *layout = new QVBoxLayout(this);
    auto *range = new QLabel(rangeText, this);
    range->setObjectName(QStringLiteral("label_range"));
    range->setWordWrap(true);
    layout->addWidget(range);

    auto *where = new QHBoxLayout;
    m_destination->setObjectName(QStringLiteral("lineEdit_destination"));
    where->addWidget(new QLabel(tr8("导出到"), this));
    where->addWidget(m_destination, 1);
    auto *browse = new QPushButton(tr8("浏览…"), this);
    browse->setObjectName(QStringLiteral("pushButton_browse"));
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, tr8("导出到"), m_destination->text());
        if (!folder.isEmpty())
            m_destination->setText(folder);
    });
    where->addWidget(browse);
    layout->addLayout(where);
    m_destinationProblem->setObjectName(QStringLiteral("label_destinationProblem"));
    m_destinationProblem->setWordWrap(true);
    m_destinationProblem->hide();
    layout->addWidget(m_destinationProblem);
    // Looked at once typing pauses, not in every folder a half-typed path
    // passes through.
    m_checkLater->setSingleShot(true);
    m_checkLater->setInterval(250);
    connect(m_checkLater, &QTimer::timeout, this, &LuExportDialog::checkDestination);
    connect(m_destination, &QLineEdit::textChanged, m_checkLater, qOverload<>(&QTimer::start));

    const struct {
        QCheckBox *box;
        const char *name;
        bool on;
    } boxes[] = {{m_channels, "checkBox_channels", true},
                 {m_sideBySide, "checkBox_sideBySide", false},
                 {m_shareVideo, "checkBox_shareVideo", false},
                 {m_track, "checkBox_track", true},
                 {m_snapshots, "checkBox_snapshots", true},
                 {m_map, "checkBox_map", true}};
    for (const auto &b : boxes) {
        b.box->setObjectName(QLatin1String(b.name));
        b.box->setChecked(b.on);
        layout->addWidget(b.box);
    }
    auto *note = new QLabel(tr8("每个文件都附有 SHA-256 校验值（manifest.json），可用 dravelo-track verify 核对。"), this);
    note->setWordWrap(true);
    layout->addWidget(note);

    m_progress->setObjectName(QStringLiteral("progressBar_export"));
    layout->addWidget(m_progress);
    m_status->setObjectName(QStringLiteral("label_status"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    m_detail->setObjectName(QStringLiteral("label_detail"));
    m_detail->setWordWrap(true);
    QFont small = m_detail->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_detail->setFont(small);
    m_detail->hide();
    layout->addWidget(m_detail);

    // Open folder beside the box, which would show it again whenever it
    // lays its buttons out.
    auto *row = new QHBoxLayout;
    m_openFolder->setObjectName(QStringLiteral("pushButton_openFolder"));
    m_openFolder->hide();
    connect(m_openFolder, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(m_exportedTo)); });
    row->addWidget(m_openFolder);
    auto *buttons = new QDialogButtonBox(this);
    m_start->setObjectName(QStringLiteral("pushButton_start"));
    m_cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    buttons->addButton(m_start, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
    connect(m_start, &QPushButton::clicked, this, &LuExportDialog::start);
    connect(m_cancel, &QPushButton::clicked, this, &LuExportDialog::cancelOrClose);
    row->addWidget(buttons, 1);
    layout->addLayout(row);
    checkDestination();
}

// A text as a label shows it: free to wrap after each separator of a path,
// and inside any run without a space or separator that is longer than a
// line could be, so that a long path wraps inside the dialog instead of
// widening it past the screen.
QString LuExportDialog::breakable(const QString &text)
{
    constexpr int kLongestRun = 24;
    const QChar wrap(0x200b);
    QString shown;
    shown.reserve(text.size() + text.size() / 8);
    int run = 0;
    for (const QChar c : text) {
        if (run == kLongestRun) {
            shown += wrap;
            run = 0;
        }
        shown += c;
        if (c == QLatin1Char('/')) {
            shown += wrap;
            run = 0;
        } else {
            run = c.isSpace() ? 0 : run + 1;
        }
    }
    return shown;
}

QString LuExportDialog::jobStyleSheet()
{
    return LuChannelOffsetDialog::plainStyleSheet()
           + QStringLiteral("QLineEdit { color: rgb(220,220,220); background: rgb(58,58,58);"
                            " border: 1px solid rgb(90,90,90); padding: 2px; }"
                            "QCheckBox { color: rgb(220,220,220); }"
                            "QPushButton:disabled { color: rgb(120,120,120); border-color: rgb(70,70,70); }"
                            "QProgressBar { color: rgb(220,220,220); background: rgb(58,58,58);"
                            " border: 1px solid rgb(90,90,90); text-align: center; }"
                            "QProgressBar::chunk { background: rgb(47,179,255); }");
}

LuExportDialog::~LuExportDialog()
{
    m_run->stop(false);
}

LuExportDialog::Choices LuExportDialog::choices() const
{
    Choices c;
    c.destination = m_destination->text().trimmed();
    c.channels = m_channels->isChecked();
    c.sideBySide = m_sideBySide->isChecked();
    c.shareVideo = m_shareVideo->isChecked();
    c.track = m_track->isChecked();
    c.snapshots = m_snapshots->isChecked();
    c.map = m_map->isChecked();
    return c;
}

void LuExportDialog::setChoices(const Choices &c)
{
    m_destination->setText(c.destination);
    m_channels->setChecked(c.channels);
    m_sideBySide->setChecked(c.sideBySide);
    m_shareVideo->setChecked(c.shareVideo);
    m_track->setChecked(c.track);
    m_snapshots->setChecked(c.snapshots);
    m_map->setChecked(c.map);
    checkDestination();
}

bool LuExportDialog::isRunning() const
{
    return m_run->isRunning();
}

void LuExportDialog::start()
{
    if (isRunning())
        return;
    checkDestination();
    if (!m_problem.isEmpty())
        return;
    const Choices c = choices();
    m_run->stop(false);
    m_outcome.clear();
    m_succeeded = false;
    m_exportedTo = QFileInfo(c.destination).absoluteFilePath();
    auto *job = new LuEvidenceExport(m_requestFor(c));
    connect(job, &LuEvidenceExport::progress, this,
            [this](qint64 done, qint64 total, const QString &) { m_run->setProgress(done, total); }, Qt::QueuedConnection);
    connect(job, &LuEvidenceExport::stageChanged, this, &LuExportDialog::onStageChanged, Qt::QueuedConnection);
    connect(job, &LuEvidenceExport::ended, this, &LuExportDialog::onEnded, Qt::QueuedConnection);
    m_openFolder->hide();
    m_detail->clear();
    m_detail->hide();
    m_run->start(job, [job] { job->run(); }, tr8("正在导出…"));
    fitText();
}

void LuExportDialog::cancelOrClose()
{
    if (!m_run->cancel())
        QDialog::reject();
}

void LuExportDialog::reject()
{
    // Escape while exporting cancels it rather than hiding a running job.
    if (m_run->mayClose())
        QDialog::reject();
}

void LuExportDialog::closeEvent(QCloseEvent *event)
{
    if (!m_run->mayClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void LuExportDialog::onStageChanged(LuEvidenceExport::Stage stage, const QString &subject)
{
    m_run->sayStep(breakable(stageText(stage, subject)));
}

void LuExportDialog::onEnded(LuEvidenceExport::Status status, const QString &message, const QStringList &damaged)
{
    const bool ok = status == LuEvidenceExport::Ok;
    m_succeeded = ok;
    const Said said{ok ? QT_TRANSLATE_NOOP("LuExportDialog", "已导出到 %1") : failureText(status),
                    ok ? m_exportedTo : QString()};
    m_outcome = said.plain();
    // The job's own words, for whoever looks into it: the reason of a
    // failure, or the recordings passed over as damaged.
    QString detail;
    if (!ok && status != LuEvidenceExport::Cancelled)
        detail = message;
    else if (ok && !damaged.isEmpty())
        detail = tr8("已跳过损坏的录像：%1 个（见 manifest.json）").arg(damaged.size()) + QLatin1Char('\n')
                 + damaged.join(QLatin1Char('\n'));
    m_detail->setText(breakable(detail));
    m_detail->setVisible(!detail.isEmpty());
    m_openFolder->setVisible(ok);
    m_run->ended(ok, said.shown());
    fitText();
    emit exportFinished(ok, message);
}

void LuExportDialog::checkDestination()
{
    m_checkLater->stop();
    const QString destination = m_destination->text().trimmed();
    const Said problem = problemOf(destination);
    m_problem = problem.plain();
    m_destinationProblem->setText(problem.shown());
    // The folder just exported into holds files now: no second export goes
    // there, but that is no warning under the line that says it succeeded.
    const bool justExported = m_succeeded && QDir::cleanPath(QFileInfo(destination).absoluteFilePath())
                                                 == QDir::cleanPath(QFileInfo(m_exportedTo).absoluteFilePath());
    m_destinationProblem->setVisible(!m_problem.isEmpty() && !justExported);
    m_start->setEnabled(m_problem.isEmpty() && m_editable);
    fitText();
}

void LuExportDialog::setEditable(bool editable)
{
    m_editable = editable;
    for (QWidget *w : std::initializer_list<QWidget *>{m_destination, m_channels, m_sideBySide, m_shareVideo, m_track, m_snapshots, m_map})
        w->setEnabled(editable);
    if (editable)
        checkDestination(); // the export may have filled it
    else
        m_start->setEnabled(false);
}

void LuExportDialog::fitText()
{
    fitWrappedText(this);
}

void LuExportDialog::fitWrappedText(QDialog *dialog)
{
    // A window's minimum follows its layout's, which knows nothing of
    // wrapped lines: the height they need at the width the dialog has is
    // its least, and it grows to it rather than cutting lines off.
    if (!dialog->isVisible())
        return;
    dialog->layout()->activate();
    const int needed = dialog->layout()->totalHeightForWidth(dialog->width());
    dialog->setMinimumHeight(needed);
    if (dialog->height() < needed)
        dialog->resize(dialog->width(), needed);
}

void LuExportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fitText();
}

void LuExportDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        fitText();
}
