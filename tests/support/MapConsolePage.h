#pragma once

// A web page that passes its script console to the test log and keeps the
// errors, so that a test can require a page free of script errors.
#include <QStringList>
#include <QWebEnginePage>
#include <QtDebug>

class MapConsolePage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

    QStringList errors;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override
    {
        qInfo().noquote() << "page console" << level << source << line << message;
        if (level == ErrorMessageLevel)
            errors.append(QStringLiteral("%1:%2: %3").arg(source).arg(line).arg(message));
    }
};
