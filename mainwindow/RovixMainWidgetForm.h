/*
 * Plain holder of pointers to the main window's widgets. setupUi is declared to build them on a
 * form widget and retranslateUi to set their texts. Nothing here initialises the pointers, so
 * every field, and panes(), is only meaningful after they are assigned. The layout code positions
 * widget_navigate, widget_left, widget_right and the split label by hand, and places the panes and
 * the cover over the area that widget_dispMan occupies.
 */
#pragma once

#include <array>

// Only named here: the class holds pointers to these types, so their headers are needed only where
// the members are used.
class HWDeviceTreeView;
class LuLibraryView;
class QTabWidget;
class LuTripPanel;
class HWPlayWidget;
class LuCampassLabel;
class LuCoverWidget;
class LuGPSSpeedLabel;
class LuGsensorWidget;
class LuProgressSlider;
class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;
class QWebEngineView;
class QWidget;

// The main window's widget tree with its object names, styles and texts.
class RovixMainWidgetForm
{
public:
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
    // The three video panes, the lead one first.
    std::array<HWPlayWidget *, 3> panes() const { return {{widget_display_1, widget_display_2, widget_display_3}}; }

    // Top strip: layoutWindow keeps its height, stretches it to the window width and starts the
    // side panels two pixels below it.
    QWidget *widget_navigate;
    HWPlayWidget *widget_display_1;
    HWPlayWidget *widget_display_2;
    HWPlayWidget *widget_display_3;
    // Spans the same area as the panes and is raised above them whenever it is visible.
    LuCoverWidget *widget_display_cover;
    // Two-pixel divider placed just left of widget_right, as tall as it.
    QLabel *label_main_split;

    QWidget *widget_left;
    // This layout and gridLayout_19 are activated before widget_dispMan's geometry is read, so the
    // panes get the current place.
    QGridLayout *gridLayout_12;
    QWidget *widget_disMan_bg;
    QGridLayout *gridLayout_19;
    // Its geometry, moved down by the top offset, is the area the panes and the cover are laid out
    // in.
    QWidget *widget_dispMan;
    QWidget *widget_tool;
    QGridLayout *gridLayout_21;
    QLabel *label_gsensor_split;
    QLabel *label_18;

    QWidget *widget_file_control;
    QGridLayout *gridLayout_22;
    QLabel *label_line_v;
    QWidget *widget_tool_operation;
    QGridLayout *gridLayout_23;
    QWidget *widget_14;
    // Its range is reset to 0..length in seconds each time the session reports a length.
    LuProgressSlider *horizontalSlider_progress;
    QLabel *label_play_time;
    QWidget *widget_15;
    QGridLayout *gridLayout_25;
    QPushButton *pushBtn_capture;
    QPushButton *pushBtn_open_dir;
    QPushButton *pushBtn_stop;
    QPushButton *pushBtn_fullscreen;
    QPushButton *pushBtn_play;
    QSlider *horizontalSlider_volume;
    QPushButton *pushBtn_mute;
    QWidget *widget_tool_quality;
    QWidget *widget_10;
    QGridLayout *gridLayout_27;
    QPushButton *pushBtn_speed_normal;
    QPushButton *pushBtn_speed_slow_2;
    QPushButton *pushBtn_speed_fast_2;
    QPushButton *pushBtn_speed_slow_1;
    QPushButton *pushBtn_speed_fast_3;
    QPushButton *pushBtn_speed_fast_1;
    QWidget *widget_11;
    QGridLayout *gridLayout_28;
    QPushButton *pushBtn_lastFrame;
    QPushButton *pushBtn_zoom_in;
    QPushButton *pushBtn_nextFrame;
    QPushButton *pushBtn_zoom_out;
    QPushButton *pushBtn_setting;

    QWidget *widget_speed_control;
    QGridLayout *gridLayout_29;
    QWidget *widget_2;
    QGridLayout *gridLayout_30;
    QLabel *label_8;
    QLabel *label_6;
    QLabel *label_7;
    QLabel *label_lat;
    QLabel *label_max_speed;
    QLabel *label_lng;
    QWidget *widget_speed_info;
    QLabel *label_speed_bg;
    LuGPSSpeedLabel *label_draw_speed;
    QLabel *label_speed_value;
    QLabel *label_speed_unit;
    QWidget *widget_campass;
    LuCampassLabel *label_campass;
    QWidget *widget_16;
    QGridLayout *gridLayout_31;
    QLabel *label_file_size;
    QLabel *label_duration;
    QLabel *label_resolution;
    QLabel *label_14;
    QLabel *label_13;
    QLabel *label_9;

    QWidget *widget_gsensor;
    QGridLayout *gridLayout_32;
    QWidget *widget_xyz;
    QGridLayout *gridLayout_33;
    QPushButton *pushBtn_gsensor_z;
    QPushButton *pushBtn_gsensor_x;
    QPushButton *pushBtn_gsensor_y;
    QWidget *widget_9;
    QWidget *widget_17;
    QLabel *label_10;
    QLabel *label_11;
    QLabel *label_12;
    LuGsensorWidget *widget_draw_gsensor;

    // Keeps its own width and is pinned to the window's right edge; widget_left takes the rest.
    QWidget *widget_right;
    QGridLayout *gridLayout_36;
    QWidget *widget_mapinfo;
    QGridLayout *gridLayout;
    QWebEngineView *webview;
    QWidget *widget_18;
    QGridLayout *gridLayout_37;
    HWDeviceTreeView *treeView_filelist;
    // The list and, beside it, the library of the archive.
    QTabWidget *tabs_list;
    QWidget *libraryPage;
    LuLibraryView *libraryView;
    LuTripPanel *widget_trip;
    QLabel *label_20;
};
