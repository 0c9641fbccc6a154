#pragma once

#include "LuBasicDialog.h"

#include <functional>

class LuCustomComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The "System Setting" dialog: language, map, speed unit and snapshot
// folder. Every choice is stored the moment it is made; language and map
// changes (and unit changes) are reported through the callback so that the
// window follows at once.
class LuAppSettingDialog : public LuBasicDialog
{
    Q_OBJECT

public:
    // `settingsChanged(true)`: the map page must be reloaded (language or
    // map); `settingsChanged(false)`: only the unit changed.
    using Callback = std::function<void(bool reloadMap)>;

    explicit LuAppSettingDialog(QWidget *parent = nullptr, Callback settingsChanged = Callback());

    // Opens the folder chooser; a test replaces it to answer without a
    // native dialog.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &title, const QString &start)>;
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    // Whether this build can show a map type; for one it cannot, the dialog
    // says what is shown instead.
    using MapAvailability = std::function<bool(int mapType)>;
    void setMapAvailability(MapAvailability available);

public slots:
    void on_pushBtn_selectSnapDir_clicked();
    void on_pushBtn_ok_clicked();
    void on_comboBox_language_currentIndexChanged(int index);
    void on_comboBox_map_currentIndexChanged(int index);
    void on_comboBox_unit_currentIndexChanged(int index);

protected:
    void changeEvent(QEvent *event) override;

private:
    void setupUi();
    void retranslateUi();
    void fillWidgets();
    void report(bool reloadMap);
    void updateMapNote();

    bool m_loading = false;
    Callback m_settingsChanged;
    FolderChooser m_chooseFolder;
    MapAvailability m_mapAvailable;

    QWidget *widget = nullptr;
    QLabel *label_9 = nullptr;
    LuCustomComboBox *comboBox_language = nullptr;
    QLabel *label_10 = nullptr;
    LuCustomComboBox *comboBox_map = nullptr;
    QLabel *label_mapNote = nullptr;
    QLabel *label_11 = nullptr;
    LuCustomComboBox *comboBox_unit = nullptr;
    QLabel *label_gsensor = nullptr;
    LuCustomComboBox *comboBox_video_solution = nullptr;
    QLabel *label_6 = nullptr;
    QLineEdit *lineEdit_snapDir = nullptr;
    QPushButton *pushBtn_selectSnapDir = nullptr;
    QPushButton *pushBtn_ok = nullptr;
};
