#include "LuMapScheme.h"

#include <QCoreApplication>
#include <QWebEngineUrlScheme>

namespace LuMapScheme {

const char kName[] = "dravelo-map";

void registerScheme()
{
    if (QWebEngineUrlScheme::schemeByName(kName).name() == kName)
        return;
    QWebEngineUrlScheme scheme(kName);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // A secure origin of its own: the page may read its tiles back (script
    // requests need CORS), and load the web channel's script from qrc.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed
                    | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl pageUrl(const QString &pageName)
{
    return QUrl(QStringLiteral("%1://app%2").arg(QLatin1String(kName), pageName));
}

bool staysInside(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String(kName) || scheme == QLatin1String("qrc") || scheme == QLatin1String("data")
           || scheme == QLatin1String("blob") || scheme == QLatin1String("about")
           || scheme == QLatin1String("file");
}

} // namespace LuMapScheme

// Any program that links the map (the player, tests of the window) has the
// scheme before its first web page: the web engine reads the schemes when
// its first profile is made, which no program does before its application
// object exists.
static void registerMapSchemeAtStartup()
{
    LuMapScheme::registerScheme();
}
Q_COREAPP_STARTUP_FUNCTION(registerMapSchemeAtStartup)
