// The settings dialog against the real settings store and translations:
// what opening, each choice and the folder chooser store and signal; every
// choice applies at once, so there is nothing to save.
#include "LuAppSettingDialog.h"

#include "DraveloResources.h"
#include "HWDefaultSettings.h"
#include "LuCatalogServer.h"
#include "LuCustomComboBox.h"
#include "LuTitleBar.h"
#include "QuietLog.h"
#include "Translation.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QWheelEvent>
#include <QtTest>

namespace {
const QStringList kOwnNames = {QStringLiteral("日本語"), QStringLiteral("English"), QStringLiteral("简体中文"),
                               QStringLiteral("Русский"), QStringLiteral("Tiếng Việt")};

QStringList items(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}
}

class tst_LuAppSettingDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuietLog::install();
        initDraveloResources();
        QApplication::installTranslator(appTranslator());
    }

    void init()
    {
        HWDefaultSettings *s = HWDefaultSettings::instance();
        s->resetPreferences();
        // The library is no preference the reset takes: each test starts
        // from this computer's own.
        s->setLibraryLocation(QString());
        s->setLanguage(3);
        s->setMapType(0);
        s->setSpeedUnit(0);
        s->setSnapDir(QStringLiteral("/tmp/shots"));
        s->setArchiveDir(QStringLiteral("/tmp/archive"));
        int language = 3;
        loadTranslation(language);
        QCoreApplication::processEvents();
        reports.clear();
        dialog = new LuAppSettingDialog(nullptr);
        // Each signal as "name value", in the order sent.
        connect(dialog, &LuAppSettingDialog::languageChanged, this,
                [this](int v) { reports << QStringLiteral("language %1").arg(v); });
        connect(dialog, &LuAppSettingDialog::mapTypeChanged, this,
                [this](int v) { reports << QStringLiteral("map %1").arg(v); });
        connect(dialog, &LuAppSettingDialog::speedUnitChanged, this,
                [this](int v) { reports << QStringLiteral("unit %1").arg(v); });
        connect(dialog, &LuAppSettingDialog::snapshotFolderChanged, this,
                [this](const QString &v) { reports << QStringLiteral("folder ") + v; });
        connect(dialog, &LuAppSettingDialog::archiveFolderChanged, this,
                [this](const QString &v) { reports << QStringLiteral("archive ") + v; });
        connect(dialog, &LuAppSettingDialog::libraryLocationChanged, this,
                [this](const QString &v) { reports << QStringLiteral("library ") + v; });
        dialog->show();
    }

    void cleanup()
    {
        delete dialog;
        int language = 1;
        loadTranslation(language);
    }

    void openingChangesNothing()
    {
        QCOMPARE(reports, QStringList());
        // Nothing to save: no button for it.
        QVERIFY(!dialog->findChild<QPushButton *>("pushBtn_ok"));
        QCOMPARE(combo("comboBox_language")->currentIndex(), 3);
        QCOMPARE(combo("comboBox_map")->currentIndex(), 0);
        QCOMPARE(combo("comboBox_unit")->currentIndex(), 0);
        QCOMPARE(items(combo("comboBox_unit")), (QStringList{"км/ч", "миль/ч"}));
        QCOMPARE(dialog->findChild<QLineEdit *>("lineEdit_snapDir")->text(), QStringLiteral("/tmp/shots"));
        QCOMPARE(dialog->findChild<QLineEdit *>("lineEdit_snapDir")->toolTip(), QStringLiteral("/tmp/shots"));
        QCOMPARE(dialog->findChild<QLineEdit *>("lineEdit_archiveDir")->text(), QStringLiteral("/tmp/archive"));
        QCOMPARE(dialog->findChild<QPushButton *>("pushBtn_selectArchiveDir")->text(), QStringLiteral("Сменить…"));
        QVERIFY(!combo("comboBox_video_solution")->isVisible());
        QCOMPARE(combo("comboBox_video_solution")->currentIndex(), 1);
        QCOMPARE(HWDefaultSettings::instance()->language(), 3);
        QCOMPARE(dialog->titleBar()->titleContent(), QStringLiteral("Настройки"));
        QCOMPARE(items(combo("comboBox_language")), kOwnNames);
    }

    void storedLanguageAgainDoesNothing()
    {
        dialog->on_comboBox_language_currentIndexChanged(3);
        QCOMPARE(reports, QStringList());
    }

    void mapAndUnitAreStoredAndReported()
    {
        combo("comboBox_map")->setCurrentIndex(1);
        QCOMPARE(HWDefaultSettings::instance()->mapType(), 1);
        QCOMPARE(reports, QStringList{"map 1"});
        combo("comboBox_unit")->setCurrentIndex(1);
        QCOMPARE(HWDefaultSettings::instance()->speedUnit(), 1);
        QCOMPARE(reports, (QStringList{"map 1", "unit 1"}));
    }

    void languageChangeRetranslatesAndKeepsSelections()
    {
        combo("comboBox_map")->setCurrentIndex(2);
        combo("comboBox_unit")->setCurrentIndex(1);
        reports.clear();
        combo("comboBox_language")->setCurrentIndex(1);
        QCOMPARE(HWDefaultSettings::instance()->language(), 1);
        QCOMPARE(reports, QStringList{"language 1"});
        QTRY_COMPARE(dialog->findChild<QLabel *>("label_9")->text(), QStringLiteral("Language:"));
        QCOMPARE(dialog->findChild<QLabel *>("label_10")->text(), QStringLiteral("Map:"));
        QCOMPARE(items(combo("comboBox_unit")), (QStringList{"KM/H", "MPH"}));
        QCOMPARE(items(combo("comboBox_map")), (QStringList{"Google Map", "Baidu Map", "OpenStreetMap"}));
        // Each language in its own words, in any interface language.
        QCOMPARE(items(combo("comboBox_language")), kOwnNames);
        QCOMPARE(combo("comboBox_language")->currentIndex(), 1);
        QCOMPARE(combo("comboBox_map")->currentIndex(), 2);
        QCOMPARE(combo("comboBox_unit")->currentIndex(), 1);
        QCOMPARE(dialog->titleBar()->titleContent(), QStringLiteral("System Setting"));
        // Filling the lists again reported nothing more.
        QCOMPARE(reports, QStringList{"language 1"});
    }

    void wheelChangesNothing()
    {
        LuCustomComboBox *box = combo("comboBox_map");
        for (int delta : {120, -120}) {
            QWheelEvent wheel(QPointF(10, 10), box->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &wheel);
        }
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(reports, QStringList());
    }

    void snapshotFolderChooser()
    {
        auto *edit = dialog->findChild<QLineEdit *>("lineEdit_snapDir");
        QString asked;
        dialog->setFolderChooser([&](QWidget *, const QString &title, const QString &start) {
            asked = title + QLatin1Char('|') + start;
            return QString();
        });
        dialog->on_pushBtn_selectSnapDir_clicked();
        QCOMPARE(asked, QStringLiteral("Папка для снимков|/tmp/shots"));
        QCOMPARE(edit->text(), QStringLiteral("/tmp/shots"));
        QCOMPARE(HWDefaultSettings::instance()->snapDir(), QStringLiteral("/tmp/shots"));
        QCOMPARE(reports, QStringList());

        dialog->setFolderChooser([](QWidget *, const QString &, const QString &) { return QStringLiteral("/tmp/new"); });
        dialog->on_pushBtn_selectSnapDir_clicked();
        QCOMPARE(edit->text(), QStringLiteral("/tmp/new"));
        QCOMPARE(edit->toolTip(), QStringLiteral("/tmp/new"));
        QCOMPARE(HWDefaultSettings::instance()->snapDir(), QStringLiteral("/tmp/new"));
        QCOMPARE(reports, QStringList{"folder /tmp/new"});
    }

    // The archive folder: asked from the one stored, stored and told only
    // when another is chosen, as the library reindexes on the signal.
    void archiveFolderChooser()
    {
        auto *edit = dialog->findChild<QLineEdit *>("lineEdit_archiveDir");
        QString asked;
        dialog->setFolderChooser([&](QWidget *, const QString &title, const QString &start) {
            asked = title + QLatin1Char('|') + start;
            return QString();
        });
        QTest::mouseClick(dialog->findChild<QPushButton *>("pushBtn_selectArchiveDir"), Qt::LeftButton);
        QCOMPARE(asked, QStringLiteral("Папка архива|/tmp/archive"));
        QCOMPARE(edit->text(), QStringLiteral("/tmp/archive"));
        QCOMPARE(reports, QStringList());

        dialog->setFolderChooser([](QWidget *, const QString &, const QString &) { return QStringLiteral("/tmp/archive/"); });
        dialog->on_pushBtn_selectArchiveDir_clicked();
        QCOMPARE(reports, QStringList());

        dialog->setFolderChooser([](QWidget *, const QString &, const QString &) { return QStringLiteral("/mnt/disk/cars/"); });
        QTest::mouseClick(dialog->findChild<QPushButton *>("pushBtn_selectArchiveDir"), Qt::LeftButton);
        QCOMPARE(edit->text(), QStringLiteral("/mnt/disk/cars"));
        QCOMPARE(edit->toolTip(), QStringLiteral("/mnt/disk/cars"));
        QCOMPARE(HWDefaultSettings::instance()->archiveDir(), QStringLiteral("/mnt/disk/cars"));
        QCOMPARE(HWDefaultSettings::instance()->snapDir(), QStringLiteral("/tmp/shots"));
        QCOMPARE(reports, QStringList{"archive /mnt/disk/cars"});
    }

    // Closing keeps what was chosen and stores nothing more.
    void closingKeepsTheChoices()
    {
        QPointer<LuAppSettingDialog> watched(dialog);
        combo("comboBox_unit")->setCurrentIndex(1);
        dialog->titleBar()->onButtonCloseClicked();
        QCOMPARE(HWDefaultSettings::instance()->speedUnit(), 1);
        QCOMPARE(HWDefaultSettings::instance()->language(), 3);
        QCOMPARE(HWDefaultSettings::instance()->snapDir(), QStringLiteral("/tmp/shots"));
        QCOMPARE(reports, QStringList{"unit 1"});
        // Closed dialogs delete themselves.
        QTRY_VERIFY(watched.isNull());
        dialog = nullptr;
    }

    // A build without keys for some providers: the dialog shows the map the
    // window shows (OpenStreetMap in their place), greys them and says why;
    // what is stored stays for a build that has the keys.
    void whereTheMapHasNoKeyTheShownMapIsChosen()
    {
        auto *note = dialog->findChild<QLabel *>("label_mapNote");
        QVERIFY(note);
        LuCustomComboBox *map = combo("comboBox_map");
        QCOMPARE(map->currentIndex(), 0);
        QVERIFY(!note->isVisible());
        dialog->setMapAvailability([](int mapType) { return mapType == 2; });
        QCOMPARE(map->currentText(), QStringLiteral("OpenStreetMap"));
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QCoreApplication::translate("LuAppSettingDialog", "灰色的地图需要地图密钥，此版本没有"));
        auto *model = qobject_cast<QStandardItemModel *>(map->model());
        QVERIFY(model);
        QVERIFY(!model->item(0)->isEnabled());
        QVERIFY(!model->item(1)->isEnabled());
        QVERIFY(model->item(2)->isEnabled());
        // Showing what is shown stores nothing and reloads nothing.
        QCOMPARE(HWDefaultSettings::instance()->mapType(), 0);
        QVERIFY(reports.isEmpty());
        // After a change of language too.
        dialog->findChild<LuCustomComboBox *>("comboBox_language")->setCurrentIndex(1);
        QCOMPARE(map->currentText(), QStringLiteral("OpenStreetMap"));
        QVERIFY(note->isVisible());
        QCOMPARE(HWDefaultSettings::instance()->mapType(), 0);
        // Every provider has its key: nothing greyed, nothing said.
        dialog->setMapAvailability([](int) { return true; });
        QVERIFY(!note->isVisible());
        QVERIFY(model->item(0)->isEnabled());
    }

    // Every caption ends where the others do, beside its field and at its
    // height, in each language, and shows its whole text, as does the note
    // under the map.
    void captionsLineUpWithTheirFields_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("Japanese") << 0;
        QTest::newRow("English") << 1;
        QTest::newRow("Chinese") << 2;
        QTest::newRow("Russian") << 3;
        QTest::newRow("Vietnamese") << 4;
    }
    void captionsLineUpWithTheirFields()
    {
        QFETCH(int, language);
        dialog->findChild<LuCustomComboBox *>("comboBox_language")->setCurrentIndex(language);
        QCoreApplication::processEvents();
        const struct {
            const char *caption;
            const char *field;
        } rows[] = {{"label_9", "comboBox_language"}, {"label_10", "comboBox_map"},      {"label_11", "comboBox_unit"},
                    {"label_6", "lineEdit_snapDir"},  {"label_archive", "lineEdit_archiveDir"}, {"label_library", "comboBox_library"},
                    {"label_cardInserted", "comboBox_cardInserted"}, {"label_prune", "comboBox_prune"}};
        int right = -1;
        for (const auto &row : rows) {
            auto *caption = dialog->findChild<QLabel *>(QLatin1String(row.caption));
            auto *field = dialog->findChild<QWidget *>(QLatin1String(row.field));
            QVERIFY2(caption && field && caption->isVisible(), row.caption);
            QVERIFY2(caption->alignment() & Qt::AlignRight, row.caption);
            if (right < 0)
                right = caption->geometry().right();
            QCOMPARE(caption->geometry().right(), right);
            QVERIFY2(right < field->x(), row.caption);
            QCOMPARE(caption->geometry().center().y(), field->geometry().center().y());
            QVERIFY2(caption->fontMetrics().horizontalAdvance(caption->text()) <= caption->width(),
                     qPrintable(caption->text()));
        }
        // The note on maps without a key fits on its line too.
        dialog->setMapAvailability([](int mapType) { return mapType == 2; });
        auto *note = dialog->findChild<QLabel *>("label_mapNote");
        note->ensurePolished();
        QVERIFY2(note->isVisible() && note->fontMetrics().horizontalAdvance(note->text()) <= note->width(),
                 qPrintable(note->text()));
    }

    // An office's server by its name: stored and signalled once named; a
    // name with a password refused on the spot with the reason, neither
    // stored nor left on the screen; a path is no server's name.
    void libraryOnAServer_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("secret");
        QTest::newRow("URI") << "postgresql://office.example/cars" << true << QString();
        QTest::newRow("service") << "service=office" << true << QString();
        QTest::newRow("connection string") << "host=office.example dbname=cars user=bob" << true << QString();
        QTest::newRow("password in the string") << "host=office.example dbname=cars password=Hunter2-secret" << false
                                                << "Hunter2-secret";
        QTest::newRow("password in the URI") << "postgresql://bob:Hunter2-secret@office.example/cars" << false
                                             << "Hunter2-secret";
        QTest::newRow("a file's path") << "/home/bob/library.sqlite" << false << QString();
    }

    void libraryOnAServer()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        QFETCH(QString, secret);
        auto *edit = dialog->findChild<QLineEdit *>("lineEdit_libraryServer");
        auto *note = dialog->findChild<QLabel *>("label_libraryNote");
        QCOMPARE(combo("comboBox_library")->currentIndex(), 0);
        QVERIFY(!edit->isEnabled());
        combo("comboBox_library")->setCurrentIndex(1);
        // Nothing named yet: the library stays where it was.
        QVERIFY(edit->isEnabled());
        QCOMPARE(reports, QStringList());
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        if (taken) {
            QCOMPARE(HWDefaultSettings::instance()->libraryLocation(), typed);
            QCOMPARE(reports, QStringList{"library " + typed});
            QCOMPARE(note->text(), QString());
            // Enter again changes nothing.
            QTest::keyClick(edit, Qt::Key_Return);
            QCOMPARE(reports.size(), 1);
            return;
        }
        QCOMPARE(HWDefaultSettings::instance()->libraryLocation(), QString());
        QCOMPARE(reports, QStringList());
        QVERIFY(!note->text().isEmpty());
        if (!secret.isEmpty()) {
            QCOMPARE(note->text(), LuCatalogServer::parse(typed).error);
            QVERIFY(!note->text().contains(secret));
            QCOMPARE(edit->text(), QString());
        } else {
            QCOMPARE(edit->text(), typed);
        }
    }

    // A server named before shows as such; "this computer" takes the
    // library back to the file in the data folder.
    void libraryBackToThisComputer()
    {
        delete dialog;
        HWDefaultSettings::instance()->setLibraryLocation(QStringLiteral("service=office"));
        dialog = new LuAppSettingDialog(nullptr);
        connect(dialog, &LuAppSettingDialog::libraryLocationChanged, this,
                [this](const QString &v) { reports << QStringLiteral("library ") + v; });
        dialog->show();
        auto *edit = dialog->findChild<QLineEdit *>("lineEdit_libraryServer");
        QCOMPARE(combo("comboBox_library")->currentIndex(), 1);
        QCOMPARE(edit->text(), QStringLiteral("service=office"));
        QVERIFY(edit->isEnabled());
        QCOMPARE(items(combo("comboBox_library")),
                 (QStringList{QCoreApplication::translate("LuAppSettingDialog", "本机"),
                              QCoreApplication::translate("LuAppSettingDialog", "办公室服务器")}));
        combo("comboBox_library")->setCurrentIndex(0);
        QVERIFY(!edit->isEnabled());
        QCOMPARE(HWDefaultSettings::instance()->libraryLocation(), QString());
        QCOMPARE(reports, QStringList{"library "});
    }

private:
    LuCustomComboBox *combo(const char *name) const { return dialog->findChild<LuCustomComboBox *>(name); }

    LuAppSettingDialog *dialog = nullptr;
    QStringList reports;
};

QTEST_MAIN(tst_LuAppSettingDialog)
#include "tst_LuAppSettingDialog.moc"
