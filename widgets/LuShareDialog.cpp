/*
 * Builds the share dialog's controls, turns them into a Choices value and back, and runs
 * LuShareJob objects on threads of their own. One job makes a preview still, 300 ms after the last
 * change to a control that alters the picture; start() runs another for the full video. choices()
 * and setChoices() are the one translation between widgets and Choices, and
 * remember()/remembered() keep it in QSettings under "share". Each job's thread is quit when its
 * job reports back, and stopJobs() in the destructor cancels the video job and waits for every
 * thread. When regions were applied, a finished video is followed by writing the regions JSON
 * beside it on a pool thread, and only then does finish() report.
 */
#include "LuShareDialog.h"

#include "LuExportDialog.h"
#include "LuRedactFilter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {
// Paired by index with kViewNames; only channels present in the given list are offered.
const char *const kViewTexts[] = {QT_TRANSLATE_NOOP("LuShareDialog", "前路"), QT_TRANSLATE_NOOP("LuShareDialog", "后路"),
                                  QT_TRANSLATE_NOOP("LuShareDialog", "车内")};
const char *const kViewNames[] = {"front", "rear", "interior"};
const char *const kElementTexts[] = {
    QT_TRANSLATE_NOOP("LuShareDialog", "速度"), QT_TRANSLATE_NOOP("LuShareDialog", "速度表"),
    QT_TRANSLATE_NOOP("LuShareDialog", "日期时间"), QT_TRANSLATE_NOOP("LuShareDialog", "坐标"),
    QT_TRANSLATE_NOOP("LuShareDialog", "方向"), QT_TRANSLATE_NOOP("LuShareDialog", "G 值"),
    QT_TRANSLATE_NOOP("LuShareDialog", "路线图")};
// Heights by index of the size box; 0 keeps the source size.
const int kHeights[] = {1080, 720, 0};
// In the order of LuRedactFilter::Style.
const char *const kHideTexts[] = {QT_TRANSLATE_NOOP("LuShareDialog", "模糊"), QT_TRANSLATE_NOOP("LuShareDialog", "马赛克"),
                                  QT_TRANSLATE_NOOP("LuShareDialog", "色块")};
const char kGroup[] = "share";

// Translates in the dialog's context so the QT_TRANSLATE_NOOP texts above resolve when used.
QString tr8(const char *source)
{
    return LuShareDialog::tr(source);
}

// "1:05" for seconds left.
QString clockText(double seconds)
{
    // Rounds to the nearest second, then shows minutes and zero-padded seconds: 65.4 gives 65 and
    // "1:05".
    const int s = int(seconds + 0.5);
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}
}

