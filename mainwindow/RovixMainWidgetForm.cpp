/*
 * Builds the main window's widget tree in code. setupUi creates each child, names it with
 * setObjectName so that stylesheet selectors can address it, nests it in grid or box layouts and
 * stores its pointer in the form's members. It then calls retranslateUi, which fills in the
 * captions, tab titles and tool tips, so retranslateUi needs setupUi to have run first. The
 * helpers in the anonymous namespace build the buttons, with their image stylesheets, and the
 * labels, rules, grids and sliders. The top-level parts are the navigation strip, the left and
 * right sides, the split rule, the three play panes and their cover; setupUi parents them to the
 * form but places none of them in a layout.
 */
#include "RovixMainWidgetForm.h"

#include "HWDeviceTreeView.h"
#include "LuTripPanel.h"
#include "HWPlayWidget.h"
#include "LuCampassLabel.h"
#include "LuCoverWidget.h"
#include "LuGPSSpeedLabel.h"
#include "LuGsensorWidget.h"
#include "LuLibraryView.h"
#include "LuProgressSlider.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <initializer_list>
#include <utility>

namespace {
// Each button made by makeButton is fixed to this square size in pixels, so its border images are
// stretched over a 42×42 area.
constexpr int kButtonSize = 42;
// Used only for the right side's first resize; the layouts decide its size afterwards.
constexpr int kRightWidth = 420;

// Turns an image base name into a resource url for a stylesheet. For example, "icon_stop" gives
// url(:/images/images/icon_stop.png). Suffixes such as _press and _disable are added to the name
// before this call.
QString imageUrl(const QString &name)
{
    return QStringLiteral("url(:/images/images/%1.png)").arg(name);
}

// Normal, hover/pressed and disabled images; checkable buttons also show
// `checkedImage` while checked.
QString buttonStyle(const QString &objectName, const QString &image, const QString &checkedImage = QString(),
                    bool hasDisabledImage = true)
{
    // The selector names one button by its object name, so these rules reach only that button and
    // not every QPushButton under the widget that holds the sheet. For pushBtn_stop the selector
    // is QPushButton#pushBtn_stop.
    const QString sel = QStringLiteral("QPushButton#") + objectName;
    // Every %1 takes the same selector. Hover and pressed both use the "_press" image, so pointing
    // at a button looks the same as pressing it.
    QString style = QStringLiteral("%1{border-image:%2;border:none;background:transparent;}"
                                   "%1:hover{border-image:%3;}"
                                   "%1:pressed{border-image:%3;}")
                        .arg(sel, imageUrl(image), imageUrl(image + QStringLiteral("_press")));
    // The mute and setting buttons pass false, because they have no "_disable" image. No disabled
    // rule is written for them, so a disabled button keeps its normal image.
    if (hasDisabledImage)
        style += QStringLiteral("%1:disabled{border-image:%2;}").arg(sel, imageUrl(image + QStringLiteral("_disable")));
    // The checked rules come after the hover rule and have their own hover variant, so a checked
    // button keeps its checked look under the pointer. For the play button, checked shows
    // icon_play_stop.png, and checked while hovered shows icon_play_stop_press.png.
    if (!checkedImage.isEmpty())
        style += QStringLiteral("%1:checked{border-image:%2;}%1:checked:hover{border-image:%3;}")
                     .arg(sel, imageUrl(checkedImage), imageUrl(checkedImage + QStringLiteral("_press")));
    return style;
}

// The object name is set before the style because buttonStyle builds its selector from it. NoFocus
// keeps clicks from taking keyboard focus away from the pictures.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &image,
                        const QString &checkedImage = QString(), bool hasDisabledImage = true)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(buttonStyle(button->objectName(), image, checkedImage, hasDisabledImage));
    return button;
}

// The text defaults to empty; captions that are created empty are filled later by retranslateUi.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setText(text);
    return label;
}

// A vertical rule is 2 px wide, with a dark fill and a lighter right border. A horizontal rule is
// 2 px high and shows a line picture, which setScaledContents stretches over the whole width.
QLabel *makeRule(QWidget *parent, const char *name, bool vertical)
{
    QLabel *rule = makeLabel(parent, name);
    if (vertical) {
        rule->setFixedWidth(2);
        rule->setStyleSheet(QStringLiteral("background-color: rgb(11, 11, 11); border-right: 1px solid rgb(58, 58, 58);"));
    } else {
        rule->setFixedHeight(2);
        rule->setPixmap(QPixmap(QStringLiteral(":/images/images/level_line.png")));
        rule->setScaledContents(true);
    }
    return rule;
}

