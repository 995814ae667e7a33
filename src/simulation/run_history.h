#pragma once

#include "model/flowsheet.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace flowrig {

// The numbers of the results grid an item has: flow in, flow out (a divert
// valve's two outputs), and a vessel's volume and level.
enum class Quantity { FlowIn, FlowOut, FlowOut2, Volume, Level };

// One recorded value of one item.
struct HistorySeries {
    int slot = 0;
    Kind kind = Kind::Flowmeter;
    int number = 0;
    Quantity quantity = Quantity::FlowIn;
    int attribute = 0;
    std::string name; // "Vessel 0 % Volume"
};

// The quantities of an item of `kind`, in the order of the grid's columns.
std::vector<Quantity> quantities_of(Kind kind);
// "Flow In", "Flow Out", "Flow Out 1", "Flow Out 2", "Total Volume", "% Volume".
std::string quantity_name(Kind kind, Quantity quantity);

// Every step's values of every item placed at the run's start, as numbers. The
// room for the run's steps is taken at its start, so a step adds no allocation; a
// run longer than eight hours keeps its latest eight hours.
class RunHistory {
public:
    static constexpr std::int64_t kKeptRows = 8 * 3600;

    // The series of the items whose icons are shown, in the grid's order, with
    // room for `expected_steps` steps.
    void begin(const Flowsheet& sheet, const std::function<bool(int slot)>& visible,
               std::int64_t expected_steps);
    // The values after the step due at `seconds` of process time.
    void record(std::int64_t seconds, const Flowsheet& sheet);
    void clear();
    // A run that plays a scenario keeps what fired before each step, for the CSV's
    // last column "events".
    void set_event_column(bool on) { event_column_ = on; }
    bool event_column() const { return event_column_; }
    void note_event(std::int64_t seconds, const std::string& text);
    // What fired before the step at `seconds`, "; " between events; "" for none.
    std::string events_at(std::int64_t seconds) const;

    const std::vector<HistorySeries>& series() const { return series_; }
    // The index of a series, or -1.
    int find(int slot, Quantity quantity) const;

    // Rows kept, oldest first.
    std::size_t row_count() const { return rows_; }
    std::int64_t seconds(std::size_t row) const { return times_[physical(row)]; }
    double value(std::size_t row, std::size_t series) const
    {
        return values_[physical(row) * series_.size() + series];
    }
    // Rows recorded since `begin`, dropped ones included: a view that has shown n
    // of them adds the rows after n.
    std::uint64_t recorded() const { return recorded_; }
    // Grows with every begin and clear, so a view can tell a new run.
    std::uint64_t generation() const { return generation_; }
    std::size_t memory_bytes() const;

private:
    std::size_t physical(std::size_t row) const { return (first_ + row) % kept_limit(); }
    std::size_t kept_limit() const { return static_cast<std::size_t>(kKeptRows); }

    std::vector<HistorySeries> series_;
    std::vector<const Cell*> cells_; // each series' cell in `source_`
    const Flowsheet* source_ = nullptr;
    std::vector<double> values_;
    std::vector<std::int64_t> times_;
    std::size_t rows_ = 0;
    std::size_t first_ = 0;
    std::uint64_t recorded_ = 0;
    std::uint64_t generation_ = 0;
    bool event_column_ = false;
    std::map<std::int64_t, std::string> events_;
};

} // namespace flowrig
