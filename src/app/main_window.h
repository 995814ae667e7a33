#pragma once

#include "app/app_context.h"
#include "model/tool_state.h"
#include "settings/settings_table.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QSizeF>

#include <array>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTableWidget;
class QToolBar;

namespace flowrig {

class Canvas;
class CalculatorWindow;
class DesignEditor;
class EditorCommands;
class ExtrasCommands;
class FileCommands;
class ItemPictures;
class PropertyDialogs;
class RunCommands;
class SettingsCommands;
class SettingsDialog;
class SplashWindow;

struct MainWindowOptions {
    int splash_ms = 1000;      // how long start-up shows the splash window
    std::string settings_path; // flowrig.ini; empty: the default location
};

// Every menu entry that runs a command, by its control name. The parts connect to
// these members, so a misspelt command does not compile.
struct MenuActions {
    // File
    QAction* mnunew = nullptr;
    QAction* mnuopen = nullptr;
    QAction* mnusave = nullptr;
    QAction* mnusaveas = nullptr;
    QAction* mnuprinterdialog = nullptr;
    QAction* mnuprint = nullptr;
    QAction* mnuexportdrawing = nullptr;
    std::array<QAction*, 3> mnufile1{}; // the recent-file entries
    QAction* mnuexit = nullptr;
    // Edit
    QAction* mnudeleteline = nullptr;
    QAction* mnuedititem = nullptr;
    QAction* mnueditext = nullptr;
    QAction* mnuclearall = nullptr;
    QAction* mnuundo = nullptr;
    QAction* mnuredo = nullptr;
    QAction* mnucopydrawing = nullptr;
    QAction* mnucut = nullptr;
    QAction* mnucopy = nullptr;
    QAction* mnupaste = nullptr;
    QAction* mnuduplicate = nullptr;
    // Insert
    QAction* mnuinserttext = nullptr;
    QAction* mnucontrolvalve = nullptr;
    QAction* mnuflowmeter = nullptr;
    QAction* mnupump = nullptr;
    QAction* mnuvalves = nullptr;
    QAction* mnuvessels = nullptr;
    // Draw
    QAction* mnuprosolid = nullptr;
    QAction* mnuprodashed = nullptr;
    QAction* mnuproline = nullptr;
    QAction* mnuprodline = nullptr;
    QAction* mnuproarrow = nullptr;
    QAction* mnuprocircle = nullptr;
    QAction* mnuprosquare = nullptr;
    // Display
    QAction* mnugrid = nullptr;
    QAction* mnucal = nullptr;
    QAction* mnuzoomin = nullptr;
    QAction* mnuzoomout = nullptr;
    QAction* mnuzoomreset = nullptr;
    QAction* mnuzoomfit = nullptr;
    QAction* mnusnap = nullptr;
    QAction* mnuitemnames = nullptr;
    // Functions
    QAction* mnustart = nullptr;
    QAction* mnustop = nullptr;
    // Properties
    QAction* mnutime = nullptr;
    QAction* mnufluid = nullptr;
    // Help
    QAction* mnuhelp1 = nullptr;
    QAction* mnuabout = nullptr;

    // The menus parts add entries of their own to, and the separator after Save As
    // (File, Export results goes before it).
    QMenu* mnufile = nullptr;
    QMenu* mnudisplay = nullptr;
    QAction* mnuhyp1 = nullptr;
};

// The toolbar's buttons by their keys ("delete" is a word of the language: `del`).
struct ToolbarActions {
    QAction* tbnew = nullptr;
    QAction* tbopen = nullptr;
    QAction* tbsave = nullptr;
    QAction* del = nullptr;
    QAction* print = nullptr;
    QAction* nor = nullptr;
    QAction* gand = nullptr;
    QAction* nand = nullptr;
    QAction* orgate = nullptr;
    QAction* ngate = nullptr;
    QAction* time = nullptr;
    QAction* tblstart = nullptr;
    QAction* tblstop = nullptr;
    QAction* tblclear = nullptr;
};

// The question closing the window or File, Exit asks when the design has changed.
inline constexpr const char* kCloseQuestion = "Save changes to the design before closing?";

// `Form1`: the one main window. It owns the shared state, builds the menu tree,
// the toolbar, the results grid and the status bar; the parts connect to its
// actions and signals.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(AppContext& ctx, MainWindowOptions options = {});
    ~MainWindow() override;

