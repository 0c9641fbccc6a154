/*
 * Tests LuUpdateNotice in four ways: the needsUpdate verdict over many answer shapes, the notice's
 * title and message in each loaded language, that onAnswer only reports whether the notice is due
 * and opens no window, and the path from a canned service answer through LuHttpServer to that
 * verdict. NoticeWatcher polls the active modal widget on a timer, so a test blocked inside
 * HWAlertDialog::information can read the dialog and close it. initTestCase registers the
 * resources and installs appTranslator() before any test calls loadTranslation.
 */
#include "CannedHttpServer.h"
#include "DraveloResources.h"
#include "HWAlertDialog.h"
#include "LuHttpServer.h"
#include "LuUpdateNotice.h"
#include "QuietLog.h"
#include "Translation.h"

#include <QApplication>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QLabel>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

namespace {
// Watches for the notice while the code under test waits in it: records
// what it shows and closes it as a user would.
class NoticeWatcher
{
public:
    NoticeWatcher()
    {
        // The timer also fires inside a modal dialog's own event loop, so polling goes on while
        // the test is blocked.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(20);
    }

    int shown = 0;
    QString title;
    QString message;
    bool hadParent = false;

private:
    void look()
    {
        // qobject_cast yields null for any other kind of modal widget, so only an HWAlertDialog
        // counts.
        auto *alert = qobject_cast<HWAlertDialog *>(QApplication::activeModalWidget());
        if (!alert || !alert->isVisible())
            return;
        // Each alert is counted once, because accept() closes it before the next tick.
        ++shown;
        const auto *titleLabel = alert->findChild<QLabel *>(QStringLiteral("label_title"));
        // A title too long for its line is cut; the tool tip holds it whole.
        title = titleLabel->toolTip().isEmpty() ? titleLabel->text() : titleLabel->toolTip();
        message = alert->findChild<QLabel *>(QStringLiteral("label_msg"))->text();
        // A test can then check that the notice appears as a window of its own.
        hadParent = alert->parentWidget() != nullptr;
        // Accepting ends the dialog's loop and lets the blocked call return to the test.
        alert->accept();
    }

    QTimer m_timer;
};
}

