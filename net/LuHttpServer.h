#pragma once

#include <QJsonObject>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;

// Posts the installation's usage record to the maker's service once and
// hands the answer to a callback. Everything happens on the caller's event
// loop: uploadUseRecord() returns at once, and a silent or slow service ends
// the request after the transfer timeout with ok = false.
class LuHttpServer : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void(bool ok, const QJsonObject &answer, const QString &remark)>;

    // The record path on the service; appended to the base address.
    static constexpr const char kRecordPath[] = "/zobt/soft/api/uploadUseRecord";
    static constexpr const char kSalt[] = "_tnrb4817";
    static constexpr int kDefaultTransferTimeoutMs = 10000;
    // A usage answer is a few hundred bytes; anything far larger is not one.
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;

    // Uses the service address this build was configured with.
    explicit LuHttpServer(QObject *parent = nullptr);
    // Uses the given base address instead ("" = never send).
    explicit LuHttpServer(const QString &serviceAddress, QObject *parent = nullptr);

    // The address the build was configured with ("" when it has none).
    static QString buildServiceAddress();
    // The full record URL for a base address: the record path appended
    // unless the address already ends with it. Invalid (empty) when the
    // address is empty or is not an http or https URL with a host.
    static QUrl recordUrl(const QString &serviceAddress);

    QString serviceAddress() const { return m_serviceAddress; }
    void setServiceAddress(const QString &serviceAddress) { m_serviceAddress = serviceAddress; }
    int transferTimeout() const { return m_transferTimeoutMs; }
    // 0 or less would let a silent service hold the request for ever: such
    // a value restores the default.
    void setTransferTimeout(int milliseconds)
    {
        m_transferTimeoutMs = milliseconds > 0 ? milliseconds : kDefaultTransferTimeoutMs;
    }

    // Starts the POST and returns at once; the callback runs once when the
    // answer (or the failure) arrives. Without a usable address nothing is
    // sent, nothing is looked up and the callback never runs.
    void uploadUseRecord(Callback callback);

    // The digest of the last record sent ("" before the first).
    QString remark() const { return m_remark; }

    // The record's fields for this installation (fills the identity in the
    // settings store on first use).
    QMap<QString, QString> buildRecord();
    // "key=value&..." in ascending key order; values percent-encoded, keys as
    // they are.
    static QByteArray encodeBody(const QMap<QString, QString> &record);

public slots:
    void serviceRequestFinished(QNetworkReply *reply);

private:
    QNetworkAccessManager m_manager;
    QNetworkRequest m_request;
    Callback m_callback;
    QString m_remark;
    QString m_serviceAddress;
    int m_transferTimeoutMs = kDefaultTransferTimeoutMs;
};
