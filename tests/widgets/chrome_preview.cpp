// chrome_preview <language index> <picture.png>
// Opens a frameless window with its title bar and the alert in the given
// language, saves a picture of the whole screen, and exits.
#include "DraveloResources.h"
#include "HWAlertDialog.h"
#include "LuBasicWidget.h"
#include "LuFontFallback.h"
#include "LuTitleBar.h"
#include "Translation.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {
class PreviewWindow : public LuBasicWidget
{
public:
    PreviewWindow()
    {
        initTitleBar();
        titleBar()->setTitleContent(QStringLiteral("Dravelo Player V1.21.0713"), 9);
        setWindowTitle(titleBar()->titleContent());
        setStyleSheet(QStringLiteral("background-color: rgb(34, 34, 34);"));

        auto *grid = new QGridLayout(this);
        grid->setContentsMargins(16, 35 + 16, 16, 16);
        const char *const sources[] = {"打开文件", "播放/暂停", "快放(较快)", "保持画面比例", "最大速度", "当前纬度"};
        int row = 0;
        for (const char *source : sources) {
            auto *text = new QLabel(QCoreApplication::translate("RovixMainWidget", source));
            text->setStyleSheet(QStringLiteral("color: rgb(245, 245, 245); font: 13px \"微软雅黑\";"));
            grid->addWidget(text, row++, 0, 1, 10);
        }
        // Every title bar image, normal and hover, on the bar's colour.
        const char *const images[] = {"icon_top_set", "icon_top_narrow", "icon_top_recovery", "icon_top_enlarge",
                                      "icon_top_cancel"};
        int column = 0;
        for (const char *image : images) {
            for (const char *suffix : {"", "_press"}) {
                auto *icon = new QLabel;
                icon->setStyleSheet(QStringLiteral("background-color: rgb(17, 17, 17);"));
                icon->setPixmap(QPixmap(QStringLiteral(":/images/images/%1%2.png")
                                            .arg(QLatin1String(image), QLatin1String(suffix))));
                grid->addWidget(icon, row, column++);
            }
        }
    }
};
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: chrome_preview <language index> <picture.png>\n");
        return 2;
    }
    initDraveloResources();
    int language = QString::fromLocal8Bit(argv[1]).toInt();
    loadTranslation(language);
    QApplication::installTranslator(appTranslator());
    LuFontFallback::install(language);
    const QString picture = QString::fromLocal8Bit(argv[2]);

    PreviewWindow window;
    window.setGeometry(40, 40, 760, 380);
    window.show();

    bool saved = false;
    QTimer::singleShot(300, [&] {
        QTimer::singleShot(700, [&] {
            saved = QGuiApplication::primaryScreen()->grabWindow(0).save(picture);
            if (QWidget *alert = QApplication::activeModalWidget())
                alert->close();
        });
        HWAlertDialog::information(&window, QCoreApplication::translate("RovixMainWidget", "提示"),
                                   QStringLiteral("Need update application, pls contact productor"));
        QCoreApplication::quit();
    });
    application.exec();
    return saved ? 0 : 1;
}
