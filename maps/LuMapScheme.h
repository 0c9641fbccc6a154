#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The program's own URL scheme for its map pages: the page, its scripts and
// every tile come from "dravelo-map://app/...", answered inside the program
// (LuMapSchemeHandler), never by a server or through file:// access.
namespace LuMapScheme {

extern const char kName[]; // "dravelo-map"

// Registers the scheme with the web engine. Must run before the first web
// engine profile or page is made (the web engine reads the list once); a
// second call does nothing. Done by itself when the application object is
// made, in any program that links this file.
void registerScheme();
// The page `pageName` ("/quilanos.html") through the scheme.
QUrl pageUrl(const QString &pageName);
// Whether a URL is answered inside the program (the scheme, the page's
// embedded resources, inline data), i.e. does not leave it.
bool staysInside(const QUrl &url);

} // namespace LuMapScheme
