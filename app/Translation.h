#pragma once

#include <QString>

class QTranslator;

// The program's single translator; installed once at start, reloaded in place.
QTranslator *appTranslator();

// Loads the compiled translation of a language index into the translator.
// An index outside 0..4 loads English and is set to 1. Returns the path tried.
QString loadTranslation(int &index);