// A plain named container; giving it a background of its own also needs WA_StyledBackground, as
// set on some containers below.
QWidget *makeWidget(QWidget *parent, const char *name)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Passing the owner to the constructor makes this grid the owner's layout. With the default zero
// margins and spacing, nested panels sit flush against each other.
QGridLayout *makeGrid(QWidget *owner, const char *name, int margin = 0, int spacing = 0)
{
    auto *grid = new QGridLayout(owner);
    grid->setObjectName(QLatin1String(name));
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setSpacing(spacing);
    return grid;
}

// Horizontal, with a range of 0 to 100, starting at 0 and taking no focus; the volume slider is
// made with it.
QSlider *makeSlider(QWidget *parent, const char *name)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QLatin1String(name));
    slider->setRange(0, 100);
    slider->setValue(0);
    slider->setFocusPolicy(Qt::NoFocus);
    return slider;
}

// Each caption above its value, one column.
void addCaptionedValues(QGridLayout *grid, std::initializer_list<std::pair<QLabel *, QLabel *>> rows)
{
    // Each pair takes two rows of column 0, the caption above its value. With three pairs, the
    // captions land in rows 0, 2 and 4 and the values in rows 1, 3 and 5.
    int row = 0;
    for (const auto &pair : rows) {
        grid->addWidget(pair.first, row++, 0);
        grid->addWidget(pair.second, row++, 0);
        // Only the value labels get white 14 px text. The captions keep the grey that the tool
        // strip's QLabel rule passes down to its children.
        pair.second->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255); font-size: 14px;"));
    }
}

}

