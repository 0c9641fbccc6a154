// Hiding bystanders as a person does it on the paused picture: a box drawn
// with the mouse on a letterboxed picture becomes a region of the right
// source pixels at the frame shown; every edit undoes and comes back; the
// bars show the regions and their spans to check, and the keys go from one
// such span to the next; suggestions are offered until accepted.
#include "LuRedactionEditor.h"
#include "LuRedactionPanel.h"
#include "LuRegionTimeline.h"
#include "DraveloResources.h"
#include "Translation.h"

#include <QApplication>
#include <QLayout>
#include <QSignalSpy>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

namespace {
const QString kFront = QStringLiteral("front");

LuRedactRegionList emptyList()
{
    LuRedactRegionList list;
    list.setFrameRate(30);
    list.setPictureSize(kFront, QSize(1920, 1080));
    list.setPictureSize(QStringLiteral("rear"), QSize(1280, 720));
    return list;
}

// Drags on the canvas from one source pixel to another.
void drag(LuRedactionCanvas *canvas, const QPointF &from, const QPointF &to)
{
    const LuPictureMapping map = canvas->mapping();
    const QPoint a = map.toWidget(from).toPoint();
    const QPoint b = map.toWidget(to).toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, a);
    QTest::mouseMove(canvas, (a + b) / 2);
    QTest::mouseMove(canvas, b);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, b);
}
}

class tst_LuRedactionPanel : public QObject
{
    Q_OBJECT

    // The editor on the front channel's marked range, frames 0 to 299,
    // the picture at frame 50, in a panel as wide as a pane.
    struct Fixture {
        LuRedactionEditor editor;
        LuRedactionPanel panel{&editor};
        explicit Fixture(const LuRedactRegionList &list = emptyList())
        {
            editor.setList(list);
            editor.setChannel(kFront);
            editor.setRange(0, 299);
            editor.setCurrentFrame(50);
            panel.resize(900, 640);
            panel.show();
        }
    };

private slots:
    void initTestCase()
    {
        initDraveloResources();
        QApplication::installTranslator(appTranslator());
    }

    void cleanupTestCase()
    {
        // The source texts again for whatever runs after.
        int chinese = 2;
        loadTranslation(chinese);
    }

