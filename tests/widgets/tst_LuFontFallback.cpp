/*
 * Checks that LuFontFallback::install(language) makes the form fonts that are not installed here
 * resolve, through Qt's substitution table, to installed families picked by the user's language.
 * The first test resolves each family with QFontInfo and checks that the resulting raw font has a
 * glyph for every visible character of a sample in that language. The second test reads the
 * substitute list for Tahoma directly.
 */
#include "LuFontFallback.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QtTest>

class tst_LuFontFallback : public QObject
{
    Q_OBJECT

private slots:
    void formFontsResolveToInstalledFamilies_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("resolved");
        QTest::addColumn<QString>("sample");
        QTest::newRow("Tahoma, Russian") << 3 << "Tahoma" << "DejaVu Sans" << QStringLiteral("Отмена");
        QTest::newRow("Tahoma, Vietnamese") << 4 << "Tahoma" << "DejaVu Sans"
                                            << QStringLiteral("Thư mục lưu ảnh chụp");
        QTest::newRow("YaHei, Chinese") << 2 << QStringLiteral("微软雅黑") << "Noto Sans CJK SC"
                                        << QStringLiteral("确定要清空文件列表？");
        QTest::newRow("YaHei, Japanese") << 0 << QStringLiteral("微软雅黑") << "Noto Sans CJK JP"
                                         << QStringLiteral("ファイルを開く");
    }

    void formFontsResolveToInstalledFamilies()
    {
        QFETCH(int, language);
        QFETCH(QString, family);
        QFETCH(QString, resolved);
        QFETCH(QString, sample);
        // If the named family exists, Qt picks it and never consults a substitute, so the row
        // would prove nothing and is skipped.
        if (QFontDatabase().families().contains(family, Qt::CaseInsensitive))
            QSKIP("the form font itself is installed here");
        LuFontFallback::install(language);
        QFont font(family);
        font.setPixelSize(13);
        QCOMPARE(QFontInfo(font).family(), resolved);
        // QRawFont::fromFont takes the font Qt actually matched, so supportsCharacter checks the
        // glyphs of the resolved family.
        const QRawFont raw = QRawFont::fromFont(font);
        for (const QChar c : sample) {
            // Spaces are passed over; only the visible letters must have glyphs.
            if (!c.isSpace())
                QVERIFY2(raw.supportsCharacter(c), qPrintable(QString(c)));
        }
    }

    void tahomaFallsBackToCjkForJapanese()
    {
        LuFontFallback::install(0);
        // The font database keeps family names in lower case.
        QCOMPARE(QFont::substitutes(QStringLiteral("Tahoma")),
                 (QStringList{QStringLiteral("dejavu sans"), QStringLiteral("noto sans cjk jp")}));
        // Reinstalling replaces, it does not pile up.
        LuFontFallback::install(3);
        // With Russian (3) the list still holds two entries, with DejaVu Sans first, and its CJK
        // family turns from the Japanese one to simplified Chinese.
        QCOMPARE(QFont::substitutes(QStringLiteral("Tahoma")),
                 (QStringList{QStringLiteral("dejavu sans"), QStringLiteral("noto sans cjk sc")}));
    }
};

QTEST_MAIN(tst_LuFontFallback)
#include "tst_LuFontFallback.moc"
