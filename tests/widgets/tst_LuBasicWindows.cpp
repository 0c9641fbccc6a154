/*
 * Tests the frameless window and dialog bases through small subclasses that build their title
 * bars. It checks window flags and title bar placement, maximise and restore by buttons and by
 * double click, minimising, and closing. Closing the widget must end the application loop with 0.
 * Closing the dialog must end its modal run as rejected and delete it.
 */
#include "DraveloResources.h"
#include "LuBasicDialog.h"
#include "LuBasicWidget.h"
#include "LuTitleBar.h"

#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

namespace {
class Frameless : public LuBasicWidget
{
public:
    // Building the title bar in the constructor means every test can use titleBar() right away.
    Frameless() { initTitleBar(); }
};

class FramelessDialog : public LuBasicDialog
{
public:
    explicit FramelessDialog(QWidget *parent = nullptr)
        : LuBasicDialog(parent)
    {
        initTitleBar();
    }
};

// Finds a title bar button by its object name, so these tests depend on the names the bar gives
// its buttons.
QPushButton *button(LuTitleBar *bar, const char *name)
{
    return bar->findChild<QPushButton *>(QLatin1String(name));
}

// The primary screen's available area grown by 3 pixels on each side: an available rect of
// (0,0,1920,1040) gives (-3,-3,1926,1046).
QRect expectedMaximised()
{
    return QGuiApplication::primaryScreen()->availableGeometry().adjusted(-3, -3, 3, 3);
}
}

class tst_LuBasicWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initDraveloResources(); }

    void widgetIsFramelessWithTitleBar()
    {
        Frameless w;
        // 18432 (frameless, minimise button); the toolkit adds the window bit
        // to any widget without a parent.
        QCOMPARE(int(w.windowFlags() & ~Qt::Window), 18432);
        QVERIFY(w.isWindow());
        QVERIFY(w.titleBar());
        QCOMPARE(w.titleBar()->parentWidget(), &w);
        QCOMPARE(w.titleBar()->pos(), QPoint(0, 0));
        QCOMPARE(w.titleBar()->buttonType(), 1);
    }

    // The negative x and the odd width and height check that the restore geometry comes back
    // exactly, not clamped or rounded.
    void maximiseThenRestore_data()
    {
        QTest::addColumn<QRect>("start");
        QTest::newRow("inside") << QRect(100, 80, 420, 260);
        QTest::newRow("partly off screen") << QRect(-50, 30, 300, 200);
        QTest::newRow("odd size") << QRect(7, 11, 333, 177);
    }

    void maximiseThenRestore()
    {
        QFETCH(QRect, start);
        Frameless w;
        w.setGeometry(start);
        w.show();
        // Waiting for exposure makes sure the geometry changes below act on a real shown window.
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        QTest::mouseClick(button(w.titleBar(), "ButtonMax"), Qt::LeftButton);
        QCOMPARE(w.geometry(), expectedMaximised());
        QPoint savedPos;
        QSize savedSize;
        // The geometry saved when maximising must equal the start rect before restore is clicked.
        w.titleBar()->getRestoreInfo(savedPos, savedSize);
        QCOMPARE(QRect(savedPos, savedSize), start);

        QTest::mouseClick(button(w.titleBar(), "ButtonRestore"), Qt::LeftButton);
        QCOMPARE(w.geometry(), start);

        // A double click on the bar does the same round trip.
        QTest::mouseDClick(w.titleBar(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 17));
        QCOMPARE(w.geometry(), expectedMaximised());
        QTest::mouseDClick(w.titleBar(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 17));
        QCOMPARE(w.geometry(), start);
    }

    void minimiseButtonMinimises()
    {
        Frameless w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(button(w.titleBar(), "ButtonMin"), Qt::LeftButton);
        // QTRY_VERIFY polls, because the window system applies the minimised state later.
        QTRY_VERIFY(w.windowState() & Qt::WindowMinimized);
    }

    void closeButtonEndsTheEventLoopWithZero()
    {
        Frameless w;
        w.show();
        // The application's own loop: ending it must not leave a pending
        // quit behind for the modal loops of later tests.
        QTimer::singleShot(0, &w, [&] { QTest::mouseClick(button(w.titleBar(), "ButtonClose"), Qt::LeftButton); });
        // If the close button never ends the loop, this timer exits it with 99 after 5 seconds, so
        // the comparison fails instead of hanging.
        QTimer guard;
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    void dialogShowsOnlyClose()
    {
        FramelessDialog d;
        QCOMPARE(int(d.windowFlags()), 18435);
        QVERIFY(d.testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(d.titleBar()->buttonType(), 2);
        d.setAttribute(Qt::WA_DeleteOnClose, false); // on the stack here
        d.show();
        for (const char *name : {"ButtonMenu", "ButtonMin", "ButtonRestore", "ButtonMax"})
            QVERIFY2(!button(d.titleBar(), name)->isVisible(), name);
        QVERIFY(button(d.titleBar(), "ButtonClose")->isVisible());

        // A double click on a dialog's bar changes nothing.
        const QRect before = d.geometry();
        QTest::mouseDClick(d.titleBar(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 17));
        QCOMPARE(d.geometry(), before);
        // The restore button stays hidden, so the double click did not maximise the dialog.
        QVERIFY(!button(d.titleBar(), "ButtonRestore")->isVisible());
    }

    void dialogCloseButtonEndsTheModalRunAsRejected()
    {
        // QPointer turns null once the dialog deletes itself on close, which the last check relies
        // on.
        QPointer<FramelessDialog> d = new FramelessDialog;
        QSignalSpy rejected(d.data(), &QDialog::rejected);
        int runs = 0;
        bool stuck = false;
        // Fires inside the modal loop that exec() starts, and clicks close once; runs counts how
        // many times it fired.
        QTimer::singleShot(0, [&] {
            ++runs;
            QTest::mouseClick(button(d->titleBar(), "ButtonClose"), Qt::LeftButton);
        });
        // Should the close button start another modal run instead of ending
        // this one, the guard ends every dialog still open.
        QTimer guard;
        guard.setInterval(3000);
        connect(&guard, &QTimer::timeout, [&] {
            stuck = true;
            // Ends whatever modal dialog is running with -1, so a stuck run returns and the checks
            // below fail.
            if (QWidget *modal = QApplication::activeModalWidget())
                static_cast<QDialog *>(modal)->done(-1);
        });
        guard.start();
        const int result = d->exec();
        QVERIFY(!stuck);
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(runs, 1);
        QCOMPARE(rejected.count(), 1);
        QVERIFY(d.isNull()); // deleted on close
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot.
QTEST_MAIN(tst_LuBasicWindows)
#include "tst_LuBasicWindows.moc"
