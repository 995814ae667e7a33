/*
 * Adds scenarios to the window: loading and unloading in the Functions menu, "Save run as
 * scenario" in the File menu, a status-bar label naming the loaded scenario, and Trip, Stick and
 * Clear fault entries on an item's menu while a run goes on. Loading reads the file, checks it
 * against the design on screen and hands it to the run session; opening a scenario as a file first
 * reads and checks the design it names, and only then has FileCommands replace the design on
 * screen. The run's running_changed and the editor's design_replaced keep the entries current and
 * drop a scenario whose design is gone, waiting for a run to end first. Faults the host reports
 * are shown on canvas icons.
 */
#include "app/scenario_commands.h"

#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/run_commands.h"
#include "app/run_log_dock.h"
#include "app/run_window_host.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "editor/icon_item.h"
#include "files/design_file.h"
#include "files/design_io.h"
#include "files/safe_save.h"
#include "model/run_error.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>

namespace flowrig {

namespace {

constexpr const char* kScenarioFileExtension = "frs";

QString file_name_of(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).fileName();
}

} // namespace

std::vector<FileFilter> scenario_filters()
{
    // Saving offers only the first filter; the second is for opening.
    return {{"Scenario Files (*.frs)", "*.frs"}, {"All Files (*.*)", "*"}};
}

ScenarioCommands::ScenarioCommands(RunCommands& run, DesignEditor& editor, FileCommands& files,
                                   Messages& messages, FileChooser* chooser, const Places& places)
    : QObject(&places.window), run_(run), editor_(editor), files_(files), messages_(messages),
      chooser_(chooser), canvas_(places.canvas), name_(new QLabel)
{
    setObjectName("window_scenarios");

    // Only a loaded scenario shows: without one the status bar is as it always was.
    name_->setObjectName("scenarioname");
    places.window.statusBar()->addPermanentWidget(name_);
    name_->hide();

    QMenu& functions = places.functions;
    functions.addSeparator()->setObjectName("mnuhypscenario");
    load_ = functions.addAction(QString("S&cenario") + QChar(0x2026));
    load_->setObjectName("mnuscenario");
    connect(load_, &QAction::triggered, this, [this] { choose_scenario(); });
    unload_ = functions.addAction("&Unload scenario");
    unload_->setObjectName("mnuunloadscenario");
    connect(unload_, &QAction::triggered, this, &ScenarioCommands::unload);

    save_run_ = new QAction(QString("Save r&un as scenario") + QChar(0x2026), &places.file);
    save_run_->setObjectName("mnusaverun");
    QAction* before = places.file_boundary;
    // Save run goes before the File menu's boundary action while that action is still in the menu;
    // otherwise insertAction with null appends it.
    places.file.insertAction(before && places.file.actions().contains(before) ? before : nullptr,
                             save_run_);
    connect(save_run_, &QAction::triggered, this, [this] { save_run_as_scenario(); });

    connect(&run_, &RunCommands::running_changed, this, [this](bool running) {
        // A drop held back during the run happens as soon as it ends.
        if (!running && drop_after_run_)
            unload();
        sync_entries();
    });
    // Another design: the scenario was for the one before.
    connect(&editor_, &DesignEditor::design_replaced, this, [this] {
        // unload refuses while a run goes on, so the drop waits for the run's end.
        if (run_.session().running())
            drop_after_run_ = true;
        else
            unload();
    });
    if (canvas_) {
        connect(canvas_, &Canvas::item_menu_opening, this, [this](QMenu* menu, int slot) {
            if (menu)
                add_fault_entries(*menu, slot);
        });
        // Icons can only be marked when there is a canvas.
        connect(&run_.host(), &RunWindowHost::faults_changed, this, &ScenarioCommands::mark_faults);
    }
    // FileCommands hands scenario files it is asked to open to this object.
    files_.set_scenario_opener(this);
    sync_entries();
}

void ScenarioCommands::sync_entries()
{
    const bool running = run_.session().running();
    load_->setEnabled(!running);
    unload_->setVisible(!path_.empty());
    unload_->setEnabled(!running && !path_.empty());
    // Saving a run needs a run to replay: any state but Idle.
    save_run_->setEnabled(run_.session().session_state() != SessionState::Idle);
}

void ScenarioCommands::mark_faults()
{
    const bool running = run_.session().running();
    const std::map<int, FaultKind>& faults = run_.host().faults();
    // Every kind and index up to kItemLimit is visited; an icon shows a fault only during a run
    // and only if the host holds a fault for its slot.
    for (Kind kind : kAllKinds)
        for (int n = 0; n < kItemLimit; ++n)
            if (IconItem* icon = canvas_->icon(kind, n))
                icon->set_faulted(running && faults.count(slot_of(kind, n)) > 0);
}

void ScenarioCommands::show_loaded()
{
    if (path_.empty()) {
        name_->clear();
        name_->setToolTip(QString());
        name_->hide();
    } else {
        name_->setText("Scenario: " + file_name_of(path_));
        name_->setToolTip(QString::fromStdString(path_));
        name_->show();
    }
    sync_entries();
}

void ScenarioCommands::refuse(const std::string& path, const ScenarioError& error)
{
    messages_.warning("The scenario " + file_name_of(path).toStdString() +
                      " was not loaded: " + error.text());
}

bool ScenarioCommands::choose_scenario()
{
    // No loading during a run, and none without a chooser.
    if (run_.session().running() || !chooser_)
        return false;
    std::optional<std::string> name = chooser_->open_file_name(scenario_filters(), 0);
    // A cancelled or empty choice loads nothing.
    if (!name || name->empty())
        return false;
    return load_scenario(*name);
}

