#include "DraveloResources.h"
#include "MouseEvents.h"
#include "HWAlertDialog.h"
#include "Translation.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {
// Runs `action` on the alert once its modal loop is running.
void whenShown(const std::function<void(HWAlertDialog *)> &action)
{
    QTimer::singleShot(0, [action] {
        auto *dialog = qobject_cast<HWAlertDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        action(dialog);
    });
}

QPushButton *button(QWidget *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

QLabel *label(QWidget *dialog, const char *name)
{
    return dialog->findChild<QLabel *>(QLatin1String(name));
}

}

class tst_HWAlertDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initDraveloResources();
        QApplication::installTranslator(appTranslator());
    }

    void informationReturnsOkHoweverItCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("Ok button") << "ok";
        QTest::newRow("Enter") << "enter";
        QTest::newRow("window close") << "close";
        QTest::newRow("rejected by the program") << "reject";
    }

    void informationReturnsOkHoweverItCloses()
    {
        QFETCH(QString, how);
        QPointer<HWAlertDialog> seen;
        QString title, message;
        bool cancelHidden = false;
        int flags = 0;
        whenShown([&](HWAlertDialog *d) {
            seen = d;
            title = label(d, "label_title")->text();
            message = label(d, "label_msg")->text();
            cancelHidden = button(d, "pushBtn_cancel")->isHidden();
            flags = int(d->windowFlags());
            if (how == QLatin1String("escape"))
                QTest::keyClick(d, Qt::Key_Escape);
            else if (how == QLatin1String("ok"))
                QTest::mouseClick(button(d, "pushBtn_ok"), Qt::LeftButton);
            else if (how == QLatin1String("enter"))
                QTest::keyClick(d, Qt::Key_Return);
            else if (how == QLatin1String("close"))
                d->close();
            else
                d->reject();
        });
        const int result = HWAlertDialog::information(nullptr, QStringLiteral("Notice"),
                                                      QStringLiteral("Need update application, pls contact productor"));
        QCOMPARE(result, 1024);
        QCOMPARE(title, QStringLiteral("Notice"));
        QCOMPARE(message, QStringLiteral("Need update application, pls contact productor"));
        QVERIFY(cancelHidden);
        QCOMPARE(flags, 18435);
        QVERIFY(seen.isNull()); // each alert deletes itself
        QVERIFY(!QApplication::activeModalWidget());
    }

    void longMessageWrapsWithinTheWidth()
    {
        const QString message = QStringLiteral(
            "A message far longer than one line of the alert, which has to wrap onto several lines "
            "without widening the dialog beyond its maximum width.");
        const QString longTitle = QStringLiteral("A title long enough to be cut rather than wrapped");
        int width = 0, titleHeight = 0;
        bool fits = false, wraps = false;
        QString titleShown, titleTip;
        whenShown([&](HWAlertDialog *d) {
            QLabel *msg = label(d, "label_msg");
            width = d->width();
            titleHeight = label(d, "label_title")->height();
            titleShown = label(d, "label_title")->text();
            titleTip = label(d, "label_title")->toolTip();
            wraps = msg->wordWrap() && msg->height() > 3 * msg->fontMetrics().height();
            fits = msg->height() >= msg->heightForWidth(msg->width());
            d->accept();
        });
        HWAlertDialog::information(nullptr, longTitle, message);
        QVERIFY(width <= 206);
        QCOMPARE(titleHeight, 20);
        QVERIFY2(titleShown.endsWith(QChar(0x2026)) && titleShown.size() < longTitle.size(), qPrintable(titleShown));
        QCOMPARE(titleTip, longTitle);
        QVERIFY(wraps);
        QVERIFY(fits);
    }

    void messageIsShownAsPlainText()
    {
        HWAlertDialog d;
        d.setMessage(QStringLiteral("<img src=\"file:///etc/passwd\"><b>x</b>"));
        QCOMPARE(label(&d, "label_msg")->textFormat(), Qt::PlainText);
        QCOMPARE(label(&d, "label_title")->textFormat(), Qt::PlainText);
    }

    void dragMovesByTheMouseMovement_data()
    {
        QTest::addColumn<QString>("on");
        QTest::addColumn<int>("mouseButton");
        QTest::addColumn<QPoint>("movement");
        QTest::newRow("title, left button") << "label_title" << int(Qt::LeftButton) << QPoint(31, 12);
        QTest::newRow("message, left button") << "label_msg" << int(Qt::LeftButton) << QPoint(-20, 45);
        QTest::newRow("dialog, right button") << "" << int(Qt::RightButton) << QPoint(8, -6);
    }

    void dragMovesByTheMouseMovement()
    {
        QFETCH(QString, on);
        QFETCH(int, mouseButton);
        QFETCH(QPoint, movement);
        HWAlertDialog d;
        d.setMessage(QStringLiteral("drag me"));
        d.move(300, 200);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QWidget *target = on.isEmpty() ? static_cast<QWidget *>(&d) : d.findChild<QLabel *>(on);
        const QPoint before = d.pos();
        const QPoint start = target->mapToGlobal(QPoint(5, 5));
        const auto mb = Qt::MouseButton(mouseButton);
        // Labels pass the mouse on to the dialog, as a real click would.
        sendMouse(target, QEvent::MouseButtonPress, start, mb);
        sendMouse(target, QEvent::MouseMove, start + movement / 2, mb);
        sendMouse(target, QEvent::MouseMove, start + movement, mb);
        sendMouse(target, QEvent::MouseButtonRelease, start + movement, mb);
        QCOMPARE(d.pos(), before + movement);
        sendMouse(target, QEvent::MouseMove, start + movement + QPoint(30, 30), mb);
        QCOMPARE(d.pos(), before + movement);
    }

    void buttonsFollowTheLanguageAtRunTime()
    {
        HWAlertDialog d;
        d.setTitle(QStringLiteral("kept"));
        d.setMessage(QStringLiteral("also kept"));
        d.show();
        int index = 3;
        loadTranslation(index);
        QTRY_COMPARE(button(&d, "pushBtn_ok")->text(), QStringLiteral("ОК"));
        QCOMPARE(button(&d, "pushBtn_cancel")->text(), QStringLiteral("Отмена"));
        index = 0;
        loadTranslation(index);
        QTRY_COMPARE(button(&d, "pushBtn_cancel")->text(), QStringLiteral("キャンセル"));
        // Simplified Chinese has no file: the source texts come back.
        index = 2;
        loadTranslation(index);
        QTRY_COMPARE(button(&d, "pushBtn_cancel")->text(), QStringLiteral("Cancel"));
        QCOMPARE(button(&d, "pushBtn_ok")->text(), QStringLiteral("Ok"));
        // Re-translating the form must not bring back its placeholders.
        QCOMPARE(label(&d, "label_title")->text(), QStringLiteral("kept"));
        QCOMPARE(label(&d, "label_msg")->text(), QStringLiteral("also kept"));
    }
};

QTEST_MAIN(tst_HWAlertDialog)
#include "tst_HWAlertDialog.moc"