    AppContext& context() { return ctx_; }
    DesignEditor& editor() const { return *editor_; }
    Canvas* canvas() const { return canvas_; }
    ToolState& tool_state() { return tool_state_; }
    ItemPictures& pictures() const { return *pictures_; }
    PropertyDialogs& property_dialogs() const { return *dialogs_; }
    SettingsCommands& settings_commands() const { return *settings_commands_; }
    EditorCommands& editor_commands() const { return *editor_commands_; }
    FileCommands& file_commands() const { return *file_commands_; }
    ExtrasCommands& extras() const { return *extras_; }
    QTableWidget* grid() const { return grid_; }
    QToolBar* toolbar() const { return toolbar_; }
    QLabel* status_panel(int number) const; // 1 to 6; 7 tells whether the design changed
    // One more status bar panel of the standard width, after those already there.
    QLabel* add_status_panel(const QString& name, const QString& text = {});

    const MenuActions& menu() const { return menu_; }
    const ToolbarActions& tools() const { return tools_; }
    // A menu entry (control name) or toolbar button (key) by name, for tests and
    // scripts; also "escape", "help" and "help_calculator". An unknown name is a
    // fault of the caller and ends the program.
    void run_command(const QString& name);
    QAction* action(const QString& name) const;

    // File, Exit and the close box: when the design has changed, ask whether to
    // save it first. False when the program stays open (Cancel, or a Save As that
    // did not save).
    bool may_close();

    // The settings dialog, created (and refilled) on first use after a close.
    SettingsDialog* settings_dialog();
    bool has_settings_dialog() const;

    // Start, Stop and the rest of the run.
    RunCommands* run_commands() const { return run_; }

    // flowrig.ini: the one given in the options, else the default location.
    std::string settings_path() const;

    // Shutdown: write the settings when "Save as default" is ticked. `from_exit`
    // chooses the number format written (File, Exit) over the decimal box's text
    // (the close box).
    void shutdown(bool from_exit);
    // True once shutdown has begun: a run in progress ends at its next check.
    bool shutting_down() const { return shut_down_; }

    // What start-up read from the settings file (the look before the first Apply).
    const WindowSettings& start_settings() const { return start_settings_; }

    // Twips of the window's outer and inner size.
    double width_twips() const;
    double height_twips() const;
    double inner_height_twips() const;

    // Size the results grid from the window (full width; grid height setting x
    // inner height / outer height).
    void apply_grid_resize_rule();

signals:
    // Esc while the main window is active.
    void escape_pressed();
    // F1, or a window's own help key: the help page to show.
    void help_requested(const QString& page);
    // Save as, Open and New leave the design as a file holds it, or empty.
    void design_clean();
    // Shutdown has begun: a run in progress ends at its next check.
    void shutdown_begun();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build_menus();
    void build_toolbar();
    void build_grid();
    void build_status_bar();
    void wire_editor();
    void wire_extras();
    void start_up(QPointer<class SplashWindow> splash, const class QElapsedTimer& splash_clock);
    void wait_for_splash(QPointer<class SplashWindow> splash, const class QElapsedTimer& clock);
    void layout_overlays();
    void end_program();
    QSize available_area() const;
    QSize minimum_usable_size() const;

    AppContext& ctx_;
    MainWindowOptions options_;
    ToolState tool_state_;
    std::unique_ptr<ItemPictures> pictures_;
    DesignEditor* editor_ = nullptr;
    Canvas* canvas_ = nullptr;
    PropertyDialogs* dialogs_ = nullptr;
    SettingsCommands* settings_commands_ = nullptr;
    EditorCommands* editor_commands_ = nullptr;
    FileCommands* file_commands_ = nullptr;
    ExtrasCommands* extras_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QWidget* panel_strip_ = nullptr;
    QLabel* panels_[6] = {};
    QLabel* changed_panel_ = nullptr;
    RunCommands* run_ = nullptr;
    QPointer<CalculatorWindow> calculator_;
    MenuActions menu_;
    ToolbarActions tools_;
    std::map<QString, QAction*> actions_;
    bool shut_down_ = false;
    bool started_ = false; // start-up has run to its end
    WindowSettings start_settings_;
    QSizeF requested_twips_;
    QSize requested_pixels_;
};

} // namespace flowrig
