#include "app/main_window.h"
#include "app/qt_clipboard.h"
#include "app/qt_services.h"

#include <QApplication>
#include <QGuiApplication>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    // Without a display Qt would abort with a long message; say what to do instead.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "flowrig: no display found; run it on a desktop or under xvfb-run.\n");
        return 1;
    }
    QApplication app(argc, argv);
    // Qt takes the desktop's locale for the C library; numbers in files and cells always
    // use a point, so keep the C library's number formats neutral.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Flowrig");
    QApplication::setApplicationVersion("2.0.0");

    flowrig::QtMessages messages;
    flowrig::QtClock clock;
    flowrig::QtFileChooser files;
    flowrig::QtClipboard clipboard;
    flowrig::AppContext ctx;
    ctx.messages = &messages;
    ctx.clock = &clock;
    ctx.files = &files;
    ctx.clipboard = &clipboard;

    flowrig::MainWindow window(ctx);
    files.set_parent(&window);
    window.show();
    return app.exec();
}