std::optional<Scenario> ScenarioCommands::read_or_refuse(const std::string& path)
{
    // During a run a read is refused without a message.
    if (run_.session().running())
        return std::nullopt;
    auto read = read_scenario_file(path);
    if (const auto* error = std::get_if<ScenarioError>(&read)) {
        refuse(path, *error);
        return std::nullopt;
    }
    return std::move(std::get<Scenario>(read));
}

bool ScenarioCommands::load_scenario(const std::string& path)
{
    std::optional<Scenario> read = read_or_refuse(path);
    if (!read)
        return false;
    Scenario& scenario = *read;
    // Checked against the design on screen.
    if (std::optional<ScenarioError> error = check_scenario(scenario, editor_.sheet())) {
        refuse(path, *error);
        return false;
    }
    // The scenario's design is kept for save_run_as_scenario.
    design_path_ = scenario_design_path(path, scenario);
    path_ = path;
    // A newly loaded scenario cancels any drop still waiting for a run's end.
    drop_after_run_ = false;
    run_.session().set_scenario(std::move(scenario));
    show_loaded();
    return true;
}

bool ScenarioCommands::open_scenario_file(const std::string& path)
{
    std::optional<Scenario> read = read_or_refuse(path);
    if (!read)
        return false;
    const Scenario& scenario = *read;
    const std::string design = scenario_design_path(path, scenario);
    if (is_scenario_file_name(design)) {
        // A scenario naming another scenario is refused before anything is read.
        refuse(path, {1, "\"design\" names a scenario, not a design"});
        return false;
    }
    // The scenario is checked against its design before the design on screen goes.
    Flowsheet trial;
    try {
        read_design_file(design, trial);
    } catch (const RunError& e) {
        if (std::optional<std::string> text = open_failure_message(e))
            messages_.warning(*text);
        return false;
    }
    if (std::optional<ScenarioError> error = check_scenario(scenario, trial)) {
        refuse(path, *error);
        return false;
    }
    // Stops if the design cannot be opened or its opening is abandoned.
    if (!files_.open_design_file(design))
        return false;
    // The file is read again and checked once more, now against the design just opened.
    return load_scenario(path);
}

void ScenarioCommands::unload()
{
    if (run_.session().running())
        return;
    // The waiting drop is cancelled even when no scenario is loaded.
    drop_after_run_ = false;
    if (path_.empty())
        return;
    path_.clear();
    design_path_.clear();
    run_.session().set_scenario(std::nullopt);
    show_loaded();
}

void ScenarioCommands::instruct(int slot, FaultKind kind)
{
    RunSession& session = run_.session();
    if (!session.running())
        return;
    // The instruction only takes effect while a run goes on; the dock then syncs to show anything
    // it added to the log, and the wake makes the run act on it now.
    session.instruct(slot, kind);
    run_.log_dock().sync();
    run_.host().wake();
}

void ScenarioCommands::add_fault_entries(QMenu& menu, int slot)
{
    // Outside a run the item's menu gets no fault entries.
    if (!run_.session().running())
        return;
    menu.addSeparator();
    struct Entry {
        const char* caption;
        const char* name;
        FaultKind kind;
    };
    for (const Entry& e : {Entry{"T&rip", "fault_trip", FaultKind::Trip},
                           Entry{"&Stick", "fault_stick", FaultKind::Stick},
                           Entry{"C&lear fault", "fault_clear", FaultKind::None}}) {
        QAction* a = menu.addAction(e.caption);
        a->setObjectName(e.name);
        // The kind is copied so the lambda does not refer to the loop's entry.
        const FaultKind kind = e.kind;
        connect(a, &QAction::triggered, this, [this, slot, kind] { instruct(slot, kind); });
    }
}

bool ScenarioCommands::save_run_as_scenario()
{
    // The loaded scenario's design wins; otherwise the design's own file name is used.
    std::string design = design_path_;
    if (design.empty())
        design = files_.design_file_name();
    if (design.empty()) {
        messages_.warning("Save the design first: a scenario names the design it plays.");
        return false;
    }
    if (!chooser_)
        return false;
    std::optional<std::string> name =
        chooser_->save_file_name({scenario_filters().front()}, kScenarioFileExtension);
    if (!name || name->empty())
        return false;
    // The replay names its design through design_name_for, from the design's path and the
    // scenario's path.
    const Scenario replay = run_.session().replay_scenario(design_name_for(design, *name));
    try {
        save_file_safely(*name, scenario_text(replay));
    } catch (const RunError& e) {
        // A failure whose message is empty warns nothing but still returns false.
        if (std::optional<std::string> text = save_failure_message(e))
            messages_.warning(*text);
        return false;
    }
    return true;
}

ScenarioCommands* wire_scenarios(MainWindow& window)
{
    RunCommands* run = window.run_commands();
    const MenuActions& m = window.menu();
    auto* functions = qobject_cast<QMenu*>(m.mnustart->parent());
    // Nothing is built without run commands, the Functions menu (the parent of mnustart) or the
    // File menu.
    if (!run || !functions || !m.mnufile)
        return nullptr;
    AppContext& ctx = window.context();
    return new ScenarioCommands(*run, window.editor(), window.file_commands(), ctx.msg(), ctx.files,
                                {window, *functions, *m.mnufile, m.mnuhyp1, window.canvas()});
}

} // namespace flowrig