void RovixMainWidgetForm::setupUi(QWidget *form)
{
    // A name that the caller has already given the form is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("RovixMainWidget"));
    // The minimum equals the starting size, so the window never shrinks below 1266×720.
    form->setMinimumSize(1266, 720);
    form->resize(1266, 720);
    // Tool tips take the sheet of the widget they are shown for: without a
    // rule of their own they came out dark on the panels' near-black.
    form->setStyleSheet(QStringLiteral("* { background-color: rgb(34, 34, 34); }"
                                       "QToolTip { color: rgb(240, 240, 240); background-color: rgb(58, 58, 58);"
                                       " border: 1px solid rgb(120, 120, 120); padding: 2px; }"));

    widget_navigate = makeWidget(form, "widget_navigate");
    widget_navigate->setFixedHeight(35);
    // A plain QWidget paints the background-color from its stylesheet only when this attribute is
    // set.
    widget_navigate->setAttribute(Qt::WA_StyledBackground, true);
    widget_navigate->setStyleSheet(QStringLiteral("background-color: rgb(17, 17, 17);"));

    // ---- left: display area and the tool strip under it ----------------
    widget_left = makeWidget(form, "widget_left");
    // The left side is a grid: the display background sits in row 0 and the tool strip in row 1.
    gridLayout_12 = makeGrid(widget_left, "gridLayout_12");
    widget_disMan_bg = makeWidget(widget_left, "widget_disMan_bg");
    gridLayout_19 = makeGrid(widget_disMan_bg, "gridLayout_19");
    widget_dispMan = makeWidget(widget_disMan_bg, "widget_dispMan");
    widget_dispMan->setAttribute(Qt::WA_StyledBackground, true);
    // The selector names this widget only, so the black fill does not spread to its children.
    widget_dispMan->setStyleSheet(QStringLiteral("QWidget#widget_dispMan {\nbackground-color: rgb(0,0,0);\n}\n"));
    // Expanding lets the display take the spare height, while the tool strip below it is capped at
    // 300 px.
    widget_dispMan->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    gridLayout_19->addWidget(widget_dispMan, 0, 0);
    gridLayout_12->addWidget(widget_disMan_bg, 0, 0);

    widget_tool = makeWidget(widget_left, "widget_tool");
    widget_tool->setMaximumHeight(300);
    // This rule reaches every label inside the tool strip and gives the captions their grey.
    // Labels that set their own colour override it.
    widget_tool->setStyleSheet(QStringLiteral("QLabel{color: rgb(173, 178, 181);}"));
    gridLayout_21 = makeGrid(widget_tool, "gridLayout_21");
    gridLayout_12->addWidget(widget_tool, 1, 0);
    // These two horizontal rules go into rows 0 and 2 of gridLayout_21: one above the transport
    // row, and one between it and the dashboard.
    label_18 = makeRule(widget_tool, "label_18", false);
    label_gsensor_split = makeRule(widget_tool, "label_gsensor_split", false);

    // Transport row: progress, buttons, volume | speeds, previous/next, zoom.
    widget_file_control = makeWidget(widget_tool, "widget_file_control");
    widget_file_control->setMaximumHeight(85);
    gridLayout_22 = makeGrid(widget_file_control, "gridLayout_22");
    label_line_v = makeRule(widget_file_control, "label_line_v", true);
    widget_tool_operation = makeWidget(widget_file_control, "widget_tool_operation");
    // The operation column is fixed at 440 px; the quality column takes the rest of the width
    // through the stretch set on column 2 of gridLayout_22.
    widget_tool_operation->setFixedWidth(440);
    gridLayout_23 = makeGrid(widget_tool_operation, "gridLayout_23");
    widget_14 = makeWidget(widget_tool_operation, "widget_14");
    // The slider gets stretch 1, and the time label keeps its natural width at the right.
    auto *progressRow = new QHBoxLayout(widget_14);
    progressRow->setContentsMargins(8, 0, 8, 0);
    horizontalSlider_progress = new LuProgressSlider(widget_14);
    horizontalSlider_progress->setObjectName(QStringLiteral("horizontalSlider_progress"));
    horizontalSlider_progress->setStyleSheet(LuProgressSlider::styleSheetText());
    // The placeholder text stays until playback sets the time.
    label_play_time = makeLabel(widget_14, "label_play_time", QStringLiteral("00:00/00:00"));
    label_play_time->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    progressRow->addWidget(horizontalSlider_progress, 1);
    progressRow->addWidget(label_play_time);
    widget_15 = makeWidget(widget_tool_operation, "widget_15");
    gridLayout_25 = makeGrid(widget_15, "gridLayout_25", 0, 2);
    // The buttons are created in one order, but their grid columns decide how they appear: open,
    // capture, stop, play, fullscreen, a stretch, then mute and volume.
    pushBtn_capture = makeButton(widget_15, "pushBtn_capture", QStringLiteral("icon_capture"));
    pushBtn_open_dir = makeButton(widget_15, "pushBtn_open_dir", QStringLiteral("icon_open_dir"));
    pushBtn_stop = makeButton(widget_15, "pushBtn_stop", QStringLiteral("icon_stop"));
    pushBtn_fullscreen = makeButton(widget_15, "pushBtn_fullscreen", QStringLiteral("icon_fullscreen"));
    pushBtn_play = makeButton(widget_15, "pushBtn_play", QStringLiteral("icon_play"), QStringLiteral("icon_play_stop"));
    // The play button toggles: while checked it shows the icon_play_stop images set through
    // makeButton.
    pushBtn_play->setCheckable(true);
    horizontalSlider_volume = makeSlider(widget_15, "horizontalSlider_volume");
    horizontalSlider_volume->setFixedWidth(90);
    // The volume slider reuses the progress slider's sheet, so the two look alike.
    horizontalSlider_volume->setStyleSheet(LuProgressSlider::styleSheetText());
    pushBtn_mute = makeButton(widget_15, "pushBtn_mute", QStringLiteral("icon_mute"), QStringLiteral("icon_mute_on"),
                              false);
    pushBtn_mute->setCheckable(true);
    gridLayout_25->addWidget(pushBtn_open_dir, 0, 0);
    gridLayout_25->addWidget(pushBtn_capture, 0, 1);
    gridLayout_25->addWidget(pushBtn_stop, 0, 2);
    gridLayout_25->addWidget(pushBtn_play, 0, 3);
    gridLayout_25->addWidget(pushBtn_fullscreen, 0, 4);
    // The stretch in column 5 pushes mute and volume to the right end of the row.
    gridLayout_25->setColumnStretch(5, 1);
    gridLayout_25->addWidget(pushBtn_mute, 0, 6);
    gridLayout_25->addWidget(horizontalSlider_volume, 0, 7);
    gridLayout_23->addWidget(widget_14, 0, 0);
    gridLayout_23->addWidget(widget_15, 1, 0);

    widget_tool_quality = makeWidget(widget_file_control, "widget_tool_quality");
    auto *qualityRows = new QVBoxLayout(widget_tool_quality);
    qualityRows->setContentsMargins(6, 0, 0, 0);
    qualityRows->setSpacing(0);
    widget_10 = makeWidget(widget_tool_quality, "widget_10");
    gridLayout_27 = makeGrid(widget_10, "gridLayout_27", 0, 2);
    // Each speed button's checked image is its own "_press" image, so the chosen speed looks held
    // down.
    pushBtn_speed_slow_2 = makeButton(widget_10, "pushBtn_speed_slow_2", QStringLiteral("icon_speed_slow_2"), QStringLiteral("icon_speed_slow_2_press"));
    pushBtn_speed_slow_1 = makeButton(widget_10, "pushBtn_speed_slow_1", QStringLiteral("icon_speed_slow_1"), QStringLiteral("icon_speed_slow_1_press"));
    pushBtn_speed_normal = makeButton(widget_10, "pushBtn_speed_normal", QStringLiteral("icon_speed_normal"), QStringLiteral("icon_speed_normal_press"));
    pushBtn_speed_fast_1 = makeButton(widget_10, "pushBtn_speed_fast_1", QStringLiteral("icon_speed_fast_1"), QStringLiteral("icon_speed_fast_1_press"));
    pushBtn_speed_fast_2 = makeButton(widget_10, "pushBtn_speed_fast_2", QStringLiteral("icon_speed_fast_2"), QStringLiteral("icon_speed_fast_2_press"));
    pushBtn_speed_fast_3 = makeButton(widget_10, "pushBtn_speed_fast_3", QStringLiteral("icon_speed_fast_3"), QStringLiteral("icon_speed_fast_3_press"));
    // column counts the speed buttons as they are placed; after the loop it is 6, and the stretch
    // on column 6 keeps all six packed to the left.
    int column = 0;
    for (QPushButton *speed : {pushBtn_speed_slow_2, pushBtn_speed_slow_1, pushBtn_speed_normal, pushBtn_speed_fast_1,
                               pushBtn_speed_fast_2, pushBtn_speed_fast_3}) {
        speed->setCheckable(true);
        gridLayout_27->addWidget(speed, 0, column++);
    }
    // Of the six speed buttons, only normal speed starts checked.
    pushBtn_speed_normal->setChecked(true);
    gridLayout_27->setColumnStretch(column, 1);
    widget_11 = makeWidget(widget_tool_quality, "widget_11");
    gridLayout_28 = makeGrid(widget_11, "gridLayout_28", 0, 2);
    pushBtn_lastFrame = makeButton(widget_11, "pushBtn_lastFrame", QStringLiteral("icon_last"));
    pushBtn_nextFrame = makeButton(widget_11, "pushBtn_nextFrame", QStringLiteral("icon_next"));
    pushBtn_zoom_in = makeButton(widget_11, "pushBtn_zoom_in", QStringLiteral("icon_shrink"));
    pushBtn_zoom_out = makeButton(widget_11, "pushBtn_zoom_out", QStringLiteral("icon_enlarge"));
    // The setting button passes neither a checked nor a disabled image.
    pushBtn_setting = makeButton(widget_11, "pushBtn_setting", QStringLiteral("icon_setting"), QString(), false);
    gridLayout_28->addWidget(pushBtn_lastFrame, 0, 0);
    gridLayout_28->addWidget(pushBtn_nextFrame, 0, 1);
    gridLayout_28->addWidget(pushBtn_zoom_in, 0, 2);
    gridLayout_28->addWidget(pushBtn_zoom_out, 0, 3);
    gridLayout_28->addWidget(pushBtn_setting, 0, 4);
    gridLayout_28->setColumnStretch(5, 1);
    qualityRows->addWidget(widget_10);
    qualityRows->addWidget(widget_11);

    // The transport row reads: operation column, vertical rule, quality column.
    gridLayout_22->addWidget(widget_tool_operation, 0, 0);
    gridLayout_22->addWidget(label_line_v, 0, 1);
    gridLayout_22->addWidget(widget_tool_quality, 0, 2);
    gridLayout_22->setColumnStretch(2, 1);

    // Dashboard: speeds and position, speedometer, compass, file facts.
    widget_speed_control = makeWidget(widget_tool, "widget_speed_control");
    gridLayout_29 = makeGrid(widget_speed_control, "gridLayout_29", 4, 6);
    widget_2 = makeWidget(widget_speed_control, "widget_2");
    gridLayout_30 = makeGrid(widget_2, "gridLayout_30", 6, 2);
    label_8 = makeLabel(widget_2, "label_8");
    label_6 = makeLabel(widget_2, "label_6");
    label_7 = makeLabel(widget_2, "label_7");
    label_max_speed = makeLabel(widget_2, "label_max_speed", QStringLiteral("0 Km/h"));
    label_lat = makeLabel(widget_2, "label_lat", QStringLiteral("00.0000"));
    label_lng = makeLabel(widget_2, "label_lng", QStringLiteral("000.0000"));
    // Captions label_8, label_6 and label_7 start empty; retranslateUi gives them their text.
    addCaptionedValues(gridLayout_30, {{label_8, label_max_speed}, {label_6, label_lat}, {label_7, label_lng}});

    widget_speed_info = makeWidget(widget_speed_control, "widget_speed_info");
    // The speedometer has no layout: its children are placed with setGeometry. The ring is 156 px
    // wide in a 182 px box, so x = (182 − 156) / 2 = 13 centres it.
    widget_speed_info->setFixedSize(182, 156);
    label_speed_bg = makeLabel(widget_speed_info, "label_speed_bg");
    label_speed_bg->setGeometry(13, 0, 156, 156);
    label_speed_bg->setPixmap(QPixmap(QStringLiteral(":/images/images/icon_meter_ring.png")));
    label_speed_bg->setScaledContents(true);
    // The speed label covers exactly the ring's rectangle. Because it is created after the ring,
    // it paints above it, and its transparent background lets the ring show through.
    label_draw_speed = new LuGPSSpeedLabel(widget_speed_info);
    label_draw_speed->setObjectName(QStringLiteral("label_draw_speed"));
    label_draw_speed->setGeometry(13, 0, 156, 156);
    label_draw_speed->setStyleSheet(QStringLiteral(
        "background-color: rgba(0, 0, 0,0);\n/*border-image: url(:/images/images/icon_meter_pointer.png);*/"));
    // The value and unit labels span the full 182 px width, centred, at y 100 and y 114, each 15
    // px high, so they sit stacked in the ring's lower part.
    label_speed_value = makeLabel(widget_speed_info, "label_speed_value", QStringLiteral("000"));
    label_speed_value->setGeometry(0, 100, 182, 15);
    label_speed_value->setAlignment(Qt::AlignCenter);
    label_speed_value->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255); background: transparent;"));
    label_speed_unit = makeLabel(widget_speed_info, "label_speed_unit", QStringLiteral("Km/h"));
    label_speed_unit->setGeometry(0, 114, 182, 15);
    label_speed_unit->setAlignment(Qt::AlignCenter);
    label_speed_unit->setStyleSheet(QStringLiteral("color: rgb(173, 178, 181); background: transparent;"));

    widget_campass = makeWidget(widget_speed_control, "widget_campass");
    widget_campass->setFixedSize(128, 156);
    // The compass is placed inside its fixed 128×156 box by geometry, with no layout, at (7, 20)
    // and 110 px square.
    label_campass = new LuCampassLabel(widget_campass);
    label_campass->setObjectName(QStringLiteral("label_campass"));
    label_campass->setGeometry(7, 20, 110, 110);
    label_campass->setStyleSheet(QStringLiteral("border-image: url(:/images/images/icon_pointer_ring.png);"));
    label_campass->setPointsShown(true);

    widget_16 = makeWidget(widget_speed_control, "widget_16");
    gridLayout_31 = makeGrid(widget_16, "gridLayout_31", 6, 2);
    label_14 = makeLabel(widget_16, "label_14");
    label_13 = makeLabel(widget_16, "label_13");
    label_9 = makeLabel(widget_16, "label_9");
    label_duration = makeLabel(widget_16, "label_duration", QStringLiteral("00:00"));
    label_file_size = makeLabel(widget_16, "label_file_size", QStringLiteral("0 MB"));
    label_resolution = makeLabel(widget_16, "label_resolution", QStringLiteral("1920 * 1080"));
    addCaptionedValues(gridLayout_31, {{label_14, label_duration}, {label_13, label_file_size}, {label_9, label_resolution}});

    gridLayout_29->addWidget(widget_2, 0, 0);
    gridLayout_29->addWidget(widget_speed_info, 0, 1);
    gridLayout_29->addWidget(widget_campass, 0, 2);
    gridLayout_29->addWidget(widget_16, 0, 3);
    // Stretch goes only to the two text columns, so the meter and the compass keep their fixed
    // widths.
    gridLayout_29->setColumnStretch(0, 1);
    gridLayout_29->setColumnStretch(3, 1);

    // G-sensor values and their curve.
    widget_gsensor = makeWidget(widget_tool, "widget_gsensor");
    gridLayout_32 = makeGrid(widget_gsensor, "gridLayout_32", 4, 2);
    widget_xyz = makeWidget(widget_gsensor, "widget_xyz");
    gridLayout_33 = makeGrid(widget_xyz, "gridLayout_33", 0, 4);
    // Each Axis row holds the address of the form member to fill, so one loop can create all three
    // buttons and store each in its member.
    struct Axis {
        QPushButton **button;
        const char *name;
        const char *text;
        const char *colour;
    };
    // The table's order, Z then X then Y, is the order of the buttons from left to right.
    const Axis axes[] = {{&pushBtn_gsensor_z, "pushBtn_gsensor_z", "Z:0.0000G", "rgb(231, 44, 44)"},
                         {&pushBtn_gsensor_x, "pushBtn_gsensor_x", "X:0.0000G", "rgb(251, 247, 107)"},
                         {&pushBtn_gsensor_y, "pushBtn_gsensor_y", "Y:0.0000G", "rgb(10, 224, 55)"}};
    column = 0;
    for (const Axis &axis : axes) {
        auto *button = new QPushButton(widget_xyz);
        button->setObjectName(QLatin1String(axis.name));
        button->setText(QLatin1String(axis.text));
        button->setCheckable(true);
        button->setMinimumHeight(19);
        button->setFocusPolicy(Qt::NoFocus);
        // An unchecked button shows its text in the axis colour; a checked one turns grey.
        button->setStyleSheet(QStringLiteral("QPushButton{color: %1; border: none; background: transparent;}"
                                             "QPushButton:checked{color: rgb(173, 178, 181);}")
                                  .arg(QLatin1String(axis.colour)));
        *axis.button = button;
        gridLayout_33->addWidget(button, 0, column++);
    }
    widget_9 = makeWidget(widget_gsensor, "widget_9");
    // The curve row has a 28 px scale column on the left, and the graph takes the rest of the
    // width with stretch 1.
    auto *curveRow = new QHBoxLayout(widget_9);
    curveRow->setContentsMargins(0, 0, 0, 0);
    widget_17 = makeWidget(widget_9, "widget_17");
    widget_17->setFixedWidth(28);
    auto *scale = new QVBoxLayout(widget_17);
    scale->setContentsMargins(0, 0, 0, 0);
    // The scale's texts are fixed: 8G at the top, 0 in the middle and -8G at the bottom.
    label_10 = makeLabel(widget_17, "label_10", QStringLiteral("8G"));
    label_11 = makeLabel(widget_17, "label_11", QStringLiteral("0"));
    label_12 = makeLabel(widget_17, "label_12", QStringLiteral("-8G"));
    scale->addWidget(label_10, 0, Qt::AlignTop);
    scale->addWidget(label_11, 0, Qt::AlignVCenter);
    scale->addWidget(label_12, 0, Qt::AlignBottom);
    widget_draw_gsensor = new LuGsensorWidget(widget_9);
    widget_draw_gsensor->setObjectName(QStringLiteral("widget_draw_gsensor"));
    widget_draw_gsensor->setMinimumSize(120, 90);
    curveRow->addWidget(widget_17);
    curveRow->addWidget(widget_draw_gsensor, 1);
    gridLayout_32->addWidget(widget_xyz, 0, 0);
    gridLayout_32->addWidget(widget_9, 1, 0);

    // The rules and the transport row span both columns. The dashboard sits in column 0 and the
    // g-sensor in column 1, and the 3:1 stretch gives the dashboard three quarters of the spare
    // width.
    gridLayout_21->addWidget(label_18, 0, 0, 1, 2);
    gridLayout_21->addWidget(widget_file_control, 1, 0, 1, 2);
    gridLayout_21->addWidget(label_gsensor_split, 2, 0, 1, 2);
    gridLayout_21->addWidget(widget_speed_control, 3, 0);
    gridLayout_21->addWidget(widget_gsensor, 3, 1);
    gridLayout_21->setColumnStretch(0, 3);
    gridLayout_21->setColumnStretch(1, 1);

    // ---- right: map above the recording list -----------------------------
    widget_right = makeWidget(form, "widget_right");
    widget_right->resize(kRightWidth, 600);
    gridLayout_36 = makeGrid(widget_right, "gridLayout_36");
    widget_mapinfo = makeWidget(widget_right, "widget_mapinfo");
    gridLayout = makeGrid(widget_mapinfo, "gridLayout");
    webview = new QWebEngineView(widget_mapinfo);
    webview->setObjectName(QStringLiteral("webview"));
    gridLayout->addWidget(webview, 0, 0);
    // Shown by the window once the map's web engine is started: a web view
    // that shows earlier starts an engine of its own.
    webview->hide();
    // The trip playing: its chart, route progress, clock and events.
    widget_trip = new LuTripPanel(widget_right);
    // The trip panel starts hidden, in row 1 between the map and the list.
    widget_trip->hide();
    label_20 = makeRule(widget_right, "label_20", false);
    widget_18 = makeWidget(widget_right, "widget_18");
    gridLayout_37 = makeGrid(widget_18, "gridLayout_37");
    tabs_list = new QTabWidget(widget_18);
    tabs_list->setObjectName(QStringLiteral("tabs_list"));
    tabs_list->setDocumentMode(true);
    // Keys go to the pictures; the tabs are clicked.
    tabs_list->setFocusPolicy(Qt::NoFocus);
    // The tab bar is a widget of its own with its own focus policy, so it needs its own NoFocus as
    // well.
    tabs_list->tabBar()->setFocusPolicy(Qt::NoFocus);
    tabs_list->setStyleSheet(QStringLiteral(
        "QTabBar::tab{color: rgb(173, 178, 181); background: rgb(28, 28, 28); padding: 4px 12px; border: none;}"
        "QTabBar::tab:selected{color: rgb(255, 255, 255); border-bottom: 2px solid rgb(82, 152, 255);}"
        "QTabWidget::pane{border: none;}"));
    // The file list becomes tab 0 and the library page tab 1. retranslateUi sets the titles by
    // these indices, so the two addTab calls must stay in this order.
    treeView_filelist = new HWDeviceTreeView(tabs_list);
    treeView_filelist->setObjectName(QStringLiteral("treeView_filelist"));
    treeView_filelist->setStyleSheet(QStringLiteral("QTreeView{border:none;background-color: rgb(28, 28, 28);}"));
    // The library's tab holds its view while a recording plays; otherwise
    // the view takes the picture area (LuLibraryMode).
    libraryPage = makeWidget(tabs_list, "libraryPage");
    auto *libraryBox = new QVBoxLayout(libraryPage);
    libraryBox->setContentsMargins(0, 0, 0, 0);
    libraryView = new LuLibraryView(libraryPage);
    libraryBox->addWidget(libraryView, 1);
    libraryView->setAttribute(Qt::WA_StyledBackground, true);
    libraryView->setStyleSheet(QStringLiteral(
        "QWidget#libraryView{background-color: rgb(28, 28, 28);}"
        "QTreeWidget{border: none; background-color: rgb(28, 28, 28); color: rgb(220, 220, 220);}"
        "QHeaderView::section{background-color: rgb(40, 40, 40); color: rgb(173, 178, 181); border: none; padding: 2px 4px;}"
        "QLabel, QCheckBox{color: rgb(173, 178, 181);}"
        "QComboBox, QDateEdit, QPushButton{color: rgb(230, 230, 230); background-color: rgb(45, 45, 45);"
        " border: 1px solid rgb(70, 70, 70); padding: 2px 4px;}"
        "QComboBox QAbstractItemView{color: rgb(230, 230, 230); background-color: rgb(45, 45, 45);}"));
    tabs_list->addTab(treeView_filelist, QString());
    // The rule applies only to a label named libraryElsewhere, if one is placed in this page.
    libraryPage->setStyleSheet(QStringLiteral("QLabel#libraryElsewhere{color: rgb(173, 178, 181);}"));
    tabs_list->addTab(libraryPage, QString());
    gridLayout_37->addWidget(tabs_list, 0, 0);
    gridLayout_36->addWidget(widget_mapinfo, 0, 0);
    gridLayout_36->addWidget(widget_trip, 1, 0);
    gridLayout_36->addWidget(label_20, 2, 0);
    gridLayout_36->addWidget(widget_18, 3, 0);
    // The map row and the list row share the spare height 5:4; the trip panel and the rule take
    // only their natural heights.
    gridLayout_36->setRowStretch(0, 5);
    gridLayout_36->setRowStretch(3, 4);

    label_main_split = makeRule(form, "label_main_split", true);

    // ---- display: the three panes and the cover over them ----------------
    widget_display_1 = new HWPlayWidget(form);
    widget_display_1->setObjectName(QStringLiteral("widget_display_1"));
    widget_display_2 = new HWPlayWidget(form);
    widget_display_2->setObjectName(QStringLiteral("widget_display_2"));
    widget_display_3 = new HWPlayWidget(form);
    widget_display_3->setObjectName(QStringLiteral("widget_display_3"));
    widget_display_cover = new LuCoverWidget(form);
    widget_display_cover->setObjectName(QStringLiteral("widget_display_cover"));

    // This call comes last because it writes to the labels, buttons and tabs made above.
    retranslateUi(form);
}

