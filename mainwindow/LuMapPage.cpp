/*
 * Picks the map page file and the map type actually used from the stored type, the language and
 * which keys exist. A provider without a key falls back to OpenStreetMap.
 */
#include "LuMapPage.h"

LuMapPage::Choice LuMapPage::choose(int storedMapType, int language, bool hasGoogleKey, bool hasBaiduKey)
{
    Choice choice;
    // Any stored value other than Baidu or OpenStreetMap, such as 7 or −1, counts as Google.
    int type = storedMapType == Baidu || storedMapType == OpenStreetMap ? storedMapType : Google;
    if ((type == Baidu && !hasBaiduKey) || (type == Google && !hasGoogleKey)) {
        choice.fellBack = true;
        type = OpenStreetMap;
    }
    choice.mapType = type;
    switch (type) {
    case Baidu:
        choice.pageName = QStringLiteral("/quilanbd.html");
        break;
    case OpenStreetMap:
        choice.pageName = QStringLiteral("/quilanos.html");
        break;
    default:
        // Language numbers 0, 3 and 4 each have a Google page of their own; every other number
        // gets the default one.
        switch (language) {
        case 0:
            choice.pageName = QStringLiteral("/quilangg_ja.html");
            break;
        case 3:
            choice.pageName = QStringLiteral("/quilangg_ru.html");
            break;
        case 4:
            choice.pageName = QStringLiteral("/quilangg_vi.html");
            break;
        default:
            choice.pageName = QStringLiteral("/quilangg.html");
            break;
        }
        break;
    }
    return choice;
}
