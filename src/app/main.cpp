#include "app/command_line.h"
#include "app/main_window.h"
#include "app/program_start.h"
#include "app/qt_clipboard.h"
#include "app/qt_services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

void name_application()
{
    QCoreApplication::setApplicationName("Flowrig");
    QCoreApplication::setApplicationVersion("2.0.0");
}

// While the application connects to the display, Qt's messages wait here: a display
// that cannot be reached ends in Qt's fatal message and an abort (a core dump),
// which becomes one sentence and status 1 instead.
QStringList held_messages;
QtMessageHandler qt_handler = nullptr;

void connecting_handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        QByteArray where = qgetenv("WAYLAND_DISPLAY");
        if (where.isEmpty())
            where = qgetenv("DISPLAY");
        std::fprintf(stderr,
                     "flowrig: the display %s cannot be reached; run it on a desktop or under "
                     "xvfb-run.\n",
                     where.isEmpty() ? "(none set)" : where.constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    held_messages << qFormatLogMessage(type, context, text);
}

// The display answered: Qt's messages go where they always go, the held ones first.
void connected()
{
    qInstallMessageHandler(qt_handler);
    for (const QString& text : std::as_const(held_messages))
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    held_messages.clear();
}

} // namespace

int main(int argc, char** argv)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Without a display Qt would abort with a long message; say what to do instead.
    // --help, --version and a wrong option still answer.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        QCoreApplication core(argc, argv);
        name_application();
        flowrig::CommandLine line = flowrig::parse_command_line(core.arguments());
        if (std::optional<int> status = flowrig::answer_command_line(line, out, err))
            return *status;
        std::fprintf(stderr, "flowrig: no display found; run it on a desktop or under xvfb-run.\n");
        return 1;
    }
    qt_handler = qInstallMessageHandler(connecting_handler);
    QApplication app(argc, argv);
    connected();
    // Qt takes the desktop's locale for the C library; numbers in files and cells always
    // use a point, so keep the C library's number formats neutral.
    std::setlocale(LC_NUMERIC, "C");
    name_application();

    flowrig::QtMessages messages;
    flowrig::QtClock clock;
    flowrig::QtFileChooser files;
    flowrig::QtClipboard clipboard;
    flowrig::AppContext ctx;
    ctx.messages = &messages;
    ctx.clock = &clock;
    ctx.files = &files;
    ctx.clipboard = &clipboard;

    flowrig::Started started = flowrig::start_program(ctx, app.arguments(), {}, out, err);
    if (!started.window)
        return started.exit_code;
    files.set_parent(started.window.get());
    return app.exec();
}
