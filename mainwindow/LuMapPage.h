#pragma once

#include <QString>

// Which map page the window loads, and which datum its route and marker
// take, from the stored map type and language and from the provider keys
// this build carries. A provider without a key cannot draw anything: its
// choice is then served by the OpenStreetMap page (WGS-84), while the
// stored choice stays as it is.
class LuMapPage
{
public:
    enum MapType { Google = 0, Baidu = 1, OpenStreetMap = 2 };

    struct Choice {
        QString pageName;  // "/quilanos.html", ...
        int mapType = Google; // the type the page really is (0, 1 or 2)
        bool fellBack = false; // the stored provider had no key
    };

    static Choice choose(int storedMapType, int language, bool hasGoogleKey, bool hasBaiduKey);

    // Whether positions for this map type are the map-datum ones (BD-09 in
    // China) rather than WGS-84.
    static bool usesMapDatum(int mapType) { return mapType == Baidu; }
};
