#pragma once

#include "LuMapTileServer.h"

#include <QHash>
#include <QPointer>
#include <QThread>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineUrlRequestJob;

// Answers the map scheme: each request is handed to a LuMapTileServer on a
// thread of its own (files read, tiles inflated, online tiles fetched
// there), and its answer given to the page when it comes back, unless the
// page has gone meanwhile.
class LuMapSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    explicit LuMapSchemeHandler(QObject *parent = nullptr);
    ~LuMapSchemeHandler() override;

    // Opens the map files and takes the settings; filesChecked() tells how
    // each file fared. Requests after this call see the new sources.
    void configure(const LuMapSources &sources);
    void requestStarted(QWebEngineUrlRequestJob *job) override;

    // The page files' folders, as the player finds them: the installed data
    // folder or the program's folder, then the copy compiled in.
    static QStringList pageFolders();

signals:
    void filesChecked(const QVector<LuMapFileState> &states);

private:
    void answered(quint64 id, int status, const QByteArray &mimeType, const QByteArray &data);

    QThread m_thread;
    LuMapTileServer *m_server;
    QHash<quint64, QPointer<QWebEngineUrlRequestJob>> m_jobs;
    quint64 m_next = 0;
};
