/*
 * Requests that stay inside the program pass untouched and uncounted; every other request is
 * counted, even when allowed, and blocked while the network is disallowed.
 */
#include "LuMapRequestInterceptor.h"

#include "LuLog.h"
#include "LuMapScheme.h"

#include <QtDebug>

LuMapRequestInterceptor::LuMapRequestInterceptor(QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
{
}

void LuMapRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (LuMapScheme::staysInside(info.requestUrl()))
        return;
    ++m_leaving;
    if (!m_allowed) {
        qCDebug(lcMap) << "LuMapRequestInterceptor: blocked" << info.requestUrl().toString(QUrl::RemoveQuery);
        info.block(true);
    }
}
