/*
 * Tests LuTitleBar inside a frameless 500 by 300 window: its size, its five buttons found by
 * object name, the images its style sheet names and its logo. Button types decide which buttons
 * show, each button emits its own signal, and maximise and restore swap places. Synthetic press,
 * move and release events check that dragging moves the window by the mouse's movement, but not
 * while maximised. Double-clicks toggle maximise only for type 1, and the bar's width follows its
 * parent.
 */
#include "DraveloResources.h"
#include "MouseEvents.h"
#include "LuTitleBar.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Finds a button by object name; it gives null when no such child exists, which buildsTheBar
// checks before using it.
QPushButton *button(LuTitleBar *bar, const char *name)
{
    return bar->findChild<QPushButton *>(QLatin1String(name));
}


// Press, two moves and release, in the coordinates the caller gives, here global ones from
// mapToGlobal. Example: from (300,100) to (340,140) passes (320,120) first, so the window has to
// follow each move and end up displaced by the total.
void drag(QWidget *target, const QPoint &from, const QPoint &to)
{
    sendMouse(target, QEvent::MouseButtonPress, from);
    sendMouse(target, QEvent::MouseMove, (from + to) / 2);
    sendMouse(target, QEvent::MouseMove, to);
    sendMouse(target, QEvent::MouseButtonRelease, to);
}

// Owns the window; the bar is its child, so it goes when the window does.
struct Window {
    QWidget window;
    LuTitleBar *bar;
    Window()
    {
        // Frameless, so the bar is the only title the window has.
        window.setWindowFlags(Qt::FramelessWindowHint);
        window.setGeometry(120, 90, 500, 300);
        bar = new LuTitleBar(&window);
        bar->move(0, 0);
    }
};
}

class tst_LuTitleBar : public QObject
{
    Q_OBJECT

private slots:
    // Registers the resources the logo and style sheet images are loaded from, before any test
    // runs.
    void initTestCase() { initDraveloResources(); }

    void buildsTheBar()
    {
        Window w;
        // The bar's height and its raw window flags are pinned as numbers.
        QCOMPARE(w.bar->height(), 35);
        QCOMPARE(int(w.bar->windowFlags()), 2048);
        // All five buttons exist at 30 by 30, the restore button too, though it starts hidden.
        for (const char *name : {"ButtonMenu", "ButtonMin", "ButtonRestore", "ButtonMax", "ButtonClose"}) {
            QVERIFY2(button(w.bar, name), name);
            QCOMPARE(button(w.bar, name)->size(), QSize(30, 30));
        }
        // Not maximised yet, so restore is hidden.
        QVERIFY(button(w.bar, "ButtonRestore")->isHidden());
        const auto *icon = w.bar->findChild<QLabel *>(QStringLiteral("TitleIcon"));
        QVERIFY(icon);
        const QPixmap logo = icon->pixmap(Qt::ReturnByValue);
        QVERIFY(!logo.isNull());
        QCOMPARE(logo.size(), QSize(30, 30));

        // Every image the style sheet names is in the resources, with its
        // hover variant.
        const QString style = w.bar->styleSheet();
        // Captures the text between "url(" and ")"; for example url(:/a.png) yields :/a.png.
        const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
        int images = 0;
        // The increment counts each match, including any whose image fails.
        for (auto it = url.globalMatch(style); it.hasNext(); ++images) {
            const QString path = it.next().captured(1);
            QVERIFY2(!QImage(path).isNull(), qPrintable(path));
        }
        // The count is pinned, so a url added to or dropped from the style sheet shows up here.
        QCOMPARE(images, 10);
        QVERIFY(!QImage(QStringLiteral(":/images/images/logo.png")).isNull());
    }

