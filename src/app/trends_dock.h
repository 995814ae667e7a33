#pragma once

#include "simulation/run_comparison.h"
#include "simulation/run_history.h"
#include "simulation/run_record.h"

#include <QDockWidget>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSplitter;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace flowrig {

struct AppContext;
class TrendChart;

// "Trends": a live chart of chosen values of the run against process time, beside
// the session's last runs and references read from results CSV files. The values
// are picked in a tree of items and their quantities; each run is a set of curves
// with a line of its own; a table compares this run with the chosen reference.
class TrendsDock : public QDockWidget {
    Q_OBJECT
public:
    // Runs kept, this one included.
    static constexpr int kKeptRuns = 5;
    // Past runs are dropped, oldest first, while they hold more than this.
    static constexpr std::size_t kKeptBytes = std::size_t{256} << 20;

    // `keep_whole` (the toolbar) is never narrowed by the docked panel.
    TrendsDock(const RunHistory& history, AppContext& ctx, QMainWindow* window,
               QWidget* keep_whole = nullptr);
    ~TrendsDock() override;

    TrendChart& chart() { return *chart_; }
    QTreeWidget* tree() const { return tree_; }
    QCheckBox* follow_box() const { return follow_; }
    QLineEdit* filter_box() const { return filter_; }
    QListWidget* runs_list() const { return runs_; }
    QComboBox* reference_box() const { return reference_; }
    QTableWidget* comparison_table() const { return table_; }

    // Plot the value of `slot`'s `quantity` (ticks it in the tree); false when the
    // run records no such value.
    bool plot(int slot, Quantity quantity);
    // Tick or untick a value by its name ("Vessel 0 % Volume"); false when no run
    // has it.
    bool set_value_shown(const QString& name, bool shown);
    // The chart's curve of a history series of this run, or 0.
    int curve_of(int series) const;
    // The chart's curve of a value of a kept run or reference (by its label), or 0.
    int curve_of(const QString& run, const QString& value) const;

    // The labels of the kept runs and references, oldest first (this run not included).
    QStringList kept_labels() const;
    // Adds a reference read from a results CSV and compares against it; false (and a
    // box) when the file is refused.
    bool load_reference(const QString& path);
    bool load_reference_text(std::string_view text, const QString& label);
    // Shows or hides the curves of a kept run or reference; removes one.
    void set_run_shown(const QString& label, bool shown);
    void remove_run(const QString& label);
    // Compare this run against a kept run or reference (empty: none).
    void set_reference(const QString& label);
    // The band of a value: how far under and over the reference it may go.
    void set_band(const QString& value, Band band);
    // The metrics as the table shows them now, by value name.
    std::map<QString, Comparison> comparison() const;
    // The comparison table anew (it follows the run by itself).
    void refresh_comparison();

    void export_png();
    void export_svg();
    void fit_all();
    void ask_reference();

public slots:
    // Catch up with the history: a new run starts over, steps since the last
    // sync add their points.
    void sync();
    // Before a run starts: the run that ended is kept for comparison.
    void keep_run();

private:
    // A past run or a reference and how it shows.
    struct Kept {
        RunRecord record;
        bool reference = false; // read from a file
        bool shown = true;
        Qt::PenStyle line = Qt::DashLine;
        std::map<std::string, int> curves; // value name -> chart curve
    };

    void build_layout();
    void rebuild();
    void rebuild_tree();
    void rebuild_curves();
    void rebuild_runs();
    void trim_kept();
    void set_plotted(int series, bool on);
    void add_rows(int series, int curve, std::size_t from_row);
    void item_changed(QTreeWidgetItem* item);
    void apply_filter();
    void schedule_comparison();
    void band_edited(int row, int column);
    void place_on_first_show();
    void guard_toolbar();
    QColor colour_of(const std::string& name);
    Kept* find_kept(const QString& label);
    std::string live_label() const;

    const RunHistory& history_;
    AppContext& ctx_;
    QMainWindow* window_;
    QPointer<QWidget> keep_whole_;
    std::unique_ptr<TrendChart> chart_;
    QTreeWidget* tree_ = nullptr;
    QCheckBox* follow_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QListWidget* runs_ = nullptr;
    QPushButton* remove_ = nullptr;
    QComboBox* reference_ = nullptr;
    QTableWidget* table_ = nullptr;
    QWidget* compare_panel_ = nullptr;
    QSplitter* split_ = nullptr;

    std::map<int, int> curves_;      // history series -> chart curve
    std::set<std::string> wanted_;   // values ticked, kept for the next run
    std::vector<std::string> order_; // values in the tree's order
    std::deque<Kept> kept_;
    std::optional<RunRecord> pending_; // the run before this one, until this one begins
    std::map<std::string, QColor> colours_;
    std::map<std::string, Band> bands_;
    std::map<QString, Comparison> metrics_;
    QString reference_label_;
    bool live_shown_ = true;
    int runs_seen_ = 0;
    int styles_used_ = 0;
    std::uint64_t kept_generation_ = ~std::uint64_t{0};
    std::uint64_t generation_ = ~std::uint64_t{0};
    std::uint64_t shown_ = 0; // rows of the history already on the chart
    bool building_ = false;
    bool placed_ = false;
    int least_central_width_ = -1;
    QTimer compare_timer_;
};

} // namespace flowrig
