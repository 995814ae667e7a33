/*
 * Records the numbers of the results grid at each step of a run. begin picks the series of the
 * shown items in a fixed order of kinds, caches a pointer to each series' cell and reserves room.
 * record then writes one row per step into a ring of at most kKeptRows rows, overwriting the
 * oldest once the ring is full. Events noted at the same process time are joined together. clear
 * releases the memory and bumps the generation, so a view can tell that a new run began.
 */
#include "simulation/run_history.h"

#include "model/run_error.h"

#include <algorithm>
#include <limits>

namespace flowrig {

std::vector<Quantity> quantities_of(Kind kind)
{
    switch (kind) {
    case Kind::Vessel:
        return {Quantity::FlowIn, Quantity::FlowOut, Quantity::Volume, Quantity::Level};
    // A divert valve has two outputs; a vessel adds its volume and its level.
    case Kind::DivertValve: return {Quantity::FlowIn, Quantity::FlowOut, Quantity::FlowOut2};
    default: return {Quantity::FlowIn, Quantity::FlowOut};
    }
}

std::string quantity_name(Kind kind, Quantity quantity)
{
    switch (quantity) {
    case Quantity::FlowIn: return "Flow In";
    case Quantity::FlowOut: return kind == Kind::DivertValve ? "Flow Out 1" : "Flow Out";
    case Quantity::FlowOut2: return "Flow Out 2";
    case Quantity::Volume: return "Total Volume";
    case Quantity::Level: return "% Volume";
    }
    return "";
}

namespace {

// The cell each quantity lives in, as the grid reads it.
int attribute_of(Kind kind, Quantity quantity)
{
    switch (quantity) {
    case Quantity::FlowIn: return attr::kFlowIn;
    // A divert valve's first output is read from the kVolume cell, and its second from kFlowOut.
    case Quantity::FlowOut: return kind == Kind::DivertValve ? attr::kVolume : attr::kFlowOut;
    case Quantity::FlowOut2: return attr::kFlowOut;
    case Quantity::Volume: return attr::kVolume;
    case Quantity::Level: return 5;
    }
    return attr::kFlowIn;
}

double number_of(const Cell& cell)
{
    // A text cell gives its leading number. Blank cells, and text whose reading throws RunError,
    // give NaN instead.
    if (cell.is_number())
        return cell.number_value();
    // A blank grid cell is no number.
    if (cell.is_empty())
        return std::numeric_limits<double>::quiet_NaN();
    try {
        return cell.leading_number();
    } catch (const RunError&) {
        return std::numeric_limits<double>::quiet_NaN();
    }
}

} // namespace

void RunHistory::begin(const Flowsheet& sheet, const std::function<bool(int)>& visible,
                       std::int64_t expected_steps)
{
    // clear also bumps the generation, so each begin counts as a new run to a view.
    clear();
    static constexpr Kind kOrder[] = {Kind::Flowmeter, Kind::Pump, Kind::Vessel, Kind::DivertValve,
                                      Kind::ControlValve};
    for (Kind kind : kOrder) {
        // Items beyond kSlotsPerKind of one kind are left out.
        for (int n = 0; n < sheet.count(kind) && n < kSlotsPerKind; ++n) {
            int s = slot_of(kind, n);
            if (!visible(s))
                continue;
            for (Quantity q : quantities_of(kind))
                series_.push_back(HistorySeries{s, kind, n, q, attribute_of(kind, q),
                                                std::string(kind_name(kind)) + " " +
                                                    std::to_string(n) + " " +
                                                    quantity_name(kind, q)});
        }
    }
    source_ = &sheet;
    cells_.clear();
    for (const HistorySeries& h : series_)
        cells_.push_back(&sheet.at(h.attribute, h.slot));
    std::size_t rows =
        static_cast<std::size_t>(std::clamp<std::int64_t>(expected_steps, 1, kKeptRows));
    times_.reserve(rows);
    values_.reserve(rows * series_.size());
}

void RunHistory::record(std::int64_t seconds, const Flowsheet& sheet)
{
    const std::size_t columns = series_.size();
    std::size_t at = 0;
    // Until the ring is full, rows are appended in order; after that, the slot of the oldest row
    // is reused. Example: the 28801st record overwrites physical row 0 and first_ becomes 1, so
    // logical row 0 is then the second record.
    if (rows_ < kept_limit()) {
        at = rows_++;
        times_.push_back(seconds);
        values_.resize(values_.size() + columns);
    } else {
        // Full: the oldest row makes room.
        at = first_;
        first_ = (first_ + 1) % kept_limit();
        times_[at] = seconds;
    }
    double* row = values_.data() + at * columns;
    // A Flowsheet object other than the one given to begin is read cell by cell instead of through
    // the cached pointers.
    if (&sheet == source_) {
        for (std::size_t i = 0; i < columns; ++i)
            row[i] = number_of(*cells_[i]);
    } else {
        for (std::size_t i = 0; i < columns; ++i)
            row[i] = number_of(sheet.at(series_[i].attribute, series_[i].slot));
    }
    // Every record is counted, overwritten ones included.
    ++recorded_;
}

void RunHistory::note_event(std::int64_t seconds, const std::string& text)
{
    // Events at the same second share one entry, joined by "; ".
    std::string& at = events_[seconds];
    if (!at.empty())
        at += "; ";
    at += text;
}

std::string RunHistory::events_at(std::int64_t seconds) const
{
    auto it = events_.find(seconds);
    return it == events_.end() ? std::string() : it->second;
}

void RunHistory::clear()
{
    series_.clear();
    cells_.clear();
    source_ = nullptr;
    values_.clear();
    times_.clear();
    // shrink_to_fit asks to give back the room reserved by begin.
    values_.shrink_to_fit();
    times_.shrink_to_fit();
    rows_ = 0;
    first_ = 0;
    recorded_ = 0;
    event_column_ = false;
    events_.clear();
    ++generation_;
}

int RunHistory::find(int slot, Quantity quantity) const
{
    for (std::size_t i = 0; i < series_.size(); ++i)
        if (series_[i].slot == slot && series_[i].quantity == quantity)
            return static_cast<int>(i);
    return -1;
}

std::size_t RunHistory::memory_bytes() const
{
    // Counts the reserved capacity, not the rows in use, and leaves out the names' text and the
    // events.
    return values_.capacity() * sizeof(double) + times_.capacity() * sizeof(std::int64_t) +
           series_.capacity() * sizeof(HistorySeries);
}

} // namespace flowrig
