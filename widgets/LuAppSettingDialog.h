#pragma once

#include "LuBasicDialog.h"

#include <functional>

class LuArchiveRules;
class LuCustomComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The "System Setting" dialog: language, map, speed unit, snapshot folder,
// the archive folder cards are imported into (where this computer finds
// the archive), and where the library is: this computer, or an office's
// server by its name. Every choice is stored and signalled the moment it
// is made, so that the window and its parts follow at once; there is
// nothing to save, and closing the dialog only closes it; only a rule that
// lets old drives go waits for the user to confirm it (LuArchiveRules). A server's name
// that holds a password is refused at once and never stored.
class LuAppSettingDialog : public LuBasicDialog
{
    Q_OBJECT

public:
    explicit LuAppSettingDialog(QWidget *parent = nullptr);

    // Opens the folder chooser; a test replaces it to answer without a
    // native dialog.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &title, const QString &start)>;
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    // Whether this build can show a map type; for one it cannot, the dialog
    // says what is shown instead.
    using MapAvailability = std::function<bool(int mapType)>;
    void setMapAvailability(MapAvailability available);
    // Cards coming in and old drives let go by a rule: the window answers
    // its trials and applies the rule.
    LuArchiveRules *archiveRules() const { return m_archiveRules; }

signals:
    // The settings' numbering: languages as languageNames(), maps 0 Google,
    // 1 Baidu, 2 OpenStreetMap, units 0 km/h, 1 mph.
    void languageChanged(int language);
    void mapTypeChanged(int mapType);
    void speedUnitChanged(int unit);
    void snapshotFolderChanged(const QString &folder);
    void archiveFolderChanged(const QString &folder);
    // Empty: the library file on this computer.
    void libraryLocationChanged(const QString &location);
    // The offline map's files, network rule or tile cache cap changed.
    void mapSourcesChanged();

public slots:
    void on_pushBtn_selectSnapDir_clicked();
    void on_pushBtn_selectArchiveDir_clicked();
    void on_pushBtn_mapSources_clicked();
    void on_comboBox_language_currentIndexChanged(int index);
    void on_comboBox_map_currentIndexChanged(int index);
    void on_comboBox_unit_currentIndexChanged(int index);
    void on_comboBox_library_currentIndexChanged(int index);
    // The server's name as typed, once the line is left or Enter pressed.
    void takeServerName();

protected:
    void changeEvent(QEvent *event) override;

private:
    void setupUi();
    void retranslateUi();
    void fillWidgets();
    void updateMapNote();
    void storeLibrary(const QString &location);

    bool m_loading = false;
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
    QLabel *label_archive = nullptr;
    QLineEdit *lineEdit_archiveDir = nullptr;
    QPushButton *pushBtn_selectArchiveDir = nullptr;
    QLabel *label_library = nullptr;
    LuCustomComboBox *comboBox_library = nullptr;
    QLineEdit *lineEdit_libraryServer = nullptr;
    QLabel *label_libraryNote = nullptr;
    LuArchiveRules *m_archiveRules = nullptr;
    QLabel *label_mapSources = nullptr;
    QPushButton *pushBtn_mapSources = nullptr;
};
