/*
 * Loads the interface translation into one translator that lives for the whole process, and maps
 * desktop locales to language indices. The index order 0..4 (Japanese, English, Simplified
 * Chinese, Russian, Vietnamese) is shared by the file table here, languageNames() and the switch
 * in languageForUiLanguages(), so all three must change together. speedUnitForLocale() picks km/h
 * or mph.
 */
#include "Translation.h"

#include "LuLog.h"

#include <QLocale>
#include <QTranslator>
#include <QtDebug>

QTranslator *appTranslator()
{
    // A function-local static, built on the first call and never deleted, so every reload refills
    // the same object that was installed.
    static QTranslator *const translator = new QTranslator;
    return translator;
}

QString loadTranslation(int &index)
{
    static const char *const baseNames[] = {"tr_ja_JA", "tr_en_US", "tr_zh_CN", "tr_ru_RU", "tr_vi_VN"};
    // Example: a stored index of 7 becomes 1 here, in the caller's variable too, and "tr_en_US" is
    // loaded.
    if (index < 0 || index > 4)
        index = 1;
    const QString path = QStringLiteral(":/translate/") + QLatin1String(baseNames[index]);
    // load() empties the translator first, so a failed load (Simplified
    // Chinese has no file) brings back the source texts.
    const bool loaded = appTranslator()->load(path);
    qCDebug(lcApp) << "load translate" << loaded;
    return path;
}

QStringList languageNames()
{
    return {QStringLiteral("日本語"), QStringLiteral("English"), QStringLiteral("简体中文"), QStringLiteral("Русский"),
            QStringLiteral("Tiếng Việt")};
}

int languageForUiLanguages(const QStringList &uiLanguages)
{
    // The desktop's order decides: the first listed language found wins. Traditional Chinese falls
    // through to the next entry.
    for (const QString &name : uiLanguages) {
        const QLocale locale(name);
        switch (locale.language()) {
        case QLocale::Japanese:
            return 0;
        case QLocale::English:
            return 1;
        case QLocale::Chinese:
            if (locale.script() == QLocale::SimplifiedHanScript)
                return 2;
            break;
        case QLocale::Russian:
            return 3;
        case QLocale::Vietnamese:
            return 4;
        default:
            break;
        }
    }
    return -1;
}

int desktopLanguage()
{
    return languageForUiLanguages(QLocale::system().uiLanguages());
}

int speedUnitForLocale(const QLocale &locale)
{
    // Any non-metric system, US or UK imperial, gives 1.
    return locale.measurementSystem() == QLocale::MetricSystem ? 0 : 1;
}
