/*
 * Builds the settings dialog by hand at fixed positions, fills it from HWDefaultSettings and
 * writes each change back, emitting one signal per setting so the rest of the program can follow.
 * Construction runs setupUi(), then connectSlotsByName(), then fillWidgets(). The slots depend on
 * the object names set in setupUi() and on m_loading, which fillWidgets() holds true so refilling
 * the combo boxes stores nothing. The map list greys out providers the caller reports unavailable,
 * the library row accepts only a checked server name, and a language change rebuilds every text
 * and selection.
 */
#include "LuAppSettingDialog.h"

#include "HWDefaultSettings.h"
#include "LuArchiveRules.h"
#include "LuCatalogServer.h"
#include "LuCustomComboBox.h"
#include "LuLog.h"
#include "LuMapSourcesDialog.h"
#include "LuTitleBar.h"
#include "LuUnitTexts.h"
#include "Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPalette>
#include <QPushButton>
#include <QStandardItemModel>
#include <QtDebug>

#include <utility>

namespace {
const char kContext[] = "LuAppSettingDialog";

// Looks strings up in this dialog's own translation context, whichever function calls it.
QString tr8(const char *source)
{
    return QCoreApplication::translate(kContext, source);
}

const char kCaptionStyle[] = "color: rgb(245, 245, 245); border-color: transparent; font: bold 12px;";
const char kComboStyle[] =
    "QComboBox{border:none;border-radius:13px;color:rgb(255,255,255);background-color:rgba(255, 255, 255,65);"
    "min-height:28px;min-width:60px;padding-left:10px;}"
    "QComboBox::drop-down{width:25px;border:none;}"
    "QComboBox::down-arrow{image:url(:/images/images/icon_set_dropdown.png);}"
    "QComboBox QAbstractItemView{background:transparent;color:rgb(255,255,255);border:none;outline:none;}"
    "QComboBox QAbstractItemView::item{height:28px;}"
    "QComboBox QAbstractItemView::item:selected{background-color:rgba(255, 255, 255,65);}"
    "QComboBox QAbstractItemView::item:disabled{color:rgb(120, 120, 120);}";

// The map the window shows for a provider it has no key for.
constexpr int kOpenStreetMap = 2;

// A caption beside its field, of the field's height and at its height; every
// caption ends at the same place, right-aligned against the fields, with
// room to the left for the longer captions of some languages.
QLabel *caption(QWidget *parent, const char *name, const QWidget *field)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Captions span x 10 to 161 and fields start at x 170, leaving a 9-pixel gap. The caption
    // copies the field's y and height, so the field must be placed before its caption is made.
    label->setGeometry(10, field->y(), 151, field->height());
    label->setStyleSheet(QLatin1String(kCaptionStyle));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

LuCustomComboBox *combo(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *box = new LuCustomComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    box->setStyleSheet(QLatin1String(kComboStyle));
    return box;
}

// A folder's row: the path shown, not typed, and a button that asks.
QLineEdit *folderField(QWidget *parent, const char *name, int y)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(170, y, 171, 28);
    // Disabled, so the path can change only through the button beside it.
    edit->setEnabled(false);
    edit->setStyleSheet(QStringLiteral(
        "QLineEdit{color: rgb(200, 200, 200); background-color: rgba(255, 255, 255,30); border: none; "
        "border-radius: 4px; padding-left: 6px;}"));
    return edit;
}

QPushButton *folderButton(QWidget *parent, const char *name, int y)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    // Room for the longer words of some languages ("Сменить…").
    button->setGeometry(350, y, 90, 28);
    // Enter in the server's name takes the name: it opens no folder chooser.
    button->setAutoDefault(false);
    button->setStyleSheet(QStringLiteral(
        "QPushButton{color: rgb(255, 255, 255); background-color: rgba(255, 255, 255,65); border: none; "
        "border-radius: 4px;} QPushButton:hover{background-color: rgba(255, 255, 255,90);}"));
    return button;
}