    // The panel lies over the window's picture area, some 400 pixels wide in
    // a small window: in every language the tools must stay whole (a cut
    // "Previous to check" was seen), side by side without overlapping, and
    // leave the picture most of the height.
    void toolsStayWholeInANarrowPaneInEveryLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("width");
        for (int language = 0; language < 5; ++language)
            for (int width : {400, 560, 800})
                QTest::addRow("%s %d", qPrintable(languageNames().at(language)), width) << language << width;
    }

    void toolsStayWholeInANarrowPaneInEveryLanguage()
    {
        QFETCH(int, language);
        QFETCH(int, width);
        loadTranslation(language);
        Fixture f;
        QCoreApplication::processEvents();
        f.panel.resize(width, 480);
        QVERIFY(QTest::qWaitForWindowExposed(&f.panel));
        f.panel.layout()->activate();
        QCoreApplication::processEvents();
        QList<QToolButton *> buttons;
        for (QToolButton *b : f.panel.findChildren<QToolButton *>())
            if (b->isVisible())
                buttons << b;
        QVERIFY(buttons.size() >= 17);
        const QRect panel = f.panel.rect();
        for (QToolButton *b : buttons) {
            const QRect r(b->mapTo(&f.panel, QPoint(0, 0)), b->size());
            QVERIFY2(panel.contains(r), qPrintable(b->text()));
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
            QVERIFY2(b->height() >= b->sizeHint().height(), qPrintable(b->text()));
            for (QToolButton *other : buttons) {
                const QRect o(other->mapTo(&f.panel, QPoint(0, 0)), other->size());
                QVERIFY2(other == b || !o.intersects(r), qPrintable(b->text() + QLatin1String(" / ") + other->text()));
            }
        }
        // Below the tools, the picture keeps most of the pane.
        QVERIFY2(f.panel.canvas()->height() > 480 / 2, qPrintable(QString::number(f.panel.canvas()->height())));
        QVERIFY(f.panel.canvas()->geometry().top() >= buttons.first()->mapTo(&f.panel, QPoint(0, 0)).y());
    }

    void drawsARegionOfTheRightPixels()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.panel));
        LuRedactionCanvas *canvas = f.panel.canvas();
        // The canvas is wider than the picture's proportion: black bars.
        const QRectF picture = canvas->mapping().pictureRect();
        QVERIFY(picture.top() > 0 || picture.left() > 0);
        QVERIFY(picture.width() < 1920);

        const QPoint a(int(picture.left() + 100), int(picture.top() + 60));
        const QPoint b(int(picture.left() + 180), int(picture.top() + 100));
        QTest::mousePress(canvas, Qt::LeftButton, {}, a);
        QTest::mouseMove(canvas, b);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, b);

        QCOMPARE(f.editor.list().regions().size(), 1);
        const LuRedactRegion &r = f.editor.list().regions().at(0);
        const double scale = 1920.0 / picture.width();
        const QRect expected(QPoint(int(std::floor((a.x() - picture.left()) * scale)),
                                    int(std::floor((a.y() - picture.top()) * scale))),
                             QPoint(int(std::ceil((b.x() - picture.left()) * scale)) - 1,
                                    int(std::ceil((b.y() - picture.top()) * scale)) - 1));
        QCOMPARE(r.boxAt(50), expected);
        // From the frame shown to the end of the range, until followed.
        QCOMPARE(r.first(), 50);
        QCOMPARE(r.last(), 299);
        QCOMPARE(r.keys().keys(), QList<int>{50});
        QCOMPARE(r.channel(), kFront);
        QCOMPARE(r.origin(), LuRedactRegion::Hand);
        QVERIFY(r.accepted());
        // On the picture, taken, and drawn where it was drawn.
        QCOMPARE(canvas->boxes().size(), 1);
        QCOMPARE(canvas->selected(), 0);
        QVERIFY(std::abs(canvas->shownRect(0).left() - a.x()) <= 1);
        QVERIFY(std::abs(canvas->shownRect(0).bottom() - b.y()) <= 1);
        QCOMPARE(f.panel.timeline()->bars().size(), 1);
    }

    void everyEditUndoesAndComesBack()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.panel));
        LuRedactionCanvas *canvas = f.panel.canvas();
        QVector<LuRedactRegionList> states{f.editor.list()};
        drag(canvas, QPointF(200, 200), QPointF(400, 300));
        states << f.editor.list();
        // Ten frames on, the box moved: a key there, the frames between
        // carried from one key to the other.
        f.editor.setCurrentFrame(60);
        drag(canvas, QPointF(300, 250), QPointF(500, 350));
        states << f.editor.list();
        QCOMPARE(f.editor.list().regions().size(), 1);
        QCOMPARE(f.editor.list().regions().at(0).keys().keys(), (QList<int>{50, 60}));
        // The mouse moves by whole pixels of the smaller picture on screen.
        const QPoint moved = f.editor.list().regions().at(0).boxAt(60).topLeft();
        const QPoint between = f.editor.list().regions().at(0).boxAt(55).topLeft();
        QVERIFY((moved - QPoint(400, 300)).manhattanLength() <= 6);
        QVERIFY((between - QPoint(300, 250)).manhattanLength() <= 6);
        // Split at 55, the rest ended at 58, the first part deleted.
        f.editor.setCurrentFrame(55);
        f.editor.select(0);
        QTest::keyClick(canvas, Qt::Key_S);
        states << f.editor.list();
        QCOMPARE(f.editor.list().regions().size(), 2);
        QCOMPARE(f.editor.list().regions().at(0).last(), 54);
        QCOMPARE(f.editor.list().regions().at(1).first(), 55);
        QCOMPARE(f.editor.selected(), 1);
        f.editor.setCurrentFrame(58);
        QTest::keyClick(canvas, Qt::Key_E);
        states << f.editor.list();
        QCOMPARE(f.editor.list().regions().at(1).last(), 58);
        f.editor.select(0);
        f.editor.setCurrentFrame(52);
        QTest::keyClick(canvas, Qt::Key_Delete);
        states << f.editor.list();
        QVERIFY(f.editor.list().regions().at(0).deleted());
        QVERIFY(canvas->boxes().isEmpty());
        QCOMPARE(f.panel.timeline()->bars().size(), 1);
        QCOMPARE(f.editor.undoStack()->count(), states.size() - 1);

        // Back step by step to nothing, with the keys and the button.
        for (int i = states.size() - 2; i >= 0; --i) {
            if (i % 2)
                QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
            else
                f.panel.button(QStringLiteral("undo"))->click();
            QVERIFY(f.editor.list() == states.at(i));
        }
        QVERIFY(!f.panel.button(QStringLiteral("undo"))->isEnabled());
        QVERIFY(f.panel.timeline()->bars().isEmpty());
        // And forward again to the end.
        for (int i = 1; i < states.size(); ++i) {
            if (i % 2)
                QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            else
                QTest::keyClick(canvas, Qt::Key_Y, Qt::ControlModifier);
            QVERIFY(f.editor.list() == states.at(i));
        }
        // Every change is kept in the regions' own history too.
        QVERIFY(f.editor.list().regions().at(0).history().size() >= 4);
    }

    void barsShowChecksAndTheKeysGoFromOneToTheNext()
    {
        LuRedactRegionList list = emptyList();
        LuRedactRegion a = LuRedactRegion::drawn(QStringLiteral("r1"), kFront, 10, QRect(100, 100, 50, 50));
        a.extendTo(200);
        a.setFollowed({}, {{80, 99, false}, {150, 160, false}});
        LuRedactRegion b = LuRedactRegion::drawn(QStringLiteral("r2"), kFront, 100, QRect(600, 100, 50, 50));
        b.extendTo(140);
        b.setFollowed({}, {{120, 130, false}});
        // Another channel's span is not this picture's to check.
        LuRedactRegion c = LuRedactRegion::drawn(QStringLiteral("r3"), QStringLiteral("rear"), 20, QRect(0, 0, 9, 9));
        c.extendTo(40);
        c.setFollowed({}, {{30, 35, false}});
        list.add(a);
        list.add(b);
        list.add(c);
        Fixture f(list);
        f.editor.setCurrentFrame(0);
        QVERIFY(QTest::qWaitForWindowExposed(&f.panel));
        // The window answers a request for a frame by showing it.
        connect(&f.panel, &LuRedactionPanel::frameRequested, &f.editor, &LuRedactionEditor::setCurrentFrame);

        LuRegionTimeline *timeline = f.panel.timeline();
        QCOMPARE(timeline->bars().size(), 2);
        QCOMPARE(timeline->checkRects(0).size(), 2);
        QCOMPARE(timeline->checkRects(1).size(), 1);
        QCOMPARE(timeline->checkRects(0).at(0).left(), timeline->xOfFrame(80));
        QCOMPARE(timeline->checkRects(1).at(0).left(), timeline->xOfFrame(120));
        QCOMPARE(timeline->barRect(0).left(), timeline->xOfFrame(10));

        LuRedactionCanvas *canvas = f.panel.canvas();
        const QVector<int> forward{80, 120, 150, 150};
        for (int expected : forward) {
            QTest::keyClick(canvas, Qt::Key_PageDown);
            QCOMPARE(f.editor.currentFrame(), expected);
            QCOMPARE(timeline->currentFrame(), expected);
        }
        // At 150 the box is orange: to be checked.
        QCOMPARE(canvas->boxes().size(), 1);
        QVERIFY(canvas->boxes().at(0).check);
        QTest::keyClick(canvas, Qt::Key_PageUp);
        QCOMPARE(f.editor.currentFrame(), 120);
        f.panel.button(QStringLiteral("previousCheck"))->click();
        QCOMPARE(f.editor.currentFrame(), 80);

        // Confirmed, the span is no longer marked nor gone to.
        f.editor.select(0);
        QTest::keyClick(canvas, Qt::Key_Return);
        QCOMPARE(timeline->checkRects(0).size(), 1);
        f.editor.setCurrentFrame(0);
        f.panel.button(QStringLiteral("nextCheck"))->click();
        QCOMPARE(f.editor.currentFrame(), 120);
    }

    void keysOfTheMode()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.panel));
        LuRedactionCanvas *canvas = f.panel.canvas();
        QTest::keyClick(canvas, Qt::Key_D);
        QVERIFY(canvas->drawing());
        QVERIFY(f.panel.button(QStringLiteral("draw"))->isChecked());
        drag(canvas, QPointF(100, 100), QPointF(300, 300));
        // Drawing ends with the box.
        QVERIFY(!canvas->drawing());
        QTest::keyClick(canvas, Qt::Key_V);
        QCOMPARE(canvas->preview(), LuRedactionCanvas::Preview::Blur);
        f.panel.setPreviewStyle(LuRedactionCanvas::Preview::Pixelate);
        QCOMPARE(canvas->preview(), LuRedactionCanvas::Preview::Pixelate);
        QTest::keyClick(canvas, Qt::Key_V);
        QCOMPARE(canvas->preview(), LuRedactionCanvas::Preview::Outline);

        // The window's keys (a frame step) go on to the window; Escape leaves.
        QSignalSpy unhandled(&f.panel, &LuRedactionPanel::keyUnhandled);
        QSignalSpy leave(&f.panel, &LuRedactionPanel::leaveRequested);
        QTest::keyClick(canvas, Qt::Key_Period);
        QTest::keyClick(canvas, Qt::Key_Comma);
        QCOMPARE(unhandled.count(), 2);
        QCOMPARE(unhandled.at(0).at(0).toInt(), int(Qt::Key_Period));
        QTest::keyClick(canvas, Qt::Key_Escape);
        QCOMPARE(leave.count(), 1);
        QCOMPARE(f.editor.list().regions().size(), 1);
    }

    void suggestionsWaitForAPerson()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.panel));
        LuRedactRegion face =
            LuRedactRegion::suggested(QStringLiteral("r1"), kFront, QStringLiteral("face"), 50, QRect(10, 10, 40, 40));
        LuRedactRegion plate =
            LuRedactRegion::suggested(QStringLiteral("r1"), kFront, QStringLiteral("plate"), 50, QRect(900, 700, 120, 30));
        QVERIFY(f.editor.addSuggestions({face, plate}));
        QCOMPARE(f.editor.list().regions().at(0).id(), QStringLiteral("r1"));
        QCOMPARE(f.editor.list().regions().at(1).id(), QStringLiteral("r2"));
        LuRedactionCanvas *canvas = f.panel.canvas();
        QCOMPARE(canvas->boxes().size(), 2);
        QVERIFY(canvas->boxes().at(0).suggested && canvas->boxes().at(1).suggested);
        // Nothing of them goes into the video yet.
        QVERIFY(f.editor.list().boxesAt(kFront, 50).isEmpty());

        // Taken with the mouse, accepted; the other rejected.
        const QPoint onFace = canvas->mapping().toWidget(QPointF(30, 30)).toPoint();
        QTest::mouseClick(canvas, Qt::LeftButton, {}, onFace);
        QCOMPARE(f.editor.selected(), 0);
        QVERIFY(f.panel.button(QStringLiteral("accept"))->isEnabled());
        QTest::keyClick(canvas, Qt::Key_A);
        f.editor.select(1);
        f.panel.button(QStringLiteral("reject"))->click();
        QCOMPARE(f.editor.list().boxesAt(kFront, 50), QVector<QRect>{QRect(10, 10, 40, 40)});
        QCOMPARE(canvas->boxes().size(), 1);
        QVERIFY(!canvas->boxes().at(0).suggested);
        QCOMPARE(f.editor.list().regions().at(0).detector(), QStringLiteral("face"));
    }
};

QTEST_MAIN(tst_LuRedactionPanel)
#include "tst_LuRedactionPanel.moc"