LuShareDialog::LuShareDialog(const QString &rangeText, const QString &path, const QStringList &channels,
                             InputFor inputFor, QWidget *parent)
    : QDialog(parent)
    , m_inputFor(std::move(inputFor))
    , m_channels(channels)
{
    setWindowTitle(tr8("分享视频"));
    setStyleSheet(LuExportDialog::jobStyleSheet());
    auto *range = new QLabel(rangeText, this);
    range->setWordWrap(true);
    m_path = new QLineEdit(path, this);
    auto *browse = new QPushButton(tr8("浏览…"), this);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getSaveFileName(this, tr8("分享视频"), m_path->text(), QStringLiteral("MP4 (*.mp4)"));
        if (!chosen.isEmpty())
            m_path->setText(chosen);
    });
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browse);

    m_view = new QComboBox(this);
    // Single channels come first, in front, rear, interior order; the two arrangements are offered
    // only with more than one channel.
    for (int c = 0; c < 3; ++c)
        if (channels.contains(QLatin1String(kViewNames[c])))
            m_view->addItem(tr8(kViewTexts[c]), QLatin1String(kViewNames[c]));
    if (channels.size() > 1) {
        m_view->addItem(tr8("前路大画面，其他小窗"), QStringLiteral("insets"));
        m_view->addItem(tr8("并排"), QStringLiteral("side-by-side"));
    }
    m_size = new QComboBox(this);
    m_size->addItems({QStringLiteral("1080p"), QStringLiteral("720p"), tr8("原始尺寸")});
    m_layout = new QComboBox(this);
    m_layout->addItem(tr8("角落"), QStringLiteral("corner"));
    m_layout->addItem(tr8("底部横条"), QStringLiteral("bar"));
    // Empty data marks the layout-file entry; choices() puts m_layoutFile in its place.
    m_layout->addItem(tr8("布局文件…"), QString());
    connect(m_layout, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        // Built-in entries need nothing more. The file entry opens a picker, and if it is
        // cancelled with no file ever chosen, the box falls back to the first layout.
        if (!m_layout->itemData(index).toString().isEmpty())
            return;
        const QString file = QFileDialog::getOpenFileName(this, tr8("布局文件…"), m_layoutFile, QStringLiteral("JSON (*.json)"));
        if (!file.isEmpty())
            m_layoutFile = file;
        if (m_layoutFile.isEmpty())
            m_layout->setCurrentIndex(0);
    });
    auto *elements = new QGridLayout;
    for (int e = 0; e < LuShareLayout::ElementCount; ++e) {
        m_elements.append(new QCheckBox(tr8(kElementTexts[e]), this));
        m_elements.last()->setChecked(true);
        // Four checkboxes to a grid row.
        elements->addWidget(m_elements.last(), e / 4, e % 4);
    }
    m_mute = new QCheckBox(tr8("静音（不含车内对话）"), this);
    m_hideLabel = new QLabel(this);
    m_hide = new QComboBox(this);
    // Style values index kHideTexts directly; the item data is the style's name, read back by
    // styleOf in inputFor.
    for (int style = LuRedactFilter::Blur; style <= LuRedactFilter::Solid; ++style)
        m_hide->addItem(tr8(kHideTexts[style]), LuRedactFilter::nameOf(LuRedactFilter::Style(style)));
    m_preview = new QLabel(this);
    m_preview->setMinimumSize(480, 270);
    m_preview->setAlignment(Qt::AlignCenter);
    m_progress = new QProgressBar(this);
    m_progress->setVisible(false);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_start = new QPushButton(tr8("开始"), this);
    m_cancel = new QPushButton(tr8("关闭"), this);
    connect(m_start, &QPushButton::clicked, this, &LuShareDialog::start);
    connect(m_cancel, &QPushButton::clicked, this, &LuShareDialog::cancelOrClose);

    auto *form = new QFormLayout;
    form->addRow(tr8("保存为："), pathRow);
    form->addRow(tr8("画面："), m_view);
    form->addRow(tr8("尺寸："), m_size);
    form->addRow(tr8("布局："), m_layout);
    form->addRow(m_hideLabel, m_hide);
    // Hidden until setRegions sees at least one applied region.
    m_hideLabel->hide();
    m_hide->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(range);
    layout->addLayout(form);
    layout->addLayout(elements);
    layout->addWidget(m_mute);
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    // Remembered choices first; a non-empty path given by the caller then stays in the box.
    recall();
    if (!path.isEmpty())
        m_path->setText(path);
    // The still follows the choices that change the picture, a moment
    // after the last change.
    m_stillLater = new QTimer(this);
    m_stillLater->setSingleShot(true);
    m_stillLater->setInterval(300);
    connect(m_stillLater, &QTimer::timeout, this, &LuShareDialog::refreshStill);
    // Every change restarts the single-shot timer, so a burst of changes makes one still.
    for (QComboBox *box : {m_view, m_size, m_layout, m_hide})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), m_stillLater, QOverload<>::of(&QTimer::start));
    for (QCheckBox *box : qAsConst(m_elements))
        connect(box, &QCheckBox::toggled, m_stillLater, QOverload<>::of(&QTimer::start));
    // A zero interval makes the first still once the event loop runs, after construction returns.
    m_stillLater->start(0);
}

LuShareDialog::~LuShareDialog()
{
    stopJobs();
}

LuShareDialog::Choices LuShareDialog::choices() const
{
    Choices c;
    c.path = m_path->text();
    c.view = m_view->currentData().toString();
    // A negative index (an empty box) is read as the first size.
    c.height = kHeights[std::max(0, m_size->currentIndex())];
    c.layout = m_layout->currentData().toString().isEmpty() ? m_layoutFile : m_layout->currentData().toString();
    for (int e = 0; e < m_elements.size(); ++e)
        if (m_elements[e]->isChecked())
            c.elements << LuShareLayout::elementName(LuShareLayout::Element(e));
    // All boxes checked becomes an empty list, meaning every element; none checked becomes the
    // single name "none", so the two cases stay apart.
    if (c.elements.size() == m_elements.size())
        c.elements.clear();
    else if (c.elements.isEmpty())
        c.elements << QStringLiteral("none");
    c.mute = m_mute->isChecked();
    c.hide = m_hide->currentData().toString();
    return c;
}

