#pragma once

#include <QWebEnginePage>

class QWebEngineProfile;

// The map page: its console messages go to the log, where a page that
// failed to load its provider or threw in a call can be seen.
class LuMapWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    LuMapWebPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    // A profile that keeps its HTTP cache (the map tiles) under `cacheFolder`
    // from one run to the next, so that a route seen before draws offline.
    static QWebEngineProfile *persistentProfile(const QString &cacheFolder, QObject *parent);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;
};
