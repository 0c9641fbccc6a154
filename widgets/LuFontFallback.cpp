/*
 * Replaces any earlier substitutions for the two form fonts with Latin and CJK fallbacks, ordered
 * by which script each font mostly serves.
 */
#include "LuFontFallback.h"

#include <QFont>
#include <QStringList>

void LuFontFallback::install(int languageIndex)
{
    const QString latin = QStringLiteral("DejaVu Sans");
    const QString cjk = languageIndex == 0 ? QStringLiteral("Noto Sans CJK JP") : QStringLiteral("Noto Sans CJK SC");
    const QString tahoma = QStringLiteral("Tahoma");
    const QString yahei = QStringLiteral("微软雅黑");

    // Removing first means a second call does not append to the list of the first call.
    QFont::removeSubstitutions(tahoma);
    QFont::insertSubstitutions(tahoma, {latin, cjk});
    QFont::removeSubstitutions(yahei);
    QFont::insertSubstitutions(yahei, {cjk, latin});
}
