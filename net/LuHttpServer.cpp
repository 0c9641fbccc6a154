#include "LuHttpServer.h"

#include "AppConstants.h"
#include "DraveloUsageRecord.h"
#include "HWDefaultSettings.h"
#include "LuLog.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSysInfo>
#include <QtDebug>

namespace {
// Marks a reply cut off for its size: its status line may still say 200.
constexpr const char kTooLargeProperty[] = "luAnswerTooLarge";
}

// With an empty build address, recordUrl() gives an invalid URL, so every upload from this object
// sends nothing.
LuHttpServer::LuHttpServer(QObject *parent)
    : LuHttpServer(buildServiceAddress(), parent)
{
}

LuHttpServer::LuHttpServer(const QString &serviceAddress, QObject *parent)
    : QObject(parent)
    , m_request(QUrl())
    , m_serviceAddress(serviceAddress)
{
    // One request object is reused for every post; only its URL, length and timeout change per
    // upload, so this content type applies to all of them.
    m_request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // Connected once to the manager rather than per reply, so every reply it produces, aborted
    // ones included, ends in serviceRequestFinished().
    connect(&m_manager, &QNetworkAccessManager::finished, this, &LuHttpServer::serviceRequestFinished);
}

QString LuHttpServer::buildServiceAddress()
{
    return QString::fromUtf8(DraveloUsageRecord::kServiceUrl);
}

QUrl LuHttpServer::recordUrl(const QString &serviceAddress)
{
    const QString trimmed = serviceAddress.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        return QUrl();
    const QString recordPath = QLatin1String(kRecordPath);
    QString path = url.path();
    if (!path.endsWith(recordPath)) {
        while (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        url.setPath(path + recordPath);
    }
    return url;
}

QMap<QString, QString> LuHttpServer::buildRecord()
{
    QMap<QString, QString> record;
    record.insert(QStringLiteral("appName"), QCoreApplication::applicationName());
    record.insert(QStringLiteral("version"), QLatin1String(AppConstants::kVersion));
    record.insert(QStringLiteral("pkgName"), QLatin1String(AppConstants::kPackageName));
    record.insert(QStringLiteral("sysType"), QStringLiteral("1"));
    record.insert(QStringLiteral("userdata1"), QStringLiteral("cpu:%1 system:%2")
                                                   .arg(QSysInfo::currentCpuArchitecture(), QSysInfo::prettyProductName()));

    HWDefaultSettings *settings = HWDefaultSettings::instance();
    const int rand = settings->createRandIndex();
    // The first arg() fills %1 and %2 with sysType and the package name, and the next two fill %3
    // and %4 with the time index and the random index, all joined by underscores.
    const QByteArray token = QStringLiteral("%1_%2_%3_%4")
                                 .arg(record.value(QStringLiteral("sysType")), record.value(QStringLiteral("pkgName")))
                                 .arg(settings->createTimeIndex())
                                 .arg(rand)
                                 .toUtf8();
    qCDebug(lcNet) << "token before: " << token;
    qCDebug(lcNet) << "rand" << rand;
    const QByteArray authToken = token.toBase64();
    qCDebug(lcNet) << "token after: " << authToken;
    record.insert(QStringLiteral("authToken"), QString::fromLatin1(authToken));

    // The hex MD5 of the base64 token followed by the salt is stored in m_remark, so the callback
    // receives it and remark() returns it.
    const QByteArray digest = QCryptographicHash::hash(authToken + kSalt, QCryptographicHash::Md5).toHex();
    m_remark = QString::fromLatin1(digest);
    record.insert(QStringLiteral("remark"), m_remark);
    return record;
}

QByteArray LuHttpServer::encodeBody(const QMap<QString, QString> &record)
{
    QByteArray body;
    // QMap iterates in ascending key order, so fields {"b":"x y","a":"1"} always encode as
    // "a=1&b=x%20y".
    for (auto it = record.constBegin(); it != record.constEnd(); ++it) {
        if (!body.isEmpty())
            body += '&';
        // QUrl leaves exactly the unreserved characters as they are and
        // writes upper-case hexadecimal digits.
        body += it.key().toUtf8() + '=' + QUrl::toPercentEncoding(it.value());
    }
    return body;
}

void LuHttpServer::uploadUseRecord(Callback callback)
{
    const QUrl url = recordUrl(m_serviceAddress);
    // It returns before the callback is stored, so the new callback never runs and any earlier one
    // stays.
    if (!url.isValid()) {
        qCInfo(lcNet) << "LuHttpServer::uploadUseRecord" << "no usage-record service in this build: nothing sent"
                   << m_serviceAddress;
        return;
    }
    // A second upload before the first is answered replaces this callback, and both replies then
    // call the newer one.
    m_callback = std::move(callback);

    qCDebug(lcNet) << "version: " << QSysInfo::productVersion();
    qCDebug(lcNet) << "buildCpuArchitecture" << QSysInfo::buildCpuArchitecture();
    qCDebug(lcNet) << "currentCpuArchitecture" << QSysInfo::currentCpuArchitecture();
    qCDebug(lcNet) << "buildAbi" << QSysInfo::buildAbi();
    qCDebug(lcNet) << "kernelType" << QSysInfo::kernelType();
    qCDebug(lcNet) << "kernelVersion" << QSysInfo::kernelVersion();
    qCDebug(lcNet) << "productType" << QSysInfo::productType();
    qCDebug(lcNet) << "productVersion" << QSysInfo::productVersion();
    qCDebug(lcNet) << "prettyProductName" << QSysInfo::prettyProductName();
    qCDebug(lcNet) << "machineHostName" << QSysInfo::machineHostName();

    const QByteArray body = encodeBody(buildRecord());
    qCDebug(lcNet) << "did convert post array" << body;

    m_request.setUrl(url);
    m_request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    // The timeout is read at each post, so setTransferTimeout() affects the next upload and not
    // one already in flight.
    m_request.setTransferTimeout(m_transferTimeoutMs);
    QNetworkReply *reply = m_manager.post(m_request, body);
    // The reply is the context object, so this handler goes away with the reply. total is -1 when
    // the length is unknown, so then only the received count trips the limit.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kMaxAnswerBytes || total > kMaxAnswerBytes) {
            reply->setProperty(kTooLargeProperty, true);
            reply->abort();
        }
    });
}

void LuHttpServer::serviceRequestFinished(QNetworkReply *reply)
{
    // A reply that never got a status line yields 0 here, which fails the check below.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    qCDebug(lcNet) << "LuHttpServer::serviceRequestFinished" << "status code" << status << reply->error();
    // The status line alone is not enough: an answer cut off by the timeout
    // or the size limit still carries the 200 it started with.
    const bool ok = status == 200 && reply->error() == QNetworkReply::NoError
        && !reply->property(kTooLargeProperty).toBool();
    // A body that is not a JSON object parses to an empty object while ok stays true.
    const QJsonObject answer = ok ? QJsonDocument::fromJson(reply->readAll()).object() : QJsonObject();
    // A copy: the callback may wait in a modal dialog while a new request
    // replaces the stored one.
    const Callback callback = m_callback;
    if (callback)
        callback(ok, answer, m_remark);
    // deleteLater() is used because the reply is still inside its own finished emission.
    reply->deleteLater();
}
