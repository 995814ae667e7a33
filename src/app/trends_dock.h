#pragma once

#include "simulation/run_history.h"

#include <QDockWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace flowrig {

struct AppContext;
class TrendChart;

// "Trends": a live chart of chosen values of the run against process time. The
// values are picked in a tree of items and their quantities; one point per step.
class TrendsDock : public QDockWidget {
    Q_OBJECT
public:
    TrendsDock(const RunHistory& history, AppContext& ctx, QMainWindow* window);
    ~TrendsDock() override;

    TrendChart& chart() { return *chart_; }
    QTreeWidget* tree() const { return tree_; }
    QCheckBox* follow_box() const { return follow_; }

    // Plot the value of `slot`'s `quantity` (ticks it in the tree); false when the
    // run records no such value.
    bool plot(int slot, Quantity quantity);
    // The chart's curve of a history series, or 0.
    int curve_of(int series) const;

    void export_png();
    void export_svg();

public slots:
    // Catch up with the history: a new run starts over, steps since the last
    // sync add their points.
    void sync();

private:
    void rebuild();
    void set_plotted(int series, bool on);
    void add_rows(int series, int curve, std::size_t from_row);
    void item_changed(QTreeWidgetItem* item);

    const RunHistory& history_;
    AppContext& ctx_;
    std::unique_ptr<TrendChart> chart_;
    QTreeWidget* tree_;
    QCheckBox* follow_;
    std::map<int, int> curves_;            // history series -> chart curve
    std::set<std::pair<int, int>> wanted_; // (slot, quantity) ticked, kept for the next run
    std::uint64_t generation_ = ~std::uint64_t{0};
    std::uint64_t shown_ = 0; // rows of the history already on the chart
    bool building_ = false;
};

} // namespace flowrig
