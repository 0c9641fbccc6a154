// Without a libmpv that opens, the window still starts, and says in the
// user's language why nothing plays instead of leaving its cover up
// without a word.
#include "PlayerWindow.h"
#include "RovixMainWidget.h"

#include "DraveloMaps.h"
#include "DraveloResources.h"
#include "HWDefaultSettings.h"
#include "LuMpvLibrary.h"
#include "LuNoticeBar.h"
#include "LuPrintSink.h"
#include "QuietLog.h"
#include "TestClips.h"

#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <memory>

class tst_PlayerUnavailable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        QuietLog::install();
        LuPrintSink::setTarget(LuPrintSink::Drop);
        initDraveloResources();
        initDraveloMaps();
        // Before any player exists: the library is looked for once.
        LuMpvLibrary::openInstead("libmpv-that-is-not-installed.so.2");
    }

    void saysWhyNothingPlays()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
        QVERIFY(TestClips::makeVideo(clip, 2, 320, 180, false));
        const QString clip2 = dir.filePath(QStringLiteral("clip2.mp4"));
        QVERIFY(QFile::copy(clip, clip2));
        HWDefaultSettings::instance()->resetPreferences();
        HWDefaultSettings::instance()->setLastFileList({});
        LuPlayerApp player;
        RovixMainWidget &window = *player.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.openFiles({clip});
        QTRY_VERIFY_WITH_TIMEOUT(window.notice()->isVisible(), 10000);
        QCOMPARE(int(window.notice()->kind()), int(LuNoticeBar::Problem));
        const QString said = window.notice()->text();
        QVERIFY2(said.contains(QLatin1String("libmpv")) && said.contains(QLatin1String("libmpv-that-is-not-installed")),
                 qPrintable(said));
        QVERIFY(!LuMpvLibrary::instance());
        QVERIFY2(QString::fromLocal8Bit(LuMpvLibrary::loadError()).contains(QLatin1String("libmpv-that-is-not-installed")),
                 LuMpvLibrary::loadError());
        // Said once, not for every pane or file: a second file is taken and
        // given to the panes at once, and no pane tries the library again.
        window.openFiles({clip, clip2});
        QCOMPARE(window.recordings().size(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(window.notice()->history().size(), 1);
    }
};

QTEST_MAIN(tst_PlayerUnavailable)
#include "tst_PlayerUnavailable.moc"
