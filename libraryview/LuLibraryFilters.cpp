/*
 * Builds the library's filter bar (two dates, a camera box, an event box and a protected check
 * box) and turns its settings into a LuCatalogQuery::Filter through filter(). Any user change
 * emits changed. The dates use kAnyDate as their "any" value, shown as special text. eventFilter
 * moves each calendar popup to a useful month as it opens. offerCameras rebuilds the camera list
 * with labels that can be told apart and keeps the current choice. arrange lays the inputs out in
 * one row or in three rows, depending on width. retranslate re-sets every text on a language
 * change.
 */
#include "LuLibraryFilters.h"

#include "LuCatalogTrip.h"
#include "LuLibraryView.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>

#include <algorithm>

namespace {
// The dates' "any": the first day the editors can show.
const QDate kAnyDate(2000, 1, 1);
}

LuLibraryFilters::LuLibraryFilters(QWidget *parent)
    : QWidget(parent)
    , m_from(new QDateEdit(this))
    , m_to(new QDateEdit(this))
    , m_camera(new QComboBox(this))
    , m_event(new QComboBox(this))
    , m_protected(new QCheckBox(this))
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    // Each date starts at its minimum, kAnyDate, so the edit shows its special value text in place
    // of a date.
    for (QDateEdit *edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setMinimumDate(kAnyDate);
        edit->setDate(kAnyDate);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        connect(edit, &QDateEdit::dateChanged, this, &LuLibraryFilters::changed);
        // Each date's calendar is looked at as it opens (see calendarPage()).
        edit->calendarWidget()->installEventFilter(this);
    }
    // Item 0 of each box means "all" and carries no data; filter() reads it as no camera and no
    // event kind.
    m_camera->addItem(QString());
    m_event->addItem(QString());
    // These items get their texts in retranslate(), which labels positions 1 to 3 in the order of
    // its own list.
    for (const QString &kind : LuCatalogTrip::eventKeys())
        m_event->addItem(QString(), kind);
    // activated fires only on the user's picks, so the list rebuilt by offerCameras emits no
    // changed.
    connect(m_camera, QOverload<int>::of(&QComboBox::activated), this, &LuLibraryFilters::changed);
    connect(m_event, QOverload<int>::of(&QComboBox::activated), this, &LuLibraryFilters::changed);
    connect(m_protected, &QCheckBox::toggled, this, &LuLibraryFilters::changed);
    // The keys stay with the pictures until one of these is clicked: a
    // picture hidden during a switch must not hand them here.
    for (QWidget *input : std::initializer_list<QWidget *>{m_from, m_to, m_camera, m_event, m_protected})
        input->setFocusPolicy(Qt::ClickFocus);
    retranslate();
    arrange();
}

