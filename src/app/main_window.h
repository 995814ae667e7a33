#pragma once

#include "app/app_context.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QSizeF>

#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QTableWidget;
class QToolBar;

namespace flowrig {

class Canvas;
class CalculatorWindow;
class SettingsDialog;
class SplashWindow;

struct MainWindowOptions {
    int splash_ms = 1000;      // how long start-up shows the splash window
    std::string settings_path; // flowrig.ini; empty: the default location
};

// `Form1`: the one main window. It owns the shared state, builds the menu tree,
// the toolbar, the results grid and the status bar, and dispatches every command
// by its control name or toolbar key to the part that owns it.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(AppContext& ctx, MainWindowOptions options = {});
    ~MainWindow() override;

    AppContext& context() { return ctx_; }
    Canvas* canvas() const { return canvas_; }
    QTableWidget* grid() const { return grid_; }
    QToolBar* toolbar() const { return toolbar_; }
    QLabel* status_panel(int number) const; // 1 to 6
    // One more status bar panel of the standard width, after those already there.
    QLabel* add_status_panel(const QString& name, const QString& text = {});

    // Commands by menu control name ("mnupump") or toolbar key ("gand").
    void register_command(const QString& name, std::function<void()> command);
    void run_command(const QString& name);
    QAction* action(const QString& name) const;

    // The settings dialog, created (and refilled) on first use after a close.
    SettingsDialog* settings_dialog();
    bool has_settings_dialog() const { return !settings_dialog_.isNull(); }

    // flowrig.ini: the one given in the options, else the default location.
    std::string settings_path() const;

    // Shutdown: write the settings when "Save as default" is ticked. `from_exit`
    // chooses the number format written (File, Exit) over the decimal box's text
    // (the close box).
    void shutdown(bool from_exit);
    // True once shutdown has begun: a run in progress ends at its next check.
    bool shutting_down() const { return shut_down_; }

    // Twips of the window's outer and inner size.
    double width_twips() const;
    double height_twips() const;
    double inner_height_twips() const;

    // Size the results grid from the window (full width; grid height setting x
    // inner height / outer height).
    void apply_grid_resize_rule();

signals:
    // Save as, Open and New leave the design as a file holds it, or empty.
    void design_clean();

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
    void start_up(QPointer<class SplashWindow> splash, const class QElapsedTimer& splash_clock);
    void wait_for_splash(QPointer<class SplashWindow> splash, const class QElapsedTimer& clock);
    void layout_overlays();
    void end_program();
    QSize available_area() const;
    QSize minimum_usable_size() const;

    AppContext& ctx_;
    MainWindowOptions options_;
    Canvas* canvas_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QWidget* panel_strip_ = nullptr;
    QLabel* panels_[6] = {};
    QPointer<SettingsDialog> settings_dialog_;
    QPointer<CalculatorWindow> calculator_;
    std::map<QString, std::function<void()>> commands_;
    std::map<QString, QAction*> actions_;
    bool shut_down_ = false;
    QSizeF requested_twips_;
    QSize requested_pixels_;
};

} // namespace flowrig
