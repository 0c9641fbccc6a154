#pragma once

#include "LuBasicDialog.h"

#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

// The offline map's settings: the map files (PMTiles, MBTiles; each shown
// with why it is refused when it cannot serve), "never use the network for
// maps", and the cap of the online tiles kept once seen. Like the settings
// dialog, every change is stored and signalled at once. The files are
// checked away from the window's thread.
class LuMapSourcesDialog : public LuBasicDialog
{
    Q_OBJECT

public:
    explicit LuMapSourcesDialog(QWidget *parent = nullptr);

    // Opens the file chooser; a test replaces it.
    using FileChooser = std::function<QStringList(QWidget *parent, const QString &title)>;
    void setFileChooser(FileChooser chooser) { m_chooseFiles = std::move(chooser); }

    // The reason shown for the file in row `row`, empty while it is checked
    // or when it serves (for the tests and the tool tip).
    QString reasonShown(int row) const;

signals:
    void sourcesChanged();

public slots:
    void addFiles();
    void removeSelected();

private:
    void fill();
    void check(const QString &path);
    void storeFiles();

    FileChooser m_chooseFiles;
    QListWidget *m_files = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QCheckBox *m_networkOff = nullptr;
    QSpinBox *m_cacheCap = nullptr;
    QLabel *m_note = nullptr;
};