void LuShareDialog::setChoices(const Choices &c)
{
    if (!c.path.isEmpty())
        m_path->setText(c.path);
    const int view = m_view->findData(c.view);
    if (view >= 0)
        m_view->setCurrentIndex(view);
    // A height that matches none of the three leaves the size box as it is.
    for (int i = 0; i < 3; ++i)
        if (kHeights[i] == c.height)
            m_size->setCurrentIndex(i);
    // A layout that matches no entry's data but is not empty is taken as a file path and selects
    // the last entry, the file entry.
    const int layout = m_layout->findData(c.layout);
    if (layout >= 0) {
        m_layout->setCurrentIndex(layout);
    } else if (!c.layout.isEmpty()) {
        m_layoutFile = c.layout;
        m_layout->setCurrentIndex(m_layout->count() - 1);
    }
    for (int e = 0; e < m_elements.size(); ++e)
        m_elements[e]->setChecked(c.elements.isEmpty()
                                  || c.elements.contains(LuShareLayout::elementName(LuShareLayout::Element(e))));
    m_mute->setChecked(c.mute);
    const int hide = m_hide->findData(c.hide);
    if (hide >= 0)
        m_hide->setCurrentIndex(hide);
}

void LuShareDialog::setRegions(const LuRedactRegionList &regions)
{
    m_regions = regions;
    // Hiding is offered only when some region is applied; the still is remade through the timer so
    // the preview shows the filter.
    const int applied = regions.appliedCount();
    m_hideLabel->setText(tr8("遮挡 %1 个区域：").arg(applied));
    m_hideLabel->setVisible(applied > 0);
    m_hide->setVisible(applied > 0);
    m_stillLater->start();
}

QString LuShareDialog::regionsPathOf(const QString &video)
{
    const QFileInfo info(video);
    // completeBaseName drops only the last suffix: "/a/trip.mp4" gives "/a/trip.regions.json".
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".regions.json"));
}

LuShareJob::Input LuShareDialog::inputFor(const Choices &c) const
{
    // The caller's function builds the base input. A filter is added only when regions are
    // applied, with blur for a hide name styleOf does not know.
    LuShareJob::Input input = m_inputFor(c);
    if (m_regions.appliedCount() > 0) {
        const int style = LuRedactFilter::styleOf(c.hide);
        input.request.filter = std::make_shared<LuRedactFilter>(
            m_regions, style < 0 ? LuRedactFilter::Blur : LuRedactFilter::Style(style));
    }
    return input;
}

LuShareLayout LuShareDialog::layoutOf(const Choices &c, QString *error)
{
    LuShareLayout layout;
    error->clear();
    // Built-in names take the built-in layout; anything else is read as a file, and a failed read
    // returns an empty layout with the error set.
    if (LuShareLayout::builtInNames().contains(c.layout))
        layout = LuShareLayout::builtIn(c.layout);
    else if (!LuShareLayout::fromFile(c.layout, &layout, error))
        return LuShareLayout();
    // Names elementOf does not know are dropped; an empty list keeps the layout whole.
    if (!c.elements.isEmpty()) {
        QVector<LuShareLayout::Element> kept;
        for (const QString &name : c.elements)
            if (LuShareLayout::elementOf(name) >= 0)
                kept.append(LuShareLayout::Element(LuShareLayout::elementOf(name)));
        layout.keepOnly(kept);
    }
    return layout;
}

void LuShareDialog::remember() const
{
    const Choices c = choices();
    QSettings settings;
    settings.beginGroup(QLatin1String(kGroup));
    // Only the folder is stored, and remembered() reads no path back.
    settings.setValue(QStringLiteral("folder"), QFileInfo(c.path).absolutePath());
    settings.setValue(QStringLiteral("view"), c.view);
    settings.setValue(QStringLiteral("height"), c.height);
    settings.setValue(QStringLiteral("layout"), c.layout);
    settings.setValue(QStringLiteral("elements"), c.elements);
    settings.setValue(QStringLiteral("mute"), c.mute);
    settings.setValue(QStringLiteral("hide"), c.hide);
}

