#include "app/program_start.h"

#include "app/command_line.h"
#include "app/file_commands.h"
#include "app/recovery_keeper.h"
#include "app/run_commands.h"

#include <QLabel>
#include <QPointer>
#include <QStatusBar>
#include <QTextStream>

#include <memory>

namespace flowrig {

namespace {

// Offer the copy a program that did not close properly left. Yes opens it as an
// unsaved design with no file name; No deletes it. True when it was opened.
bool offer_recovery(MainWindow& window, RecoveryKeeper& keeper)
{
    std::optional<QDateTime> when = keeper.left_over();
    if (!when)
        return false;
    QString question = recovery_question(when->time().toString("HH:mm:ss"));
    AppContext& ctx = window.context();
    MsgAnswer answer =
        ctx.msg().show(question.toStdString(), kAppTitle, MsgIcon::Question, MsgButtons::YesNo);
    if (answer != MsgAnswer::Yes) {
        keeper.discard();
        return false;
    }
    // The copy stays on disk until the design is saved or replaced: a second crash
    // must not lose it.
    open_design_file(window, keeper.path().toStdString(), OpenAs::Recovered);
    return true;
}

// A note at the status bar's right end while this window's work is not being kept
// for recovery. It comes into being the first time it is needed, so a window whose
// work is kept looks exactly as it always has.
void show_recovery_state(MainWindow& window, RecoveryKeeper& keeper)
{
    // The first call and the connected copy share the one note.
    auto update = [w = &window, kept = std::make_shared<QPointer<QLabel>>()](const QString& why) {
        QPointer<QLabel>& note = *kept;
        if (!note && why.isEmpty())
            return;
        if (!note) {
            note = new QLabel(kNotKeptText);
            note->setObjectName("recovery_state");
            w->statusBar()->addPermanentWidget(note);
        }
        note->setToolTip(why);
        note->setVisible(!why.isEmpty());
    };
    update(keeper.not_kept());
    QObject::connect(&keeper, &RecoveryKeeper::keeping_changed, &window, update);
}

} // namespace

QString recovery_question(const QString& time)
{
    return QString("Flowrig did not close properly. Recover the unsaved design from %1?").arg(time);
}

std::optional<int> answer_command_line(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    switch (line.action) {
    case CommandLine::Action::Help: out << command_line_help() << Qt::flush; return 0;
    case CommandLine::Action::Version: out << command_line_version() << Qt::flush; return 0;
    case CommandLine::Action::Usage:
        err << "flowrig: " << line.error << "\n\n" << command_line_help() << Qt::flush;
        return kUsageExit;
    case CommandLine::Action::Run: break;
    }
    return std::nullopt;
}

Started start_program(AppContext& ctx, const QStringList& arguments, const StartOptions& options,
                      QTextStream& out, QTextStream& err)
{
    Started started;
    CommandLine line = parse_command_line(arguments);
    if (std::optional<int> status = answer_command_line(line, out, err)) {
        started.exit_code = *status;
        return started;
    }

    started.window = std::make_unique<MainWindow>(ctx, options.window);
    MainWindow& window = *started.window;
    started.recovery = new RecoveryKeeper(window.editor(), options.recovery_dir, &window);
    QObject::connect(&window, &MainWindow::design_clean, started.recovery,
                     &RecoveryKeeper::mark_clean);
    // The copy is written before a run starts: a run is where a crash is likeliest.
    if (RunCommands* run = run_commands_of(window))
        QObject::connect(run, &RunCommands::about_to_start, started.recovery,
                         &RecoveryKeeper::save_now);
    show_recovery_state(window, *started.recovery);
    window.show();
    bool recovered = offer_recovery(window, *started.recovery);
    if (!line.design.isEmpty() && !recovered)
        open_design_file(window, line.design.toStdString());
    return started;
}

} // namespace flowrig