// The tool tip repeats the path, which the 171-pixel field may cut off.
void showFolder(QLineEdit *edit, const QString &folder)
{
    edit->setText(folder);
    edit->setToolTip(folder);
}

// clear(), addItems() and setCurrentIndex() can each emit currentIndexChanged, so callers hold
// m_loading true while refilling.
void refill(LuCustomComboBox *box, const QStringList &items, int selected)
{
    box->setView(new QListView(box));
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(selected);
}
}

LuAppSettingDialog::LuAppSettingDialog(QWidget *parent)
    : LuBasicDialog(parent)
    , m_chooseFolder([](QWidget *owner, const QString &title, const QString &start) {
        return QFileDialog::getExistingDirectory(owner, title, start,
                                                 QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    })
{
    initTitleBar();
    setupUi();
    m_titleBar->raise();
    m_titleBar->setTitleContent(tr8("系统设置"), 9);
    // Must follow setupUi(), because it wires on_<objectName>_<signal> slots by the names set
    // there.
    QMetaObject::connectSlotsByName(this);
    fillWidgets();
}

void LuAppSettingDialog::setupUi()
{
    setObjectName(QStringLiteral("LuAppSettingDialog"));
    resize(460, 652);
    // The size is fixed at 460 by 652 because every child below is placed at absolute coordinates
    // inside it.
    setFixedSize(460, 652);
    setStyleSheet(QStringLiteral("QDialog#LuAppSettingDialog {\nbackground-color: rgb(34, 34, 34);\nborder-width: "
                                 "1px;\nborder-style: solid;\nborder-color: rgb(51, 51, 51);\n}"));

    widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setGeometry(0, 0, 459, 30);
    widget->setAttribute(Qt::WA_StyledBackground, true);
    widget->setStyleSheet(QStringLiteral("background-color: rgb(17, 17, 17);"));

    comboBox_language = combo(this, "comboBox_language", QRect(170, 60, 191, 30));
    label_9 = caption(this, "label_9", comboBox_language);
    comboBox_map = combo(this, "comboBox_map", QRect(170, 107, 191, 30));
    label_10 = caption(this, "label_10", comboBox_map);
    label_mapNote = new QLabel(this);
    label_mapNote->setObjectName(QStringLiteral("label_mapNote"));
    label_mapNote->setGeometry(170, 137, 280, 16);
    label_mapNote->setStyleSheet(QStringLiteral("color: rgb(47, 179, 255); font-size: 10px;"));
    label_mapNote->hide();
    // Rows sit 47 pixels apart: 60, 107, 154, 201, then 250 and 297 further down.
    comboBox_unit = combo(this, "comboBox_unit", QRect(170, 154, 191, 30));
    label_11 = caption(this, "label_11", comboBox_unit);
    comboBox_video_solution = combo(this, "comboBox_video_solution", QRect(170, 201, 191, 30));
    label_gsensor = caption(this, "label_gsensor", comboBox_video_solution);

    // The snapshot row at y 203 lies over the g-sensor row at 201, which fillWidgets() hides.
    lineEdit_snapDir = folderField(this, "lineEdit_snapDir", 203);
    label_6 = caption(this, "label_6", lineEdit_snapDir);
    pushBtn_selectSnapDir = folderButton(this, "pushBtn_selectSnapDir", 203);
    lineEdit_archiveDir = folderField(this, "lineEdit_archiveDir", 250);
    label_archive = caption(this, "label_archive", lineEdit_archiveDir);
    pushBtn_selectArchiveDir = folderButton(this, "pushBtn_selectArchiveDir", 250);
    comboBox_library = combo(this, "comboBox_library", QRect(170, 297, 191, 30));
    label_library = caption(this, "label_library", comboBox_library);
    lineEdit_libraryServer = new QLineEdit(this);
    lineEdit_libraryServer->setObjectName(QStringLiteral("lineEdit_libraryServer"));
    lineEdit_libraryServer->setGeometry(170, 337, 270, 28);
    lineEdit_libraryServer->setStyleSheet(QStringLiteral(
        "QLineEdit{background-color: rgba(255, 255, 255,30); border: none; border-radius: 4px; padding-left: 6px;}"));
    // The colours from the palette: a style sheet's colour would also be
    // the example's, which is dimmed so as not to be taken for a name kept.
    QPalette colours = lineEdit_libraryServer->palette();
    colours.setColor(QPalette::Text, QColor(255, 255, 255));
    colours.setColor(QPalette::Disabled, QPalette::Text, QColor(150, 150, 150));
    colours.setColor(QPalette::PlaceholderText, QColor(120, 120, 120));
    lineEdit_libraryServer->setPalette(colours);
    lineEdit_libraryServer->setPlaceholderText(QStringLiteral("postgresql://server/library"));
    // takeServerName is not an on_ slot name, so connectSlotsByName() does not reach it. This
    // connection makes leaving the field, or pressing Enter, try the typed name.
    connect(lineEdit_libraryServer, &QLineEdit::editingFinished, this, &LuAppSettingDialog::takeServerName);
    label_libraryNote = new QLabel(this);
    label_libraryNote->setObjectName(QStringLiteral("label_libraryNote"));
    label_libraryNote->setGeometry(170, 368, 280, 44);
    label_libraryNote->setWordWrap(true);
    label_libraryNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_libraryNote->setStyleSheet(QStringLiteral("color: rgb(47, 179, 255); font-size: 10px;"));
    pushBtn_mapSources = folderButton(this, "pushBtn_mapSources", 418);
    // Widened to 120 after folderButton() set 90. The caption is made after this, so it takes this
    // geometry's y and height.
    pushBtn_mapSources->setGeometry(170, 418, 120, 28);
    label_mapSources = caption(this, "label_mapSources", pushBtn_mapSources);
    // The archive rules fill the bottom 184 pixels, from y 458 to 642.
    m_archiveRules = new LuArchiveRules(this);
    m_archiveRules->setGeometry(0, 458, 460, 184);

    retranslateUi();
}

void LuAppSettingDialog::retranslateUi()
{
    setWindowTitle(tr8("Dialog"));
    label_9->setText(tr8("语言设置："));
    label_10->setText(tr8("地图选择："));
    label_11->setText(tr8("速度单位："));
    label_gsensor->setText(tr8("重力感应："));
    label_6->setText(tr8("抓拍路径："));
    pushBtn_selectSnapDir->setText(tr8("浏览"));
    label_archive->setText(tr8("存档文件夹："));
    pushBtn_selectArchiveDir->setText(tr8("更改…"));
    label_library->setText(tr8("资料库："));
    lineEdit_libraryServer->setToolTip(tr8("服务器的名称，例如 postgresql://主机/数据库 或 service=名称。密码放在 ~/.pgpass 中，不写在这里。"));
    label_mapNote->setText(tr8("灰色的地图需要地图密钥，此版本没有"));
    label_mapSources->setText(tr8("离线地图："));
    pushBtn_mapSources->setText(tr8("地图文件…"));
    if (m_titleBar)
        m_titleBar->setTitleContent(tr8("系统设置"), 9);
}

void LuAppSettingDialog::fillWidgets()
{
    // Held true while the combo boxes are cleared and refilled, so the slots neither store nor
    // re-emit the values just read.
    m_loading = true;
    HWDefaultSettings *settings = HWDefaultSettings::instance();
    showFolder(lineEdit_snapDir, settings->snapDir());
    showFolder(lineEdit_archiveDir, settings->archiveDir());
    refill(comboBox_language, languageNames(), settings->language());
    // The order matches the indices setMapType() stores, 0, 1 and 2, with OpenStreetMap at
    // kOpenStreetMap.
    refill(comboBox_map, {tr8("谷歌地图"), tr8("百度地图"), tr8("OpenStreetMap")}, settings->mapType());
    refill(comboBox_unit, {LuUnitTexts::speedUnit(0), LuUnitTexts::speedUnit(1)}, settings->speedUnit());
    // The g-sensor choice is fixed at index 1, and its row is hidden below.
    refill(comboBox_video_solution, {tr8("记录仪支持重力感应"), tr8("记录仪没有重力感应")}, 1);
    const QString library = settings->libraryLocation();
    // An empty location means the local library, index 0. Any stored name selects the server,
    // index 1, and is shown in the field for editing.
    refill(comboBox_library, {tr8("本机"), tr8("办公室服务器")}, library.isEmpty() ? 0 : 1);
    lineEdit_libraryServer->setText(library);
    lineEdit_libraryServer->setEnabled(!library.isEmpty());
    label_libraryNote->clear();
    m_loading = false;
    // Called after m_loading is cleared, because updateMapNote() saves and restores the flag
    // itself around its own switch.
    updateMapNote();
    label_gsensor->hide();
    comboBox_video_solution->hide();
}

void LuAppSettingDialog::setMapAvailability(MapAvailability available)
{
    // An empty function leaves every provider available.
    m_mapAvailable = std::move(available);
    updateMapNote();
}

void LuAppSettingDialog::updateMapNote()
{
    // The providers this build has no key for are greyed and said so; the
    // choice shows the map the window shows: OpenStreetMap in their place.
    // What is stored stays, for a build that has the key.
    bool missing = false;
    auto *model = qobject_cast<QStandardItemModel *>(comboBox_map->model());
    for (int i = 0; i < comboBox_map->count(); ++i) {
        // With no availability function, every provider counts as available.
        const bool available = !m_mapAvailable || m_mapAvailable(i);
        // Items can be greyed only through a QStandardItemModel; with another model, only the note
        // is updated.
        if (QStandardItem *item = model ? model->item(i) : nullptr)
            item->setEnabled(available);
        missing = missing || !available;
    }
    // Example: availability is false for 0 and true for 2, and the stored map is 0. The box shows
    // 2, while m_loading, set around the switch, keeps the map slot from storing 2 over the stored
    // 0. If 2 is unavailable too, the choice stays.
    if (m_mapAvailable && !m_mapAvailable(comboBox_map->currentIndex()) && m_mapAvailable(kOpenStreetMap)) {
        const bool loading = std::exchange(m_loading, true);
        comboBox_map->setCurrentIndex(kOpenStreetMap);
        m_loading = loading;
    }
    label_mapNote->setVisible(missing);
}

void LuAppSettingDialog::on_comboBox_language_currentIndexChanged(int index)
{
    // An index below 0 comes from a box that has been cleared.
    if (m_loading || index < 0)
        return;
    HWDefaultSettings *settings = HWDefaultSettings::instance();
    // Choosing the current language again loads nothing and emits nothing.
    if (index == settings->language())
        return;
    settings->setLanguage(index);
    int language = index;
    loadTranslation(language);
    emit languageChanged(index);
}

void LuAppSettingDialog::on_comboBox_map_currentIndexChanged(int index)
{
    if (m_loading || index < 0)
        return;
    HWDefaultSettings::instance()->setMapType(index);
    // The choice is stored first; updateMapNote() then greys the items again and may switch the
    // shown choice without storing it.
    updateMapNote();
    emit mapTypeChanged(index);
}

void LuAppSettingDialog::on_comboBox_unit_currentIndexChanged(int index)
{
    if (m_loading || index < 0)
        return;
    HWDefaultSettings::instance()->setSpeedUnit(index);
    emit speedUnitChanged(index);
}

void LuAppSettingDialog::on_comboBox_library_currentIndexChanged(int index)
{
    if (m_loading || index < 0)
        return;
    label_libraryNote->clear();
    // The server field is editable only while the server choice, index 1, is selected.
    lineEdit_libraryServer->setEnabled(index == 1);
    if (index == 0) {
        // An empty location is how the local library is stored.
        storeLibrary(QString());
        return;
    }
    // The server is taken once named: until then the library stays where
    // it was.
    lineEdit_libraryServer->setFocus();
    // A name already in the field is tried at once. An empty field leaves the stored location as
    // it was until editingFinished.
    if (!lineEdit_libraryServer->text().trimmed().isEmpty())
        takeServerName();
}

void LuAppSettingDialog::takeServerName()
{
    // editingFinished also fires when the field loses focus after a switch back to local; the
    // index check ignores it then.
    if (m_loading || comboBox_library->currentIndex() != 1)
        return;
    const QString name = lineEdit_libraryServer->text().trimmed();
    // Empty input is ignored silently and stores nothing.
    if (name.isEmpty())
        return;
    // Text that is not a server name stays in the field so it can be corrected; only the note says
    // what is wrong.
    if (!LuCatalogServer::isServer(name)) {
        label_libraryNote->setText(tr8("这不是服务器的名称：请写 postgresql://主机/数据库 或 service=名称。"));
        return;
    }
    // A name that passes isServer() can still fail to parse; the parser's error text is shown as
    // it is.
    const LuCatalogServer::Connection connection = LuCatalogServer::parse(name);
    if (!connection.ok) {
        // Not even kept on the screen: a password typed here is gone at once.
        lineEdit_libraryServer->clear();
        label_libraryNote->setText(connection.error);
        return;
    }
    label_libraryNote->clear();
    storeLibrary(name);
}

void LuAppSettingDialog::storeLibrary(const QString &location)
{
    HWDefaultSettings *settings = HWDefaultSettings::instance();
    // An unchanged location emits nothing, so repeated editingFinished signals for the same name
    // stay quiet.
    if (location == settings->libraryLocation())
        return;
    settings->setLibraryLocation(location);
    emit libraryLocationChanged(location);
}

void LuAppSettingDialog::on_pushBtn_selectSnapDir_clicked()
{
    const QString start = HWDefaultSettings::instance()->snapDir();
    qCDebug(lcUi) << "dirName" << start;
    const QString chosen = m_chooseFolder(this, tr8("抓拍路径"), start);
    // An empty result means the chooser was cancelled; the field and the setting keep their
    // values.
    if (chosen.isEmpty())
        return;
    showFolder(lineEdit_snapDir, chosen);
    // Unlike the archive folder, the snapshot folder is stored and announced even when the same
    // folder is chosen again.
    HWDefaultSettings::instance()->setSnapDir(chosen);
    emit snapshotFolderChanged(chosen);
}

void LuAppSettingDialog::on_pushBtn_selectArchiveDir_clicked()
{
    const QString start = HWDefaultSettings::instance()->archiveDir();
    const QString chosen = m_chooseFolder(this, tr8("存档文件夹"), start);
    if (chosen.isEmpty())
        return;
    // cleanPath() removes redundant separators and dots, so "/data/arch/" and "/data/./arch" both
    // become "/data/arch".
    const QString folder = QDir::cleanPath(chosen);
    showFolder(lineEdit_archiveDir, folder);
    // The cleaned path is shown even when it equals the stored one; only a real change is stored
    // and signalled.
    if (folder == start)
        return;
    HWDefaultSettings::instance()->setArchiveDir(folder);
    emit archiveFolderChanged(folder);
}

void LuAppSettingDialog::on_pushBtn_mapSources_clicked()
{
    // Deletes itself once closed.
    auto *dialog = new LuMapSourcesDialog(this);
    // sourcesChanged is forwarded as this dialog's own mapSourcesChanged signal.
    connect(dialog, &LuMapSourcesDialog::sourcesChanged, this, &LuAppSettingDialog::mapSourcesChanged);
    dialog->exec();
}

void LuAppSettingDialog::changeEvent(QEvent *event)
{
    qCDebug(lcUi) << "LuAppSettingDialog::changeEvent" << event->type();
    // retranslateUi() resets the captions, and fillWidgets() rebuilds the combo items, whose texts
    // are translated there. Both keep the selections stored in settings and hide the g-sensor row
    // again.
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        fillWidgets();
    }
    LuBasicDialog::changeEvent(event);
}
