/*
 * Tests LuHttpServer end to end against a CannedHttpServer. They cover how recordUrl turns
 * addresses into URLs, the exact form-encoded body of a usage record, how the token and remark
 * follow the identity kept in QSettings, what each kind of HTTP answer hands to the
 * uploadUseRecord callback, and that a client without a usable address sends nothing. init()
 * clears the stored identity before every test, so each starts as a fresh installation. upload()
 * captures the callback's arguments in a shared Outcome, so tests can wait on its call count with
 * QTRY macros while the event loop runs.
 */
#include "CannedHttpServer.h"
#include "HWDefaultSettings.h"
#include "LuHttpServer.h"
#include "LuUpdateNotice.h"
#include "QuietLog.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QSettings>
#include <QSysInfo>
#include <QtTest>

#include <memory>

namespace {
// What one uploadUseRecord() handed to its callback.
struct Outcome {
    // Tests compare this to 1, which catches a callback that fires twice or never.
    int calls = 0;
    bool ok = false;
    QJsonObject answer;
    QString remark;
};

std::shared_ptr<Outcome> upload(LuHttpServer &client)
{
    // The lambda holds its own reference, so the Outcome stays valid whenever the callback runs,
    // even after this function returns.
    auto outcome = std::make_shared<Outcome>();
    client.uploadUseRecord([outcome](bool ok, const QJsonObject &answer, const QString &remark) {
        ++outcome->calls;
        outcome->ok = ok;
        outcome->answer = answer;
        outcome->remark = remark;
    });
    return outcome;
}

QSettings *store()
{
    // A function-local static opens the native user-scope store once, under the organisation and
    // application names given here; the tests read and write the identity keys through it.
    static QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ZEPU"),
                              QStringLiteral("Dravelo Player"));
    return &settings;
}

void forgetIdentity()
{
    // Without either identity key, the next upload behaves as on a fresh installation.
    store()->remove(QLatin1String(g_settingKey_create_time_index));
    store()->remove(QLatin1String(g_settingKey_create_rand_index));
    // sync() writes the change out now, so a client opening its own QSettings sees it.
    store()->sync();
}

void plantIdentity(qint64 time, int rand)
{
    store()->setValue(QLatin1String(g_settingKey_create_time_index), time);
    store()->setValue(QLatin1String(g_settingKey_create_rand_index), rand);
    store()->sync();
}

bool identityStored()
{
    // Syncing first picks up keys that another QSettings object, such as the client's, has
    // written.
    store()->sync();
    // Either key alone counts, so a half-created identity still shows as stored.
    return store()->contains(QLatin1String(g_settingKey_create_time_index))
        || store()->contains(QLatin1String(g_settingKey_create_rand_index));
}

// "key=value" pairs of a body, in order, values still encoded.
QList<QPair<QByteArray, QByteArray>> pairs(const QByteArray &body)
{
    QList<QPair<QByteArray, QByteArray>> list;
    for (const QByteArray &pair : body.split('&')) {
        // A pair without '=' gives eq = -1, so left() returns the whole pair as the key and mid(0)
        // repeats it as the value.
        const int eq = pair.indexOf('=');
        list << qMakePair(pair.left(eq), pair.mid(eq + 1));
    }
    return list;
}

QByteArray field(const QByteArray &body, const QByteArray &key)
{
    // The first pair with a matching key wins, and its value is decoded; an absent key gives an
    // empty array, the same as an empty value.
    for (const auto &pair : pairs(body))
        if (pair.first == key)
            return QByteArray::fromPercentEncoding(pair.second);
    return QByteArray();
}

QByteArray md5Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

// The answer that asks for an update: retCode 0 together with data.status 1.
const QByteArray kUpdateAnswer = R"({"retCode":0,"data":{"status":1}})";
}

