// The yardstick for the player's start-up: a bare window holding only a web
// engine view, nothing loaded into it.
#include <QApplication>
#include <QWebEngineView>

#include <unistd.h>

int main(int argc, char **argv)
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication application(argc, argv);
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("bare web view"));
    view.resize(1266, 720);
    view.show();
    return application.exec();
}
