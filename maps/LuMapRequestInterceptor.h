#pragma once

#include <QWebEngineUrlRequestInterceptor>

#include <atomic>

// Counts every request of the map page that would leave the program, and
// blocks them all while the network is not to be used for maps.
class LuMapRequestInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    explicit LuMapRequestInterceptor(QObject *parent = nullptr);

    void setNetworkAllowed(bool allowed) { m_allowed = allowed; }
    int leavingRequests() const { return m_leaving; }
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    std::atomic<bool> m_allowed{true};
    std::atomic<int> m_leaving{0};
};
