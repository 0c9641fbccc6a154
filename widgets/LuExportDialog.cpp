#include "LuExportDialog.h"

#include "LuChannelOffsetDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {
QString tr8(const char *source)
{
    return LuExportDialog::tr(source);
}
}

LuExportDialog::LuExportDialog(const QString &rangeText, const QString &destination, RequestFor requestFor,
                               QWidget *parent)
    : QDialog(parent)
    , m_requestFor(std::move(requestFor))
    , m_destination(new QLineEdit(destination, this))
    , m_channels(new QCheckBox(tr8("每一路视频，原样剪切（不重新编码）"), this))
    , m_sideBySide(new QCheckBox(tr8("各路并排的一个视频（H.264，含时间、速度和位置）"), this))
    , m_track(new QCheckBox(tr8("轨迹（GPX 和 CSV）"), this))
    , m_snapshots(new QCheckBox(tr8("此范围内拍的照片"), this))
    , m_map(new QCheckBox(tr8("此范围路线的地图图片"), this))
    , m_progress(new QProgressBar(this))
    , m_status(new QLabel(this))
    , m_start(new QPushButton(tr8("导出"), this))
    , m_cancel(new QPushButton(tr8("关闭"), this))
{
    setObjectName(QStringLiteral("LuExportDialog"));
    setWindowTitle(tr8("导出证据"));
    setStyleSheet(LuChannelOffsetDialog::plainStyleSheet()
                  + QStringLiteral("QLineEdit { color: rgb(220,220,220); background: rgb(58,58,58);"
                                   " border: 1px solid rgb(90,90,90); padding: 2px; }"
                                   "QCheckBox { color: rgb(220,220,220); }"
                                   "QProgressBar { color: rgb(220,220,220); border: 1px solid rgb(90,90,90);"
                                   " text-align: center; }"
                                   "QProgressBar::chunk { background: rgb(47,179,255); }"));
    setMinimumWidth(520);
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

    const struct {
        QCheckBox *box;
        const char *name;
        bool on;
    } boxes[] = {{m_channels, "checkBox_channels", true},
                 {m_sideBySide, "checkBox_sideBySide", false},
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
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_progress->hide();
    layout->addWidget(m_progress);
    m_status->setObjectName(QStringLiteral("label_status"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    auto *buttons = new QDialogButtonBox(this);
    m_start->setObjectName(QStringLiteral("pushButton_start"));
    m_cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    buttons->addButton(m_start, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
    connect(m_start, &QPushButton::clicked, this, &LuExportDialog::start);
    connect(m_cancel, &QPushButton::clicked, this, &LuExportDialog::cancelOrClose);
    layout->addWidget(buttons);
}

LuExportDialog::~LuExportDialog()
{
    stopWorker();
}

LuExportDialog::Choices LuExportDialog::choices() const
{
    Choices c;
    c.destination = m_destination->text().trimmed();
    c.channels = m_channels->isChecked();
    c.sideBySide = m_sideBySide->isChecked();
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
    m_track->setChecked(c.track);
    m_snapshots->setChecked(c.snapshots);
    m_map->setChecked(c.map);
}

bool LuExportDialog::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void LuExportDialog::start()
{
    if (isRunning())
        return;
    const Choices c = choices();
    if (c.destination.isEmpty()) {
        m_status->setText(tr8("请选择导出的文件夹。"));
        return;
    }
    stopWorker();
    m_outcome.clear();
    m_succeeded = false;
    const LuEvidenceExport::Request request = m_requestFor(c);
    m_thread = new QThread(this);
    auto *job = new LuEvidenceExport(request);
    job->moveToThread(m_thread);
    m_job = job;
    connect(m_thread, &QThread::started, job, &LuEvidenceExport::run);
    connect(job, &LuEvidenceExport::progress, this, &LuExportDialog::onProgress, Qt::QueuedConnection);
    connect(job, &LuEvidenceExport::finished, this, &LuExportDialog::onFinished, Qt::QueuedConnection);
    connect(job, &LuEvidenceExport::finished, m_thread, &QThread::quit);
    connect(m_thread, &QThread::finished, job, &QObject::deleteLater);
    for (QWidget *w : std::initializer_list<QWidget *>{m_destination, m_channels, m_sideBySide, m_track, m_snapshots, m_map, m_start})
        w->setEnabled(false);
    m_cancel->setText(tr8("取消"));
    m_progress->setValue(0);
    m_progress->show();
    m_status->setText(tr8("正在导出…"));
    m_thread->start();
}

void LuExportDialog::cancelOrClose()
{
    if (isRunning()) {
        if (m_job)
            m_job->cancel();
        m_status->setText(tr8("正在取消…"));
        return;
    }
    QDialog::reject();
}

void LuExportDialog::reject()
{
    // Escape while exporting cancels it rather than hiding a running job.
    cancelOrClose();
}

void LuExportDialog::closeEvent(QCloseEvent *event)
{
    if (isRunning()) {
        cancelOrClose();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void LuExportDialog::onProgress(qint64 done, qint64 total, const QString &text)
{
    if (total > 0)
        m_progress->setValue(int(qBound<qint64>(0, done * 1000 / total, 1000)));
    if (!text.isEmpty())
        m_status->setText(text);
}

void LuExportDialog::onFinished(bool ok, const QString &message)
{
    m_succeeded = ok;
    m_outcome = ok ? tr8("已导出到 %1").arg(choices().destination) : tr8("导出失败：%1").arg(message);
    m_status->setText(m_outcome);
    if (ok)
        m_progress->setValue(1000);
    for (QWidget *w : std::initializer_list<QWidget *>{m_destination, m_channels, m_sideBySide, m_track, m_snapshots, m_map, m_start})
        w->setEnabled(true);
    m_cancel->setText(tr8("关闭"));
    emit exportFinished(ok, message);
}

void LuExportDialog::stopWorker()
{
    if (!m_thread)
        return;
    if (m_job)
        m_job->cancel();
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}