LuShareDialog::Choices LuShareDialog::remembered()
{
    QSettings settings;
    settings.beginGroup(QLatin1String(kGroup));
    Choices c;
    c.view = settings.value(QStringLiteral("view"), c.view).toString();
    c.height = settings.value(QStringLiteral("height"), c.height).toInt();
    c.layout = settings.value(QStringLiteral("layout"), c.layout).toString();
    c.elements = settings.value(QStringLiteral("elements")).toStringList();
    c.mute = settings.value(QStringLiteral("mute")).toBool();
    c.hide = settings.value(QStringLiteral("hide"), c.hide).toString();
    return c;
}

void LuShareDialog::recall()
{
    // Stored choices are applied only once a view has been saved, so a first run keeps the
    // widgets' defaults.
    if (QSettings().contains(QStringLiteral("%1/view").arg(QLatin1String(kGroup))))
        setChoices(remembered());
}

LuShareJob::Input LuShareDialog::inputOf(LuShareJob::Input input, const QVector<LuEvidenceExport::Channel> &channels,
                                         const Choices &c)
{
    input.channels = channels;
    // The channel asked for leads; an arrangement keeps the order.
    for (int i = 0; i < input.channels.size(); ++i)
        if (input.channels[i].name == c.view) {
            input.channels.move(i, 0);
            input.lead = c.view;
        }
    input.request.arrangement = c.view == QLatin1String("insets")         ? LuShareEncoder::Insets
                                : c.view == QLatin1String("side-by-side") ? LuShareEncoder::SideBySide
                                                                          : LuShareEncoder::Single;
    input.request.height = c.height;
    input.request.mute = c.mute;
    input.request.output = c.path;
    QString error;
    input.layout = layoutOf(c, &error);
    return input;
}

QThread *LuShareDialog::startJob(LuShareJob *job)
{
    auto *thread = new QThread(this);
    // The job lives on the new thread and is deleted there once its loop quits. Threads are
    // parented to the dialog and listed for stopJobs.
    job->moveToThread(thread);
    connect(thread, &QThread::finished, job, &QObject::deleteLater);
    m_threads.append(thread);
    thread->start();
    return thread;
}

void LuShareDialog::stopJobs()
{
    if (m_job)
        m_job->cancel();
    for (QThread *thread : qAsConst(m_threads)) {
        // Threads whose jobs already answered have quit, so their wait returns at once.
        thread->quit();
        thread->wait();
    }
    m_threads.clear();
}

