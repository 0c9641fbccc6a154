#pragma once

// The forms name the fonts of the desktop they were drawn on ("Tahoma" and
// "微软雅黑"); on Linux they are rarely installed. This maps them to families
// a Debian desktop has, covering Latin with Vietnamese marks, Cyrillic and
// CJK. A font that is installed under the requested name still wins.
class LuFontFallback
{
public:
    // The language index (0 = Japanese) picks the regional glyph forms of the
    // CJK fallback, so Japanese text does not show Chinese character shapes.
    static void install(int languageIndex);
};
