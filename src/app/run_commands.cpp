#include "app/run_commands.h"

#include "app/main_window.h"
#include "app/qt_services.h"
#include "app/run_window_host.h"
#include "editor/canvas.h"
#include "editor/canvas_item.h"
#include "settings/ui/settings_dialog.h"
#include "simulation/capture.h"
#include "simulation/run_controller.h"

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
        h.icon_visible = [&w](int slot) {
            CanvasItem* icon = w.canvas()->icon(kind_of_slot(slot), number_of_slot(slot));
            return icon != nullptr && !icon->isHidden();
        };
        h.redraw_lines = [&w] { w.context().redraw_lines(); };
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
    auto start = [run] { run->controller().startpro(); };
    auto stop = [run] { run->controller().request_stop(); };
    auto clear = [run] { run->controller().clear_data(); };
    window.register_command("mnustart", start);
    window.register_command("tblstart", start);
    window.register_command("mnustop", stop);
    window.register_command("tblstop", stop);
    window.register_command("tblclear", clear);
}

RunController* run_controller_of(MainWindow& window)
{
    auto* run = window.findChild<WindowRun*>("window_run", Qt::FindDirectChildrenOnly);
    return run ? &run->controller() : nullptr;
}

} // namespace flowrig
