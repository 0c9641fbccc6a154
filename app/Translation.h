#pragma once

#include <QString>
#include <QStringList>

class QLocale;
class QTranslator;

// The program's single translator; installed once at start, reloaded in place.
QTranslator *appTranslator();

// Loads the compiled translation of a language index into the translator.
// An index outside 0..4 loads English and is set to 1. Returns the path tried.
QString loadTranslation(int &index);

// The language list of the settings dialog, by index: each language in its
// own words, whatever language the interface is in, so that a user who lands
// in a language they cannot read still finds their own.
QStringList languageNames();

// The index of the first of the desktop's interface languages (as
// QLocale::uiLanguages() gives them: "ja-JP", "zh-Hans-CN", ...) that is one
// of the five, or -1. Chinese counts only in its simplified script.
int languageForUiLanguages(const QStringList &uiLanguages);
// The same for this desktop.
int desktopLanguage();

// The speed unit a locale's drivers read (0 km/h, 1 mph): miles where the
// locale measures in imperial units.
int speedUnitForLocale(const QLocale &locale);
