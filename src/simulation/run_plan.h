#pragma once

#include "model/flowsheet.h"
#include "model/run_error.h"
#include "model/services.h"
#include "simulation/run_host.h"
#include "simulation/steps.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace flowrig {

// What a fault does to an item's flow out while it lasts.
enum class FaultKind : std::uint8_t {
    None,
    Trip,  // the item passes no flow: its flow out is 0
    Stick, // its flow out stays at the value it had when the fault began
};
const char* fault_name(FaultKind kind); // "", "trip", "stick"

// The design compiled for a run. Per item, what its step reads from its own cells
// (rule flags, set values, links, positions, line ends) is read once into numbers,
// each with the error that reading it raises; the cells a step reads and writes
// while the flow goes on (flow in, flow out, a vessel's volume and level; a divert
// valve's two outflows) stay in the table, reached directly. The steps run on the
// plan in the order the flow goes, in the order and with the messages, errors and
// line colours of the cell-by-cell steps (FlowSteps), so an item further down a
// chain sees what the items before it wrote in the same step.
//
// The plan holds while the design's cells hold what they held when it was made:
// after anything outside the run may have written them, `refresh()` compares and
// makes the plan again when they changed.
class RunPlan {
public:
    RunPlan(Flowsheet& sheet, Messages& messages, FlowPainter& painter, Clock& clock,
            RunState& state);

    // Read the design into the plan.
    void compile();
    // Compile again when a cell the plan read has changed since; true when it did.
    bool refresh();

    // The starting flowmeter's step (see FlowSteps::starting_step).
    bool starting_step(int slot);
    // The step of the item of `kind` numbered `n`, its errors trapped.
    void run_step(Kind kind, int n);

    // The clock stands still while a step runs (the run keeps its own process
    // time): the time rules read its minute once a step.
    void set_steady_clock(bool steady) { steady_clock_ = steady; }

    // Faults, by slot. A stuck item keeps the flow out it has now.
    void set_fault(int slot, FaultKind kind);
    FaultKind fault(int slot) const { return faults_[static_cast<size_t>(slot)].kind; }
    void clear_faults();

private:
    // A number as a step reads it from a cell: its value, or the error reading it
    // raises (an index into errors_, from 1).
    struct Operand {
        double value = 0;
        std::uint16_t error = 0;
    };
    // Where a link cell pair leads.
    struct Link {
        enum class To : std::uint8_t { Nothing, OwnKind, Item };
        To to = To::Nothing;
        Kind kind = Kind::Pump;
        int target = -1; // slot, when the number was good
        std::uint16_t error = 0;
    };
    // One item's step as the plan holds it. Flags are read as a check of a truth
    // value reads them (a text that is no number is an error), values by the
    // leading-number rule.
    struct Item {
        Kind kind = Kind::Pump;
        int slot = 0;
        int number = 0;
        bool input_missing = false; // input kind "Select" ("select" for a flowmeter)
        bool input_linked = false;  // the starting flowmeter's input kind names a kind
        Link input;                 // the starting flowmeter's input item
        Link out1, out2;
        Operand position;                      // 33, compared with the end position
        Operand anchor_x, anchor_y;            // 19, 20
        Operand in_end_x, in_end_y;            // 21, 22
        Operand end_x, end_y;                  // 23, 24
        Operand end2_x, end2_y;                // 25, 26
        Link vessel;                           // 2, the watched vessel
        Operand level_rule, level, level_open; // 1, 3, 4 (flowmeter, control and divert valve)
        Operand time_rule, minutes, time_open; // 9, 10, 11 (divert valve 5, 6, 7)
        Operand manual, manual_open; // flowmeter 5, 18; pump 9, 10; control 34, 35; divert 8, 9
        Operand set_flow;            // flowmeter 16
        Operand high_rule, high_level, high_out; // pump 1, 3, 4
        Operand low_rule, low_level, low_out;    // pump 5, 6, 7
        Operand valve_mode, proportional;        // pump 11, 17
        Link valve;                              // pump 16, the followed control valve
        Operand capacity, overfill, outlet;      // vessel 2, 3, 4
        std::string no_input;
    };
    struct Fault {
        FaultKind kind = FaultKind::None;
        double out1 = 0, out2 = 0;
    };

    Operand leading(int attribute, int slot);
    Operand numeric(int attribute, int slot);
    Link link(int kind_attribute, int slot);
    Link item_link(Kind kind, int number_attribute, int slot);
    std::uint16_t keep(const RunError& e);
    [[noreturn]] void raise(std::uint16_t error) const;
    double get(const Operand& op) const
    {
        if (op.error)
            raise(op.error);
        return op.value;
    }
    int target(const Link& link) const
    {
        if (link.error)
            raise(link.error);
        return link.target;
    }
    double run_value(int attribute, int slot) const;
    void set(int attribute, int slot, double value);
    void colour(const Item& item, const Operand& end_x, const Operand& end_y, double flow);
    int hand_on(const Item& item, const Link& link, double out, bool even_if_end);
    void fault_out(const Item& item);
    void walk(int slot);
    int step(const Item& item);
    int clock_minute();

    // Each step returns the slot whose step comes next down the chain, or kNone.
    int flowmeter_step(const Item& item);
    int pump_step(const Item& item);
    int vessel_step(const Item& item);
    int control_step(const Item& item);
    int valve_step(const Item& item);
    int valve_output2(const Item& item);

    struct InProgress {
        InProgress(RunPlan& plan, int slot);
        ~InProgress();
        RunPlan& plan;
        int slot;
        int outer;
    };

    Flowsheet& sheet_;
    Messages& messages_;
    FlowPainter& painter_;
    Clock& clock_;
    RunState& state_;
    std::array<Item, kSlotCount> items_{};
    std::array<std::array<Cell*, 4>, kSlotCount> run_cells_{}; // 27, 28, 29, 5
    std::array<bool, kSlotCount> in_progress_{};
    // The items whose steps are in progress, outermost first: the chain is walked in
    // a loop rather than by calls, each step handing on to the next at its end.
    std::array<int, kSlotCount + 1> chain_{};
    int depth_ = 0;
    std::array<bool, kSlotCount> output2_waits_{}; // a divert valve's output 1 chain runs
    std::array<Fault, kSlotCount> faults_{};
    std::vector<RunError> errors_;
    EquipmentTable read_; // the cells as the plan read them
    bool compiled_ = false;
    bool steady_clock_ = false;
    int step_minute_ = -1;
};

} // namespace flowrig