class tst_LuUpdateNotice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuietLog::install();
        // The canned server is local: a proxy from the environment must not
        // stand between it and the client.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        initDraveloResources();
        QApplication::installTranslator(appTranslator());
    }

    void needsUpdate_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("update");
        QTest::newRow("retCode 0, status 1") << true << QByteArray(R"({"retCode":0,"data":{"status":1}})") << true;
        QTest::newRow("not received") << false << QByteArray(R"({"retCode":0,"data":{"status":1}})") << false;
        QTest::newRow("empty answer") << true << QByteArray("{}") << false;
        QTest::newRow("status 0") << true << QByteArray(R"({"retCode":0,"data":{"status":0}})") << false;
        QTest::newRow("status 2") << true << QByteArray(R"({"retCode":0,"data":{"status":2}})") << false;
        // A JSON 1.0 compares equal to the integer 1 and counts, while 1.5 does not.
        QTest::newRow("status 1.0") << true << QByteArray(R"({"retCode":0,"data":{"status":1.0}})") << true;
        QTest::newRow("status 1.5") << true << QByteArray(R"({"retCode":0,"data":{"status":1.5}})") << false;
        // status must be a number, so the string "1" and true do not count.
        QTest::newRow("status string \"1\"") << true << QByteArray(R"({"retCode":0,"data":{"status":"1"}})") << false;
        QTest::newRow("status true") << true << QByteArray(R"({"retCode":0,"data":{"status":true}})") << false;
        // status is read only inside the data object.
        QTest::newRow("status outside data") << true << QByteArray(R"({"retCode":0,"status":1})") << false;
        QTest::newRow("data an array") << true << QByteArray(R"({"retCode":0,"data":[{"status":1}]})") << false;
        QTest::newRow("retCode 1") << true << QByteArray(R"({"retCode":1,"data":{"status":1}})") << false;
        QTest::newRow("retCode -1") << true << QByteArray(R"({"retCode":-1,"data":{"status":1}})") << false;
        // A missing retCode does not count, unlike a string or a null, which read as 0.
        QTest::newRow("no retCode") << true << QByteArray(R"({"data":{"status":1}})") << false;
        // Key names are case sensitive.
        QTest::newRow("retcode, other case") << true << QByteArray(R"({"retcode":0,"data":{"status":1}})") << false;
        // Not a number: reads as 0.
        QTest::newRow("retCode string, status 1") << true << QByteArray(R"({"retCode":"0","data":{"status":1}})") << true;
        QTest::newRow("retCode string, status 0") << true << QByteArray(R"({"retCode":"0","data":{"status":0}})") << false;
        QTest::newRow("retCode null, status 1") << true << QByteArray(R"({"retCode":null,"data":{"status":1}})") << true;
    }

    void needsUpdate()
    {
        QFETCH(bool, ok);
        QFETCH(QByteArray, answer);
        QFETCH(bool, update);
        // Malformed JSON or a non-object would parse to an empty object here.
        QCOMPARE(LuUpdateNotice::needsUpdate(ok, QJsonDocument::fromJson(answer).object()), update);
    }

    // The notice speaks the chosen language, title included.
    void noticeIsTranslated_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << 1 << QStringLiteral("Tip")
                                 << QStringLiteral("Need update application, pls contact productor");
        QTest::newRow("Japanese") << 0 << QStringLiteral("お知らせ")
                                  << QStringLiteral("このバージョンは更新が必要です。販売元にお問い合わせください。");
        QTest::newRow("Russian") << 3 << QStringLiteral("Уведомление")
                                 << QStringLiteral("Эту версию нужно обновить. Обратитесь к производителю.");
        QTest::newRow("Vietnamese") << 4 << QStringLiteral("Thông báo")
                                    << QStringLiteral("Phiên bản này cần được cập nhật. Vui lòng liên hệ nhà sản xuất.");
        // Simplified Chinese has no file: the source texts show.
        QTest::newRow("Simplified Chinese") << 2 << QStringLiteral("提示")
                                            << QStringLiteral("Need update application, pls contact productor");
    }

    void noticeIsTranslated()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, message);
        ::loadTranslation(language);
        QCOMPARE(LuUpdateNotice::title(), title);
        QCOMPARE(LuUpdateNotice::message(), message);

        // As the window shows it: a modal alert of its own, no parent.
        NoticeWatcher watcher;
        // information() blocks in the dialog's loop until the watcher accepts the dialog, so shown
        // is final by the time it returns.
        HWAlertDialog::information(nullptr, LuUpdateNotice::title(), LuUpdateNotice::message());
        QCOMPARE(watcher.shown, 1);
        QCOMPARE(watcher.title, title);
        QCOMPARE(watcher.message, message);
        QVERIFY(!watcher.hadParent);
    }

    // Only an answer that asks for it calls for the notice; net itself
    // opens no window, now or on a later turn of the loop.
    void answerCallsForTheNoticeOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("due");
        QTest::newRow("update") << true << QByteArray(R"({"retCode":0,"data":{"status":1}})") << true;
        QTest::newRow("no update") << true << QByteArray(R"({"retCode":0,"data":{"status":0}})") << false;
        QTest::newRow("failed") << false << QByteArray(R"({"retCode":0,"data":{"status":1}})") << false;
    }

    void answerCallsForTheNoticeOnlyWhenAsked()
    {
        QFETCH(bool, ok);
        QFETCH(QByteArray, answer);
        QFETCH(bool, due);
        const QString remark = QStringLiteral("4742362f5ec91fef27ace0027187620a");
        NoticeWatcher watcher;
        // onAnswer only returns whether the notice is due, and the watcher runs meanwhile to catch
        // any dialog it might open.
        QCOMPARE(LuUpdateNotice::onAnswer(ok, QJsonDocument::fromJson(answer).object(), remark), due);
        // Delivering posted events and running one pass of the loop gives any deferred window a
        // chance to appear before the checks.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(watcher.shown, 0);
        QVERIFY(!QApplication::activeModalWidget());
        // Any visible top-level widget would mean a window was opened; its class name is reported
        // on failure.
        for (QWidget *window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible(), window->metaObject()->className());
    }

    // From the service's answer to the verdict the window acts on.
    void serviceAnswerCallsForTheNotice_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("due");
        QTest::newRow("update") << QByteArray(R"({"retCode":0,"data":{"status":1}})") << true;
        QTest::newRow("no update") << QByteArray(R"({"retCode":0,"data":{"status":0}})") << false;
    }

    void serviceAnswerCallsForTheNotice()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, due);
        CannedHttpServer server;
        server.response = CannedHttpServer::answer(200, answer);
        QVERIFY(server.listen());
        LuHttpServer client(server.address());
        // These are captured by reference because the test waits below, in this scope, until the
        // callback has run.
        int answers = 0;
        bool called = false;
        client.uploadUseRecord([&](bool ok, const QJsonObject &json, const QString &remark) {
            ++answers;
            called = LuUpdateNotice::onAnswer(ok, json, remark);
        });
        QTRY_COMPARE_WITH_TIMEOUT(answers, 1, 30000);
        // The verdict from the real client's callback matches what needsUpdate gives for the same
        // answer.
        QCOMPARE(called, due);
    }
};

QTEST_MAIN(tst_LuUpdateNotice)
#include "tst_LuUpdateNotice.moc"