    void buttonTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("0: no maximise") << 0 << QStringList{"ButtonMenu", "ButtonMin", "ButtonClose"};
        QTest::newRow("1: maximise") << 1 << QStringList{"ButtonMenu", "ButtonMin", "ButtonMax", "ButtonClose"};
        QTest::newRow("2: close only") << 2 << QStringList{"ButtonClose"};
    }

    void buttonTypes()
    {
        QFETCH(int, type);
        QFETCH(QStringList, shown);
        Window w;
        // Type 2 is set first, so the rows prove a later type shows again what an earlier one hid.
        w.bar->setButtonType(2); // a later type shows what the earlier hid
        w.bar->setButtonType(type);
        QCOMPARE(w.bar->buttonType(), type);
        for (const char *name : {"ButtonMenu", "ButtonMin", "ButtonRestore", "ButtonMax", "ButtonClose"})
            QCOMPARE(!button(w.bar, name)->isHidden(), shown.contains(QLatin1String(name)));
    }

    void buttonsReportTheirSignals_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("menu") << "ButtonMenu" << QByteArray(SIGNAL(signalShowAppSetting()));
        QTest::newRow("min") << "ButtonMin" << QByteArray(SIGNAL(signalButtonMinClicked()));
        QTest::newRow("max") << "ButtonMax" << QByteArray(SIGNAL(signalButtonMaxClicked()));
        QTest::newRow("close") << "ButtonClose" << QByteArray(SIGNAL(signalButtonCloseClicked()));
    }

    void buttonsReportTheirSignals()
    {
        QFETCH(QString, buttonName);
        QFETCH(QByteArray, signal);
        Window w;
        w.window.show();
        // SIGNAL strings, so one spy per signal can be made by name and compared with the fetched
        // one.
        const QList<QByteArray> all = {SIGNAL(signalShowAppSetting()), SIGNAL(signalButtonMinClicked()),
                                       SIGNAL(signalButtonRestoreClicked()), SIGNAL(signalButtonMaxClicked()),
                                       SIGNAL(signalButtonCloseClicked())};
        // QSignalSpy cannot be copied, so the spies are held through pointers.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const QByteArray &s : all)
            spies.push_back(std::make_unique<QSignalSpy>(w.bar, s.constData()));
        QTest::mouseClick(w.bar->findChild<QPushButton *>(buttonName), Qt::LeftButton);
        // Only the clicked button's signal fires, once; restore never fires since it stays hidden.
        for (int i = 0; i < all.size(); ++i)
            QCOMPARE(spies[i]->count(), all[i] == signal ? 1 : 0);
    }

    void maximiseAndRestoreSwapTheButtons()
    {
        Window w;
        w.window.show();
        QSignalSpy maxSpy(w.bar, &LuTitleBar::signalButtonMaxClicked);
        QSignalSpy restoreSpy(w.bar, &LuTitleBar::signalButtonRestoreClicked);
        // Maximise swaps the buttons, restore swaps them back, each emitting once.
        QTest::mouseClick(button(w.bar, "ButtonMax"), Qt::LeftButton);
        QVERIFY(button(w.bar, "ButtonMax")->isHidden());
        QVERIFY(!button(w.bar, "ButtonRestore")->isHidden());
        QTest::mouseClick(button(w.bar, "ButtonRestore"), Qt::LeftButton);
        QVERIFY(!button(w.bar, "ButtonMax")->isHidden());
        QVERIFY(button(w.bar, "ButtonRestore")->isHidden());
        QCOMPARE(maxSpy.count(), 1);
        QCOMPARE(restoreSpy.count(), 1);
    }

    void dragMovesTheWindowByTheMouseMovement_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QPoint>("movement");
        // Movements in both directions, and for each button type.
        QTest::newRow("type 1 right-down") << 1 << QPoint(37, 21);
        QTest::newRow("type 1 left-up") << 1 << QPoint(-15, -40);
        QTest::newRow("type 0") << 0 << QPoint(5, 60);
        QTest::newRow("dialog type 2") << 2 << QPoint(-9, 3);
    }

    void dragMovesTheWindowByTheMouseMovement()
    {
        QFETCH(int, type);
        QFETCH(QPoint, movement);
        Window w;
        w.bar->setButtonType(type);
        w.window.show();
        const QPoint before = w.window.pos();
        // A point inside the 35-pixel bar, turned into a global position for the drag.
        const QPoint start = w.bar->mapToGlobal(QPoint(200, 17));
        drag(w.bar, start, start + movement);
        // The window moves by exactly the drag, e.g. (37,21) added to where it was.
        QCOMPARE(w.window.pos(), before + movement);

        // Released: moving the mouse no longer moves the window.
        sendMouse(w.bar, QEvent::MouseMove, start + movement + QPoint(50, 50));
        QCOMPARE(w.window.pos(), before + movement);
    }

    void maximisedWindowCannotBeDragged()
    {
        Window w;
        w.window.show();
        QTest::mouseClick(button(w.bar, "ButtonMax"), Qt::LeftButton);
        const QPoint before = w.window.pos();
        const QPoint start = w.bar->mapToGlobal(QPoint(200, 17));
        // After maximising, the same drag leaves the window where it was.
        drag(w.bar, start, start + QPoint(40, 40));
        QCOMPARE(w.window.pos(), before);
    }

    void doubleClickTogglesOnlyForType1_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("type 1") << 1 << true;
        QTest::newRow("type 0") << 0 << false;
        QTest::newRow("type 2") << 2 << false;
    }

    void doubleClickTogglesOnlyForType1()
    {
        QFETCH(int, type);
        QFETCH(bool, toggles);
        Window w;
        w.bar->setButtonType(type);
        w.window.show();
        QSignalSpy maxSpy(w.bar, &LuTitleBar::signalButtonMaxClicked);
        QSignalSpy restoreSpy(w.bar, &LuTitleBar::signalButtonRestoreClicked);
        // For type 1 the first double-click maximises, the second restores; other types ignore
        // both.
        QTest::mouseDClick(w.bar, Qt::LeftButton, Qt::NoModifier, QPoint(200, 17));
        QCOMPARE(maxSpy.count(), toggles ? 1 : 0);
        QCOMPARE(button(w.bar, "ButtonRestore")->isHidden(), !toggles);
        QTest::mouseDClick(w.bar, Qt::LeftButton, Qt::NoModifier, QPoint(200, 17));
        QCOMPARE(restoreSpy.count(), toggles ? 1 : 0);
        // Type 1 shows maximise again after two toggles; the rows show type 0 and 2 never show it.
        QCOMPARE(button(w.bar, "ButtonMax")->isHidden(), type != 1);
    }

    void widthFollowsTheParentAtPaint()
    {
        Window w;
        w.window.show();
        // The width is set when the bar paints, so the window must be exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // QTRY waits for the repaint that follows each resize.
        QTRY_COMPARE(w.bar->width(), 500);
        w.window.resize(730, 300);
        QTRY_COMPARE(w.bar->width(), 730);
        w.window.resize(640, 300);
        QTRY_COMPARE(w.bar->width(), 640);
        // The reduction is taken off the parent's width: 640 minus 40 gives 600.
        w.bar->setWidthReduction(40);
        QTRY_COMPARE(w.bar->width(), 600);
    }

    void titleContent()
    {
        Window w;
        // The second argument is the label's point size.
        w.bar->setTitleContent(QStringLiteral("Dravelo Player V1.21.0713"), 9);
        const auto *label = w.bar->findChild<QLabel *>(QStringLiteral("TitleContent"));
        QCOMPARE(label->text(), QStringLiteral("Dravelo Player V1.21.0713"));
        QCOMPARE(label->font().pointSize(), 9);
        // The title label's text is set white.
        QCOMPARE(label->styleSheet(), QStringLiteral("color: rgb(255, 255, 255);"));
        QCOMPARE(w.bar->titleContent(), QStringLiteral("Dravelo Player V1.21.0713"));
    }
};

QTEST_MAIN(tst_LuTitleBar)
#include "tst_LuTitleBar.moc"
