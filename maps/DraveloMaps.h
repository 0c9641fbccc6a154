#pragma once

class QString;
class QUrl;

// Registers the map pages embedded under ":/maps/mapinfo/". Resources in a
// static library are not registered on their own: a program that reads them
// calls this once, after the application object exists.
void initDraveloMaps();

// Where the map page `pageName` ("/quilanos.html") is read from: the
// installed data folder (../share/dravelo-player from the program's folder,
// /usr/share/dravelo-player for /usr/bin/dravelo-player), the program's own
// folder (the build tree), or the copy compiled into the program, in that
// order.
QUrl draveloMapPageUrl(const QString &pageName);
// The same with the program's folder given.
QUrl draveloMapPageUrl(const QString &programFolder, const QString &pageName);
