#include "Translation.h"

#include "LuLog.h"

#include <QTranslator>
#include <QtDebug>

QTranslator *appTranslator()
{
    static QTranslator *const translator = new QTranslator;
    return translator;
}

QString loadTranslation(int &index)
{
    static const char *const baseNames[] = {"tr_ja_JA", "tr_en_US", "tr_zh_CN", "tr_ru_RU", "tr_vi_VN"};
    if (index < 0 || index > 4)
        index = 1;
    const QString path = QStringLiteral(":/translate/") + QLatin1String(baseNames[index]);
    // load() empties the translator first, so a failed load (Simplified
    // Chinese has no file) brings back the source texts.
    const bool loaded = appTranslator()->load(path);
    qCDebug(lcApp) << "load translate" << loaded;
    return path;
}