void LuShareDialog::refreshStill()
{
    QString error;
    const Choices c = choices();
    // Only a failed layout file stops the preview; an empty layout with no error still gets a
    // still.
    if (layoutOf(c, &error).items.isEmpty() && !error.isEmpty()) {
        m_status->setText(tr8("无法读取布局文件：%1").arg(error));
        return;
    }
    m_status->setText(tr8("正在生成预览…"));
    auto *job = new LuShareJob(inputFor(c));
    QThread *thread = startJob(job);
    connect(job, &LuShareJob::stillMade, this, [this, thread](const QImage &still, const QString &problem) {
        thread->quit();
        if (!still.isNull()) {
            m_still = still;
            m_preview->setPixmap(QPixmap::fromImage(still.scaled(m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            m_status->clear();
        } else {
            m_status->setText(tr8("无法预览：%1").arg(problem));
        }
        emit stillShown();
    });
    // Queued so makeStill runs on the job's thread, not this one.
    QMetaObject::invokeMethod(job, &LuShareJob::makeStill, Qt::QueuedConnection);
}

void LuShareDialog::start()
{
    if (m_running)
        return;
    const Choices c = choices();
    QString error;
    // Only the error matters here; the layout itself is rebuilt from the input.
    layoutOf(c, &error);
    const QFileInfo target(c.path);
    if (!error.isEmpty()) {
        m_status->setText(tr8("无法读取布局文件：%1").arg(error));
        return;
    }
    // An empty path is refused, and the target folder must exist and be writable.
    if (c.path.isEmpty() || !QFileInfo(target.absolutePath()).isDir() || !QFileInfo(target.absolutePath()).isWritable()) {
        m_status->setText(tr8("无法写入该文件夹：%1").arg(target.absolutePath()));
        return;
    }
    remember();
    m_running = true;
    m_outcome.clear();
    m_start->setEnabled(false);
    m_cancel->setText(tr8("取消"));
    m_progress->setVisible(true);
    m_progress->setValue(0);
    m_clock.start();
    const LuShareJob::Input input = inputFor(c);
    // The regions are kept as JSON only when this video gets a filter; an empty value tells
    // onEnded to write no regions file.
    m_regionsToSave = input.request.filter ? m_regions.toJson() : QByteArray();
    auto *job = new LuShareJob(input);
    m_job = job;
    QThread *thread = startJob(job);
    connect(job, &LuShareJob::progress, this, &LuShareDialog::onProgress);
    connect(job, &LuShareJob::ended, this, [this, thread](bool ok, bool cancelled, const QString &message) {
        // Quitting the thread lets its finished signal delete the job.
        thread->quit();
        onEnded(ok, cancelled, message);
    });
    QMetaObject::invokeMethod(job, &LuShareJob::run, Qt::QueuedConnection);
}

void LuShareDialog::onProgress(int done, int total)
{
    // A maximum of at least 1 keeps a zero total from turning the bar into a busy indicator.
    m_progress->setMaximum(std::max(1, total));
    m_progress->setValue(done);
    const double seconds = m_clock.elapsed() / 1000.0;
    // Rate from the time since start; time left is frames left over that rate. For example, 300 of
    // 1200 frames in 10 s is 30 fps, and 900 / 30 = 30 s shows as "0:30".
    const double fps = seconds > 0 ? done / seconds : 0;
    m_status->setText(tr8("%1/%2 帧，%3 帧/秒，剩余 %4")
                          .arg(done)
                          .arg(total)
                          .arg(fps, 0, 'f', 1)
                          .arg(fps > 0 ? clockText((total - done) / fps) : QStringLiteral("–")));
}

void LuShareDialog::onEnded(bool ok, bool cancelled, const QString &message)
{
    // Failed runs and runs without regions end here at once.
    if (!ok || m_regionsToSave.isEmpty()) {
        finish(ok, cancelled, message);
        return;
    }
    // Beside the video, written off the window's thread: which boxes were
    // hidden, who made each, and every change made to them.
    const QString path = regionsPathOf(m_path->text());
    LuRedactRegionList regions;
    QString reason;
    // The JSON is parsed back into a fresh list that the pool thread takes by value.
    if (!LuRedactRegionList::fromJson(m_regionsToSave, &regions, &reason)) {
        finish(false, false, reason);
        return;
    }
    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, path] {
        watcher->deleteLater();
        const QString error = watcher->result();
        if (error.isEmpty())
            finish(true, false, QString());
        else
            finish(false, false, tr8("视频已保存，但无法写入区域文件 %1：%2").arg(path, error));
    });
    // The save runs on the global thread pool; an empty result means success.
    watcher->setFuture(QtConcurrent::run([regions, path] {
        QString error;
        return regions.save(path, &error) ? QString() : error;
    }));
}

void LuShareDialog::finish(bool ok, bool cancelled, const QString &message)
{
    m_running = false;
    m_succeeded = ok;
    m_start->setEnabled(true);
    m_cancel->setText(tr8("关闭"));
    if (ok)
        m_outcome = tr8("已保存：%1").arg(m_path->text());
    else if (cancelled)
        m_outcome = tr8("已取消，未留下文件。");
    else
        m_outcome = tr8("失败：%1").arg(message.contains(QLatin1String("disk is full")) ? tr8("磁盘已满") : message);
    // Only real failures are logged, not cancellations.
    if (!ok && !cancelled)
        qWarning("LuShareDialog: %s", qPrintable(message));
    m_status->setText(m_outcome);
    emit shareFinished(ok, m_outcome);
}

void LuShareDialog::cancelOrClose()
{
    // While a video runs, the button cancels it and the dialog stays open; it closes only once
    // idle.
    if (m_running && m_job) {
        m_job->cancel();
        return;
    }
    close();
}

void LuShareDialog::reject()
{
    cancelOrClose();
}

void LuShareDialog::closeEvent(QCloseEvent *event)
{
    // Closing while running cancels and refuses the close; the dialog can close once finish()
    // clears m_running.
    if (m_running) {
        if (m_job)
            m_job->cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