class tst_LuHttpServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuietLog::install();
        // The canned server is local: a proxy from the environment must not
        // stand between it and the client.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    }
    void init()
    {
        // Every test starts with no stored identity, so a test that needs one must plant it after
        // this runs.
        forgetIdentity();
    }

    void recordUrl_data()
    {
        // An empty expected URL means recordUrl must return an invalid QUrl.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("url");
        const QString path = QLatin1String(LuHttpServer::kRecordPath);
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blank") << "  " << "";
        QTest::newRow("host and port") << "http://127.0.0.1:8080" << "http://127.0.0.1:8080" + path;
        // The trailing slash is dropped before kRecordPath is appended, so no double slash
        // appears.
        QTest::newRow("trailing slash") << "http://127.0.0.1:8080/" << "http://127.0.0.1:8080" + path;
        // A path prefix is kept in front of kRecordPath, and https is accepted like http.
        QTest::newRow("path prefix") << "https://records.example/api/" << "https://records.example/api" + path;
        // An address that already ends in kRecordPath is used as is, not extended a second time.
        QTest::newRow("full record URL") << "http://records.example" + path << "http://records.example" + path;
        QTest::newRow("no scheme") << "127.0.0.1:8080" << "";
        QTest::newRow("not http") << "ftp://records.example" << "";
        QTest::newRow("file") << "file:///tmp/records" << "";
        QTest::newRow("no host") << "http://" << "";
        QTest::newRow("broken") << "http://exa mple.com" << "";
    }

    void recordUrl()
    {
        QFETCH(QString, address);
        QFETCH(QString, url);
        const QUrl made = LuHttpServer::recordUrl(address);
        // Rejected rows check validity only, because their string form is not specified.
        QCOMPARE(made.isValid(), !url.isEmpty());
        if (!url.isEmpty())
            QCOMPARE(made.toString(), url);
    }

    // The record that reaches the service, byte for byte, for a known identity.
    void requestCarriesTheRecord()
    {
        // A fixed identity makes the token, and with it the whole body, predictable.
        plantIdentity(1600000000, 1234);
        CannedHttpServer server;
        server.response = CannedHttpServer::answer(200, R"({"retCode":0,"data":{"status":0}})");
        QVERIFY(server.listen());
        LuHttpServer client(server.address());
        const auto outcome = upload(client);
        // QTRY keeps spinning the event loop for up to 30 seconds, which both the server and the
        // client need in order to progress.
        QTRY_COMPARE_WITH_TIMEOUT(outcome->calls, 1, 30000);
        QCOMPARE(server.requests.size(), 1);
        const CannedHttpServer::Request request = server.requests.first();

        QCOMPARE(request.method, QByteArray("POST"));
        // The path is kRecordPath even though address() carries no path.
        QCOMPARE(request.path, QByteArray(LuHttpServer::kRecordPath));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        // A Content-Length equal to the collected body size shows that the body arrived whole.
        QCOMPARE(request.headers.value("content-length"), QByteArray::number(request.body.size()));

        // Token "1_mac.ZEPU.Dravelo Player_1600000000_1234" in Base64 (its
        // padding is encoded) and the digest of it with the salt.
        const QByteArray token = "MV1uSRNhNuUVLM2IayD8ZQbfGPGcDUropx1cKjWbFENbVEKtUzWuQtF=";
        const QByteArray remark = "4742362f5ec91fef27ace0027187620a";
        // The body carries the application name, so the expected bytes hold only when the test
        // binary has this name.
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("tst_LuHttpServer"));
        const QByteArray userdata = QStringLiteral("cpu:%1 system:%2")
                                        .arg(QSysInfo::currentCpuArchitecture(), QSysInfo::prettyProductName())
                                        .toUtf8();
        // Keys are in alphabetical order and values are percent-encoded: the Base64 padding '='
        // becomes %3D and the space in pkgName becomes %20.
        const QByteArray expected = "appName=tst_LuHttpServer"
                                    "&authToken=MV1uSRNhNuUVLM2IayD8ZQbfGPGcDUropx1cKjWbFENbVEKtUzWuQtF%3D"
                                    "&pkgName=mac.ZEPU.Dravelo%20Player"
                                    "&remark=" + remark
            + "&sysType=1"
              "&userdata1=" + QUrl::toPercentEncoding(QString::fromUtf8(userdata))
            + "&version=V1.21.0713";
        QCOMPARE(request.body, expected);
        // The system name is whatever this machine says: check its encoding
        // by the rule, not by the same function the client uses.
        const QByteArray encodedUserdata = pairs(request.body).value(5).second;
        QVERIFY2(encodedUserdata.startsWith("cpu%3A") && encodedUserdata.contains("%20system%3A"),
                 encodedUserdata.constData());
        // Only unreserved characters and %XX escapes with upper-case hex may appear, so spaces and
        // colons must be escaped.
        QVERIFY(QRegularExpression(QStringLiteral("^([A-Za-z0-9._~-]|%[0-9A-F]{2})*$"))
                    .match(QString::fromLatin1(encodedUserdata))
                    .hasMatch());
        QCOMPARE(QByteArray::fromPercentEncoding(encodedUserdata), userdata);
        // The remark is the MD5 hex of the Base64 token with the salt appended, computed here
        // apart from the client.
        QCOMPARE(md5Hex(token + "_tnrb4817"), remark);

        QVERIFY(outcome->ok);
        QCOMPARE(outcome->remark, QString::fromLatin1(remark));
        // The client keeps the same remark it handed to the callback.
        QCOMPARE(client.remark(), QString::fromLatin1(remark));
        // One record, one answer.
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(outcome->calls, 1);
    }

    void keysAreNeverEncoded()
    {
        QMap<QString, QString> record;
        record.insert(QStringLiteral("b key:"), QStringLiteral("x y:z/~é"));
        record.insert(QStringLiteral("a"), QString());
        // QMap sorts "a" before "b key:", an empty value still yields "a=", and the key goes out
        // raw while the value keeps '~' and encodes é as its two UTF-8 bytes.
        QCOMPARE(LuHttpServer::encodeBody(record), QByteArray("a=&b key:=x%20y%3Az%2F~%C3%A9"));
    }

    // One installation sends one identity on every start; a fresh store
    // makes a new one.
    void tokenFollowsTheStoredIdentity()
    {
        CannedHttpServer server;
        server.response = CannedHttpServer::answer(200, "{}");
        QVERIFY(server.listen());

        plantIdentity(1600000000, 1234);
        // Two clients on one stored identity stand in for two starts of the same installation.
        LuHttpServer first(server.address());
        LuHttpServer second(server.address());
        const auto one = upload(first);
        QTRY_COMPARE_WITH_TIMEOUT(one->calls, 1, 30000);
        const auto two = upload(second);
        QTRY_COMPARE_WITH_TIMEOUT(two->calls, 1, 30000);
        // Each upload is awaited before the next, so requests[0] comes from first and requests[1]
        // from second.
        QCOMPARE(server.requests.size(), 2);
        const QByteArray token = field(server.requests[0].body, "authToken");
        QCOMPARE(field(server.requests[1].body, "authToken"), token);
        QCOMPARE(field(server.requests[1].body, "remark"), field(server.requests[0].body, "remark"));
        QCOMPARE(QByteArray::fromBase64(token), QByteArray("1_mac.ZEPU.Dravelo Player_1600000000_1234"));
        QCOMPARE(one->remark, two->remark);

        // Once the keys are gone, the next client has to create and store a new identity.
        forgetIdentity();
        LuHttpServer fresh(server.address());
        const auto three = upload(fresh);
        QTRY_COMPARE_WITH_TIMEOUT(three->calls, 1, 30000);
        QCOMPARE(server.requests.size(), 3);
        const QByteArray newToken = field(server.requests[2].body, "authToken");
        QVERIFY(newToken != token);
        // The new identity was stored on first use and is what the token says.
        const qint64 time = store()->value(QLatin1String(g_settingKey_create_time_index)).toLongLong();
        const int rand = store()->value(QLatin1String(g_settingKey_create_rand_index)).toInt();
        // A freshly made creation time is later than the planted 1600000000, so it cannot be the
        // old value.
        QVERIFY(time > 1600000000);
        QCOMPARE(QByteArray::fromBase64(newToken),
                 "1_mac.ZEPU.Dravelo Player_" + QByteArray::number(time) + '_' + QByteArray::number(rand));
        // The salt rule from requestCarriesTheRecord also holds for a generated identity.
        QCOMPARE(field(server.requests[2].body, "remark"), md5Hex(newToken + "_tnrb4817"));
        QCOMPARE(three->remark, QString::fromLatin1(md5Hex(newToken + "_tnrb4817")));
    }

    // Every kind of answer through the real client: what the callback gets
    // and whether it asks for the update notice.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("response"); // "" = accept and never answer
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("answer"); // expected object; "" = empty
        QTest::addColumn<bool>("update");
        // Builds canned answers with the default "OK" reason phrase.
        const auto a = [](int status, const QByteArray &body) { return CannedHttpServer::answer(status, body); };

        QTest::newRow("update") << a(200, kUpdateAnswer) << false << true << kUpdateAnswer << true;
        QTest::newRow("update, more fields")
            << a(200, R"({"retCode":0,"msg":"x","data":{"status":1,"url":"u"}})") << false << true
            << QByteArray(R"({"retCode":0,"msg":"x","data":{"status":1,"url":"u"}})") << true;
        QTest::newRow("status 0") << a(200, R"({"retCode":0,"data":{"status":0}})") << false << true
                                  << QByteArray(R"({"retCode":0,"data":{"status":0}})") << false;
        // retCode 1 still gives ok true, because ok reports that an answer was received and the
        // update verdict is left to needsUpdate.
        QTest::newRow("retCode 1") << a(200, R"({"retCode":1,"data":{"status":1}})") << false << true
                                   << QByteArray(R"({"retCode":1,"data":{"status":1}})") << false;
        QTest::newRow("no retCode") << a(200, R"({"data":{"status":1}})") << false << true
                                    << QByteArray(R"({"data":{"status":1}})") << false;
        QTest::newRow("no data") << a(200, R"({"retCode":0})") << false << true << QByteArray(R"({"retCode":0})")
                                 << false;
        QTest::newRow("data not an object") << a(200, R"({"retCode":0,"data":1})") << false << true
                                            << QByteArray(R"({"retCode":0,"data":1})") << false;
        // A retCode that is not a number reads as 0.
        QTest::newRow("retCode string, status 1") << a(200, R"({"retCode":"0","data":{"status":1}})") << false << true
                                                  << QByteArray(R"({"retCode":"0","data":{"status":1}})") << true;
        QTest::newRow("retCode string, status 0") << a(200, R"({"retCode":"0","data":{"status":0}})") << false << true
                                                  << QByteArray(R"({"retCode":"0","data":{"status":0}})") << false;
        QTest::newRow("retCode string \"1\", status 1")
            << a(200, R"({"retCode":"1","data":{"status":1}})") << false << true
            << QByteArray(R"({"retCode":"1","data":{"status":1}})") << true;
        QTest::newRow("status string \"1\"") << a(200, R"({"retCode":0,"data":{"status":"1"}})") << false << true
                                             << QByteArray(R"({"retCode":0,"data":{"status":"1"}})") << false;
        // A non-2xx status gives ok false and an empty object, even when the body would ask for an
        // update.
        QTest::newRow("500 with an update body") << a(500, kUpdateAnswer) << false << false << QByteArray() << false;
        QTest::newRow("404") << a(404, "") << false << false << QByteArray() << false;
        // replace() inserts a Location header before the blank line; answers() checks that the
        // server sees only one request, so the redirect is not followed.
        QTest::newRow("redirect") << CannedHttpServer::answer(302, "", "Found").replace("\r\n\r\n", "\r\nLocation: /x\r\n\r\n")
                                  << false << false << QByteArray() << false;
        // A 200 whose body is not a JSON object still gives ok true, but with an empty object.
        QTest::newRow("not JSON") << a(200, "<html>update</html>") << false << true << QByteArray() << false;
        QTest::newRow("JSON array") << a(200, "[" + kUpdateAnswer + "]") << false << true << QByteArray() << false;
        QTest::newRow("empty body") << a(200, "") << false << true << QByteArray() << false;
        // The status line says 200, then the body stops: not an answer.
        QTest::newRow("200, body cut off")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 200\r\n\r\n" + kUpdateAnswer) << false << false
            << QByteArray() << false;
        // A body longer than kMaxAnswerBytes fails as a whole, even though it begins like an
        // update answer.
        QTest::newRow("answer far too large")
            << a(200, "{\"retCode\":0,\"data\":{\"status\":1},\"pad\":\""
                          + QByteArray(LuHttpServer::kMaxAnswerBytes + 10, 'x') + "\"}")
            << false << false << QByteArray() << false;
        // An empty response makes the server read the request and stay silent, so the transfer
        // timeout decides the outcome.
        QTest::newRow("never answers") << QByteArray() << false << false << QByteArray() << false;
        QTest::newRow("connection refused") << QByteArray() << true << false << QByteArray() << false;
    }

    void answers()
    {
        QFETCH(QByteArray, response);
        QFETCH(bool, refused);
        QFETCH(bool, ok);
        QFETCH(QByteArray, answer);
        QFETCH(bool, update);

        CannedHttpServer server;
        server.response = response;
        QVERIFY(server.listen());
        QString address = server.address();
        if (refused) {
            // This QTcpServer is destroyed at the end of the block, leaving a port that nothing
            // listens on, so the connection is refused.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            address = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        }
        LuHttpServer client(address);
        // 500 ms keeps the rows that wait for a timeout well inside the 30 second QTRY limit.
        client.setTransferTimeout(500);
        const auto outcome = upload(client);
        QTRY_COMPARE_WITH_TIMEOUT(outcome->calls, 1, 30000);
        QCOMPARE(outcome->ok, ok);
        // An empty expected string parses to an empty object, which matches rows where the client
        // hands over nothing.
        QCOMPARE(outcome->answer, QJsonDocument::fromJson(answer).object());
        QCOMPARE(outcome->remark, client.remark());
        // Even on failure, the callback gets the client's remark as a 32-character MD5 hex string.
        QCOMPARE(outcome->remark.size(), 32);
        QCOMPARE(LuUpdateNotice::needsUpdate(outcome->ok, outcome->answer), update);
        // A refused connection never reaches the canned server, so its request count is left
        // unchecked.
        if (!refused)
            QCOMPARE(server.requests.size(), 1);
        // The answer was taken once: the callback ran for it and only then.
        QCOMPARE(outcome->calls, 1);
    }

    // Without a usable address nothing leaves the machine: no connection,
    // no callback, and the identity is not even created.
    void noAddressSendsNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("none") << QString();
        QTest::newRow("no scheme") << QStringLiteral("127.0.0.1:%1");
        QTest::newRow("not http") << QStringLiteral("ftp://127.0.0.1:%1");
        // This row exists only in builds configured without a service address.
        if (LuHttpServer::buildServiceAddress().isEmpty())
            QTest::newRow("this build's address") << QStringLiteral("<build>");
    }

    void noAddressSendsNothing()
    {
        QFETCH(QString, address);
        CannedHttpServer server;
        server.response = CannedHttpServer::answer(200, kUpdateAnswer);
        QVERIFY(server.listen());

        std::unique_ptr<LuHttpServer> silent;
        // The "<build>" marker selects the default constructor, which uses buildServiceAddress().
        if (address == QLatin1String("<build>"))
            silent = std::make_unique<LuHttpServer>();
        else
            silent = std::make_unique<LuHttpServer>(address.contains(QLatin1String("%1")) ? address.arg(server.port())
                                                                                          : address);
        const auto nothing = upload(*silent);
        // No record was made: none has a digest.
        QCOMPARE(silent->remark(), QString());
        QVERIFY(!identityStored());

        // A request made after it is the first the server sees, and the
        // silent client's callback stays unused throughout.
        LuHttpServer sender(server.address());
        const auto sent = upload(sender);
        QTRY_COMPARE_WITH_TIMEOUT(sent->calls, 1, 30000);
        // The sender's upload runs the event loop long enough for any stray connection to arrive,
        // so one connection here proves the silent client made none.
        QCOMPARE(server.connections, 1);
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(nothing->calls, 0);
        QCOMPARE(silent->remark(), QString());
    }

    void defaultAddressIsTheBuilds()
    {
        // A default-constructed client uses buildServiceAddress() as its service address.
        QCOMPARE(LuHttpServer().serviceAddress(), LuHttpServer::buildServiceAddress());
        LuHttpServer client;
        QCOMPARE(client.transferTimeout(), LuHttpServer::kDefaultTransferTimeoutMs);
        client.setTransferTimeout(500);
        QCOMPARE(client.transferTimeout(), 500);
        // Zero restores the default instead of disabling the timeout.
        client.setTransferTimeout(0);
        QCOMPARE(client.transferTimeout(), LuHttpServer::kDefaultTransferTimeoutMs);
    }
};

QTEST_MAIN(tst_LuHttpServer)
#include "tst_LuHttpServer.moc"
