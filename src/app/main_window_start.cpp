// The main window's start-up and shut-down: the splash's second, the settings
// file read into the window and the design, the size rules that keep the window and
// the grid as the settings ask, and the settings written back at the end.
#include "app/main_window.h"

#include "about/splash_window.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "model/report_error.h"
#include "settings/ui/settings_dialog.h"
#include "settings/window_size.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace flowrig {

namespace {

QColor colour_of(std::uint32_t c) { return QColor(red_of(c), green_of(c), blue_of(c)); }

} // namespace

void MainWindow::wait_for_splash(QPointer<SplashWindow> splash, const QElapsedTimer& clock)
{
    if (splash.isNull())
        return;
    // Keep processing events for the rest of the splash's second, sleeping between
    // them; a key or a click may close it earlier.
    qint64 left = options_.splash_ms - clock.elapsed();
    if (left > 0) {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(left), &loop, &QEventLoop::quit);
        connect(splash, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (splash)
        splash->close();
}

void MainWindow::start_up(QPointer<SplashWindow> splash, const QElapsedTimer& splash_clock)
{
    // Each step is guarded: a missing file is passed over, any other error ends
    // start-up with a message and leaves the window as far as it got.
    auto guarded = [this](auto&& step) {
        try {
            step();
            return true;
        } catch (const RunError& e) {
            if (e.code() == err::kBadFileName || e.code() == err::kFileNotFound)
                return true;
            if (e.code() >= 1 && e.code() <= 1000)
                ctx_.msg().warning("Ensure all data files are in working directory, and that the "
                                   "program is installed completely. Error " +
                                   std::to_string(e.code()) + e.description());
            return false;
        }
    };

    ctx_.program_dir = QDir::currentPath().toStdString();
    wait_for_splash(splash, splash_clock);

    bool ok = guarded([&] {
        for (QAction* a : menu_.mnufile1)
            if (a)
                a->setVisible(false);
    });
    if (ok)
        ok = guarded([&] {
            PrivateProfile profile(options_.settings_path.empty() ? default_settings_path()
                                                                  : options_.settings_path);
            SettingsTable table;
            WindowSettings w;
            try {
                w = read_settings(profile, table);
            } catch (const RunError&) {
                // The keys read before the fault stay in force.
                editor_->start_settings(table, editor_->draw());
                throw;
            }
            start_settings_ = w;
            // Sizes beyond the screen are cut to it, and never below a usable window.
            const QSize room = available_area();
            const QSize least = minimum_usable_size();
            const double tpp = canvas_->twips_per_pixel();
            QSize wanted(fit_pixels(w.window_width, tpp, least.width(), room.width()),
                         fit_pixels(w.window_height, tpp, least.height(), room.height()));
            resize(wanted);
            requested_twips_ = QSizeF(w.window_width, w.window_height);
            if (wanted.width() != saturated_pixels(w.window_width, tpp))
                requested_twips_.setWidth(canvas_->to_twips(wanted.width()));
            if (wanted.height() != saturated_pixels(w.window_height, tpp))
                requested_twips_.setHeight(canvas_->to_twips(wanted.height()));
            requested_pixels_ = size();
            grid_->resize(fit_pixels(w.grid_width, tpp, 0, room.width()),
                          fit_pixels(w.grid_height, tpp, 0, room.height()));
            canvas_->set_background(colour_of(w.background));
            DrawSettings draw;
            draw.reset(w.background);
            // The settings dialog comes into existence when its decimal box is first
            // set, and fills itself from the table as read so far: the Save-as-default
            // flag is read after that, so the new dialog's box stays clear.
            SettingsTable before_flag = table;
            before_flag.at(settings::kSaveAsDefault) = Cell();
            editor_->start_settings(before_flag, draw);
            settings_dialog()->decimals_box()->setEditText(".00");
            editor_->start_settings(table, draw);
        });
    if (ok)
        ok = guarded([&] {
            double cell = editor_->settings().at(settings::kCellWidth).leading_number();
            const int widen = saturated_pixels(cell, canvas_->twips_per_pixel());
            for (int c = 0; c < 9; ++c)
                grid_->setColumnWidth(c, static_cast<int>(std::clamp<long long>(
                                             static_cast<long long>(grid_->columnWidth(c)) + widen,
                                             0, QWIDGETSIZE_MAX)));
        });
}

std::string MainWindow::settings_path() const
{
    return options_.settings_path.empty() ? default_settings_path() : options_.settings_path;
}

QSize MainWindow::available_area() const
{
    QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    return where ? where->availableGeometry().size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

QSize MainWindow::minimum_usable_size() const
{
    // Every menu title in one row, and room for the toolbar, the status bar and
    // some canvas below them.
    constexpr int kLeastCanvas = 160;
    int height = menuBar()->sizeHint().height() + toolbar_->sizeHint().height() +
                 statusBar()->sizeHint().height() + kLeastCanvas;
    return {menuBar()->sizeHint().width(), height};
}

// While the window keeps the size start-up gave it, report the twips that were
// asked for, so that a settings file does not drift by a pixel's rounding.
double MainWindow::width_twips() const
{
    return size() == requested_pixels_ ? requested_twips_.width() : canvas_->to_twips(width());
}

double MainWindow::height_twips() const
{
    return size() == requested_pixels_ ? requested_twips_.height() : canvas_->to_twips(height());
}

double MainWindow::inner_height_twips() const
{
    return canvas_->to_twips(height() - (menuBar()->isVisible() ? menuBar()->height() : 0));
}

void MainWindow::apply_grid_resize_rule()
{
    double outer = height_twips();
    if (outer <= 0)
        return;
    double grid_height = editor_->settings().at(settings::kGridHeight).leading_number() *
                         inner_height_twips() / outer;
    grid_->resize(
        width(), fit_pixels(grid_height, canvas_->twips_per_pixel(), 0, available_area().height()));
    layout_overlays();
}

void MainWindow::shutdown(bool from_exit)
{
    if (shut_down_)
        return;
    shut_down_ = true;
    emit shutdown_begun();
    trap(ctx_.msg(), [&] {
        SettingsDialog* dialog = settings_dialog();
        if (!dialog->save_default_box()->isChecked())
            return;
        PrivateProfile profile(options_.settings_path.empty() ? default_settings_path()
                                                              : options_.settings_path);
        std::string decimals = from_exit ? editor_->settings().at(settings::kNumberFormat).text()
                                         : dialog->decimals_box()->currentText().toStdString();
        write_settings(profile, editor_->settings(), width_twips(), height_twips(),
                       canvas_->to_twips(grid_->width()), decimals);
    });
}

} // namespace flowrig
