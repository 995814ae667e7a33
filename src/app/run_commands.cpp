#include "app/run_commands.h"

#include "app/main_window.h"
#include "app/qt_services.h"
#include "app/run_window_host.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "settings/ui/settings_dialog.h"
#include "simulation/capture.h"
#include "simulation/run_controller.h"

#include <QAction>
#include <QLineEdit>

namespace flowrig {

namespace {

// Everything a run in the window needs, owned by the main window.
class WindowRun : public QObject {
public:
    explicit WindowRun(MainWindow& w)
        : QObject(&w), clock_(w.context().clock ? *w.context().clock : own_clock_),
          host_(clock_, w.grid(),
                {w.status_panel(1), w.status_panel(2), w.status_panel(3), w.status_panel(4),
                 w.status_panel(5), w.status_panel(6)},
                hooks(w), 1.0, this),
          painter_(*w.canvas(), w.context().draw),
          controller_(w.context().sheet, w.context().settings, w.context().msg(), clock_, host_,
                      painter_, file_)
    {
        setObjectName("window_run");
    }

    RunController& controller() { return controller_; }

private:
    static RunWindowHost::Hooks hooks(MainWindow& w)
    {
        RunWindowHost::Hooks h;
        // The run reads the settings dialog's fields at every check, as the user may
        // change them from the toolbar's Time button while it runs.
        h.process_time_text = [&w] {
            // Closing the window ends the program at once: a run in progress sees its
            // time as over at the next check and returns without another step.
            if (w.shutting_down())
                return std::string("0");
            return w.settings_dialog()->process_time_field()->text().toStdString();
        };
        h.set_process_time_text = [&w](const std::string& text) {
            w.settings_dialog()->process_time_field()->setText(QString::fromStdString(text));
        };
        h.data_file_text = [&w] { return w.settings_dialog()->fields().data_file; };
        // The design knows what is placed; the run fills the results grid from it.
        h.icon_visible = [&w](int slot) { return w.context().sheet.is_placed(slot); };
        h.redraw_lines = [&w] { w.canvas()->redraw_connections(); };
        return h;
    }

    QtClock own_clock_; // when the context brings no clock of its own
    Clock& clock_;
    RunWindowHost host_;
    CanvasFlowPainter painter_;
    DiskResultsFile file_;
    RunController controller_;
};

} // namespace

void wire_run(MainWindow& window)
{
    auto* run = new WindowRun(window);
    DesignEditor* editor = &window.editor();
    auto start = [run, editor] {
        // No undo or redo while the run goes on: it reads the design at every step.
        const bool was_running = editor->running();
        editor->set_running(true);
        run->controller().startpro();
        editor->set_running(was_running);
    };
    auto stop = [run] { run->controller().request_stop(); };
    auto clear = [run] { run->controller().clear_data(); };
    const MenuActions& m = window.menu();
    const ToolbarActions& t = window.tools();
    QObject::connect(m.mnustart, &QAction::triggered, run, start);
    QObject::connect(t.tblstart, &QAction::triggered, run, start);
    QObject::connect(m.mnustop, &QAction::triggered, run, stop);
    QObject::connect(t.tblstop, &QAction::triggered, run, stop);
    QObject::connect(t.tblclear, &QAction::triggered, run, clear);
}

RunController* run_controller_of(MainWindow& window)
{
    auto* run = window.findChild<WindowRun*>("window_run", Qt::FindDirectChildrenOnly);
    return run ? &run->controller() : nullptr;
}

} // namespace flowrig