// Sets every caption, tab title and tool tip through QCoreApplication::translate, so an installed
// translator can replace the source texts. Calling it again re-applies them. Placeholder values,
// such as the times and speeds, are not touched here.
void RovixMainWidgetForm::retranslateUi(QWidget *form)
{
    Q_UNUSED(form);
    // The translation context: translated texts are looked up under this name together with each
    // source text.
    const char *context = "RovixMainWidget";
    label_8->setText(QCoreApplication::translate(context, "最大速度"));
    tabs_list->setTabText(0, QCoreApplication::translate(context, "录像"));
    tabs_list->setTabText(1, QCoreApplication::translate(context, "资料库"));
    label_6->setText(QCoreApplication::translate(context, "当前纬度"));
    label_7->setText(QCoreApplication::translate(context, "当前经度"));
    label_14->setText(QCoreApplication::translate(context, "录像时长"));
    label_13->setText(QCoreApplication::translate(context, "文件大小"));
    label_9->setText(QCoreApplication::translate(context, "分辨率"));
    pushBtn_open_dir->setToolTip(QCoreApplication::translate(context, "添加文件"));
    pushBtn_fullscreen->setToolTip(QCoreApplication::translate(context, "全屏播放"));
    pushBtn_capture->setToolTip(QCoreApplication::translate(context, "抓拍图片"));
    pushBtn_lastFrame->setToolTip(QCoreApplication::translate(context, "上一个"));
    pushBtn_play->setToolTip(QCoreApplication::translate(context, "播放/暂停"));
    pushBtn_nextFrame->setToolTip(QCoreApplication::translate(context, "下一个"));
    pushBtn_stop->setToolTip(QCoreApplication::translate(context, "停止"));
    pushBtn_zoom_in->setToolTip(QCoreApplication::translate(context, "缩小"));
    pushBtn_zoom_out->setToolTip(QCoreApplication::translate(context, "放大"));
    pushBtn_mute->setToolTip(QCoreApplication::translate(context, "静音"));
    pushBtn_speed_slow_2->setToolTip(QCoreApplication::translate(context, "慢放(较慢)"));
    pushBtn_speed_slow_1->setToolTip(QCoreApplication::translate(context, "慢放"));
    pushBtn_speed_normal->setToolTip(QCoreApplication::translate(context, "普通速度"));
    pushBtn_speed_fast_1->setToolTip(QCoreApplication::translate(context, "快放"));
    pushBtn_speed_fast_2->setToolTip(QCoreApplication::translate(context, "快放(较快)"));
    pushBtn_speed_fast_3->setToolTip(QCoreApplication::translate(context, "快放(非常快)"));
}
