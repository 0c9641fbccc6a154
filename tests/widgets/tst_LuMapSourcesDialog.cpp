// The offline map's settings as the user meets them: map files chosen in
// the file chooser, each that cannot serve listed with its reason (in the
// user's language) while the others serve; the network rule and the tile
// cache cap stored and signalled at once; files removed again.
#include "HWDefaultSettings.h"
#include "LuMapFile.h"
#include "LuMapSourcesDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QBuffer>
#include <QListWidget>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A raster MBTiles file of one PNG tile, as tile servers export them.
bool writeRasterMbTiles(const QString &path)
{
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raster"));
        db.setDatabaseName(path);
        QSqlQuery q(db);
        ok = db.open() && q.exec(QStringLiteral("CREATE TABLE metadata (name TEXT, value TEXT)"))
             && q.exec(QStringLiteral("INSERT INTO metadata VALUES ('format', 'png')"))
             && q.exec(QStringLiteral("CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB)"))
             && q.prepare(QStringLiteral("INSERT INTO tiles VALUES (0, 0, 0, ?)"));
        q.addBindValue(png);
        ok = ok && q.exec();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raster"));
    return ok;
}

} // namespace

class tst_LuMapSourcesDialog : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        HWDefaultSettings *s = HWDefaultSettings::instance();
        s->setMapFiles({});
        s->setMapNetworkOff(false);
        s->setMapTileCacheMB(HWDefaultSettings::kDefaultMapTileCacheMB);
    }

    void refusedFilesShowTheirReason()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("city.mbtiles"));
        QVERIFY(writeRasterMbTiles(good));
        const QString empty = dir.filePath(QStringLiteral("empty.pmtiles"));
        QFile(empty).open(QIODevice::WriteOnly);
        const QString notes = dir.filePath(QStringLiteral("notes.mbtiles"));
        {
            QFile f(notes);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("a text file named like a map\n");
        }
        const QString missing = dir.filePath(QStringLiteral("gone.pmtiles"));

        LuMapSourcesDialog dialog;
        dialog.setFileChooser([&](QWidget *, const QString &) { return QStringList{good, empty, notes, missing}; });
        QSignalSpy changed(&dialog, &LuMapSourcesDialog::sourcesChanged);
        dialog.addFiles();
        QCOMPARE(changed.count(), 1);
        // Kept in the order given, refused ones too: the user sees why.
        QCOMPARE(HWDefaultSettings::instance()->mapFiles(), (QStringList{good, empty, notes, missing}));
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("listWidget_mapFiles"));
        QVERIFY(list);
        QCOMPARE(list->count(), 4);
        QTRY_COMPARE(dialog.reasonShown(1), LuMapFile::problemText(LuMapFile::Problem::Empty));
        QTRY_COMPARE(dialog.reasonShown(2), LuMapFile::problemText(LuMapFile::Problem::NotAMap));
        QTRY_COMPARE(dialog.reasonShown(3), LuMapFile::problemText(LuMapFile::Problem::Missing));
        QVERIFY(list->item(2)->text().contains(LuMapFile::problemText(LuMapFile::Problem::NotAMap)));
        QCOMPARE(dialog.reasonShown(0), QString());
        QCOMPARE(list->item(0)->text(), QStringLiteral("city.mbtiles"));

        // The same file again is not listed twice; removing one stores the rest.
        dialog.addFiles();
        QCOMPARE(list->count(), 4);
        list->item(2)->setSelected(true);
        dialog.removeSelected();
        QCOMPARE(HWDefaultSettings::instance()->mapFiles(), (QStringList{good, empty, missing}));
        QCOMPARE(changed.count(), 2);

        // A new dialog shows what is stored, checked again.
        LuMapSourcesDialog again;
        auto *list2 = again.findChild<QListWidget *>(QStringLiteral("listWidget_mapFiles"));
        QCOMPARE(list2->count(), 3);
        QTRY_COMPARE(again.reasonShown(1), LuMapFile::problemText(LuMapFile::Problem::Empty));
    }

    void networkRuleAndCapStored()
    {
        LuMapSourcesDialog dialog;
        QSignalSpy changed(&dialog, &LuMapSourcesDialog::sourcesChanged);
        auto *off = dialog.findChild<QCheckBox *>(QStringLiteral("checkBox_mapNetworkOff"));
        auto *cap = dialog.findChild<QSpinBox *>(QStringLiteral("spinBox_mapTileCache"));
        QVERIFY(off && cap);
        QVERIFY(!off->isChecked());
        QCOMPARE(cap->value(), HWDefaultSettings::kDefaultMapTileCacheMB);
        off->click();
        QVERIFY(HWDefaultSettings::instance()->mapNetworkOff());
        cap->setValue(64);
        QCOMPARE(HWDefaultSettings::instance()->mapTileCacheMB(), 64);
        QCOMPARE(changed.count(), 2);
        LuMapSourcesDialog again;
        QVERIFY(again.findChild<QCheckBox *>(QStringLiteral("checkBox_mapNetworkOff"))->isChecked());
        QCOMPARE(again.findChild<QSpinBox *>(QStringLiteral("spinBox_mapTileCache"))->value(), 64);
    }
};

QTEST_MAIN(tst_LuMapSourcesDialog)
#include "tst_LuMapSourcesDialog.moc"