LuCatalogQuery::Filter LuLibraryFilters::filter() const
{
    LuCatalogQuery::Filter f;
    // The dates are the recorder's, as its clock showed them.
    if (m_from->date() != kAnyDate)
        f.fromLocal = QDateTime(m_from->date(), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    if (m_to->date() != kAnyDate)
        f.toLocal = QDateTime(m_to->date().addDays(1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    f.camera = m_camera->currentIndex() > 0 ? m_camera->currentData().toString() : QString();
    f.eventKind = m_event->currentData().toString();
    // Left unchecked, isProtected keeps its default, so protection is not filtered at all.
    if (m_protected->isChecked())
        f.isProtected = true;
    return f;
}

QString LuLibraryFilters::cameraLabel(const QString &folder) const
{
    const auto known = m_cameraLabels.constFind(folder);
    // Folders never offered fall back to their plain camera text.
    return known != m_cameraLabels.cend() ? *known : LuLibraryView::cameraText(folder);
}

void LuLibraryFilters::addCameras(const QVector<LuCatalogQuery::Day> &days)
{
    QStringList cameras;
    // The cameras already offered are kept and new ones are appended, so the list only grows until
    // clearCameras().
    for (int i = 1; i < m_camera->count(); ++i)
        cameras << m_camera->itemData(i).toString();
    for (const LuCatalogQuery::Day &day : days)
        for (const LuCatalogQuery::Drive &d : day.drives)
            if (!cameras.contains(d.camera))
                cameras << d.camera;
    offerCameras(cameras);
}

void LuLibraryFilters::clearCameras()
{
    offerCameras({});
}

void LuLibraryFilters::offerCameras(QStringList folders)
{
    // Two folders that would read alike read as their names: the reader
    // must be able to tell them apart.
    QHash<QString, int> readers;
    // Counts the folders per text. For example, two folders that both read as the same camera are
    // labelled by their folder names, while a folder with a unique text keeps that text.
    for (const QString &folder : folders)
        ++readers[LuLibraryView::cameraText(folder)];
    m_cameraLabels.clear();
    for (const QString &folder : folders) {
        const QString text = LuLibraryView::cameraText(folder);
        m_cameraLabels.insert(folder, readers.value(text) > 1 ? folder : text);
    }
    // Sorted by the shown label under the locale's order.
    std::sort(folders.begin(), folders.end(), [this](const QString &a, const QString &b) {
        return QString::localeAwareCompare(m_cameraLabels.value(a), m_cameraLabels.value(b)) < 0;
    });
    // The choice is remembered by folder. If that folder is no longer offered, findData gives -1
    // and the box shows no selection.
    const QString chosen = m_camera->currentIndex() > 0 ? m_camera->currentData().toString() : QString();
    // Item 0, "all", stays; the camera items after it are rebuilt.
    while (m_camera->count() > 1)
        m_camera->removeItem(1);
    for (const QString &folder : folders)
        m_camera->addItem(m_cameraLabels.value(folder), folder);
    if (!chosen.isEmpty())
        m_camera->setCurrentIndex(m_camera->findData(chosen));
}

void LuLibraryFilters::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void LuLibraryFilters::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void LuLibraryFilters::arrange()
{
    const QList<QWidget *> filters{m_from, m_to, m_camera, m_event, m_protected};
    // The width needed for one row is the five size hints plus four spacings.
    int needed = m_grid->spacing() * (filters.size() - 1);
    for (QWidget *filter : filters)
        needed += filter->sizeHint().width();
    const bool inRow = width() >= needed;
    // Relayout is skipped when the mode is unchanged and all five inputs are already in the grid.
    if (inRow == m_inRow && m_grid->count() == filters.size())
        return;
    m_inRow = inRow;
    for (QWidget *filter : filters)
        m_grid->removeWidget(filter);
    // Stretches are cleared because row mode puts a stretch on column 5.
    for (int c = 0; c < 6; ++c)
        m_grid->setColumnStretch(c, 0);
    if (inRow) {
        for (int i = 0; i < filters.size(); ++i)
            m_grid->addWidget(filters[i], 0, i);
        // The stretch on the empty column 5 keeps the filters packed to the left.
        m_grid->setColumnStretch(filters.size(), 1);
    } else {
        m_grid->addWidget(m_from, 0, 0);
        m_grid->addWidget(m_to, 0, 1);
        m_grid->addWidget(m_camera, 1, 0);
        m_grid->addWidget(m_event, 1, 1);
        m_grid->addWidget(m_protected, 2, 0, 1, 2);
    }
}

QDate LuLibraryFilters::calendarPage(const QDateEdit *edit) const
{
    // The month shown comes from the first of these that applies: this edit's own date, the other
    // edit's date, m_newest if valid, then today.
    if (edit->date() != kAnyDate)
        return edit->date();
    const QDateEdit *other = edit == m_from ? m_to : m_from;
    if (other->date() != kAnyDate)
        return other->date();
    return m_newest.isValid() ? m_newest : QDate::currentDate();
}

bool LuLibraryFilters::eventFilter(QObject *watched, QEvent *event)
{
    // The date edit puts its calendar on its own date as it opens: for
    // "any", the first day the editor can show, years before any drive.
    // The month shown is the library's instead; nothing is chosen by it.
    if (event->type() == QEvent::Show)
        for (QDateEdit *edit : {m_from, m_to})
            if (watched == edit->calendarWidget()) {
                const QDate page = calendarPage(edit);
                edit->calendarWidget()->setCurrentPage(page.year(), page.month());
            }
    // The show event is only observed and is always passed on.
    return QWidget::eventFilter(watched, event);
}

void LuLibraryFilters::retranslate()
{
    m_from->setSpecialValueText(LuLibraryView::tr("最早"));
    m_to->setSpecialValueText(LuLibraryView::tr("最近"));
    m_from->setToolTip(LuLibraryView::tr("从此日期起（行车记录仪的日期）"));
    m_to->setToolTip(LuLibraryView::tr("到此日期止（行车记录仪的日期）"));
    m_camera->setItemText(0, LuLibraryView::tr("所有相机"));
    m_event->setItemText(0, LuLibraryView::tr("所有行程"));
    // These strings are only marked for extraction here; tr() translates them as each one is set.
    const char *const kEvents[] = {QT_TRANSLATE_NOOP("LuLibraryView", "有急刹车"),
                                   QT_TRANSLATE_NOOP("LuLibraryView", "有急加速"),
                                   QT_TRANSLATE_NOOP("LuLibraryView", "有碰撞")};
    for (int i = 0; i < 3; ++i)
        m_event->setItemText(i + 1, LuLibraryView::tr(kEvents[i]));
    m_protected->setText(LuLibraryView::tr("仅受保护的"));
    // The cameras' texts are this language's too.
    QStringList cameras;
    for (int i = 1; i < m_camera->count(); ++i)
        cameras << m_camera->itemData(i).toString();
    offerCameras(cameras);
}
