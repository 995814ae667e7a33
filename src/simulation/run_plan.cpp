/*
 * Compiles the flowsheet's design cells into one Item per slot and runs the flow steps over them.
 * compile reads every non-run cell once into Operands and Links. Any RunError from that reading is
 * kept by index and thrown only when a step uses the value. refresh compiles again when a non-run
 * cell differs from the snapshot. walk drives a chain of steps in a loop: each step reads and
 * writes run cells through cached pointers, paints its line and returns the next slot, while a
 * divert valve's output 2 waits until its output 1 chain has returned.
 */
#include "simulation/run_plan.h"

#include "model/report_error.h"
#include "simulation/cell_number.h"

#include <algorithm>
#include <cmath>

namespace flowrig {

namespace {

using namespace std::string_view_literals;

// The kind a link cell names exactly, as kind_of_link does.
std::optional<Kind> link_kind(const Cell& cell)
{
    // A cell that is not text names no kind, whatever it shows.
    if (!cell.is_text())
        return std::nullopt;
    std::string_view t = cell.text_value();
    if (t == "Pump"sv)
        return Kind::Pump;
    if (t == "Vessel"sv)
        return Kind::Vessel;
    if (t == "Control Valve"sv)
        return Kind::ControlValve;
    // Only the exact text "Valve" is a divert valve; any other text, including a different case,
    // gives no kind.
    if (t == "Valve"sv)
        return Kind::DivertValve;
    if (t == "Flowmeter"sv)
        return Kind::Flowmeter;
    return std::nullopt;
}

// The checked arithmetic of the error model, with the usual case in line: a step
// makes hundreds of these.
inline double sum(double a, double b)
{
    // A finite result is returned as it is; only an infinite or NaN sum is passed to checked_add
    // for the error model.
    const double r = a + b;
    if (!std::isfinite(r)) [[unlikely]]
        return checked_add(a, b);
    return r;
}
inline double difference(double a, double b)
{
    const double r = a - b;
    if (!std::isfinite(r)) [[unlikely]]
        return checked_sub(a, b);
    return r;
}
inline double product(double a, double b)
{
    const double r = a * b;
    if (!std::isfinite(r)) [[unlikely]]
        return checked_mul(a, b);
    return r;
}
inline double quotient(double a, double b)
{
    // A zero divisor goes to checked_div before dividing, since 0/0 gives NaN and 1/0 an infinity;
    // the check below catches overflow such as 1e308 / 1e-10.
    if (b == 0.0) [[unlikely]]
        return checked_div(a, b);
    const double r = a / b;
    if (!std::isfinite(r)) [[unlikely]]
        return checked_div(a, b);
    return r;
}

// x * percent / 100, with the faults of the error model.
inline double share(double x, double percent) { return quotient(product(x, percent), 100.0); }

// A text cell is compared by its exact value; any other cell is compared through its text() form.
bool text_is(const Cell& c, std::string_view text)
{
    if (c.is_text())
        return c.text_value() == text;
    return c.text() == text;
}

// The run values: the cells a step writes.
constexpr int kRunAttributes[] = {attr::kFlowIn, attr::kVolume, attr::kFlowOut, attr::kVesselLevel};
// Gives a run attribute's column in run_cells_: flow in 0, volume 1, flow out 2; every other
// attribute falls to 3, the vessel-level column.
constexpr int run_index(int attribute)
{
    return attribute == attr::kFlowIn    ? 0
           : attribute == attr::kVolume  ? 1
           : attribute == attr::kFlowOut ? 2
                                         : 3;
}
// These are the cells refresh ignores because steps write them: flow in, volume and flow out in
// every slot, and vessel level only in vessel slots, so a change to a level cell elsewhere still
// forces a compile.
bool is_run_value(int attribute, int slot)
{
    return attribute == attr::kFlowIn || attribute == attr::kVolume ||
           attribute == attr::kFlowOut ||
           (attribute == attr::kVesselLevel && kind_of_slot(slot) == Kind::Vessel);
}

// What a step hands on to when nothing runs next, or when its output was of its own
// kind (the message was shown, and a divert valve's output 2 is not done).
constexpr int kNone = -1;
// It is negative, so std::max(result, kNone) folds it into kNone for walk, while valve_step can
// still see it and skip output 2.
constexpr int kOwnKind = -2;

} // namespace

const char* fault_name(FaultKind kind)
{
    switch (kind) {
    case FaultKind::None: return "";
    case FaultKind::Trip: return "trip";
    case FaultKind::Stick: return "stick";
    }
    return "";
}

RunPlan::RunPlan(Flowsheet& sheet, Messages& messages, FlowPainter& painter, Clock& clock,
                 RunState& state)
    : sheet_(sheet), messages_(messages), painter_(painter), clock_(clock), state_(state)
{
    // Caches a pointer to each slot's four run cells, so run_value and set skip the table lookup;
    // the pointers hold while sheet_ keeps its cells in place.
    for (int s = 0; s < kSlotCount; ++s)
        for (int a : kRunAttributes)
            run_cells_[static_cast<size_t>(s)][static_cast<size_t>(run_index(a))] =
                &sheet_.at(a, s);
}

RunPlan::InProgress::InProgress(RunPlan& p, int sl)
    : plan(p), slot(sl), outer(p.state_.current_slot)
{
    // Marks the slot so that hand_on reports a link back into it as a loop, and makes it the
    // current slot; the destructor restores both, even when a RunError leaves the scope.
    plan.in_progress_[static_cast<size_t>(slot)] = true;
    plan.state_.current_slot = slot;
}

RunPlan::InProgress::~InProgress()
{
    plan.in_progress_[static_cast<size_t>(slot)] = false;
    plan.state_.current_slot = outer;
}

std::uint16_t RunPlan::keep(const RunError& e)
{
    // Returns the error's position counted from 1, so an error field of 0 means none; only compile
    // clears errors_, so the indices hold until the next compile.
    errors_.push_back(e);
    return static_cast<std::uint16_t>(errors_.size());
}

// error must be nonzero: 1 throws errors_[0].
void RunPlan::raise(std::uint16_t error) const { throw errors_[error - 1u]; }

RunPlan::Operand RunPlan::leading(int attribute, int slot)
{
    try {
        // Reads by the leading-number rule; on failure the Operand holds 0 and the kept error's
        // index, which get throws only if a step uses the value.
        return Operand{cell_number(sheet_.at(attribute, slot)), 0};
    } catch (const RunError& e) {
        return Operand{0, keep(e)};
    }
}

RunPlan::Operand RunPlan::numeric(int attribute, int slot)
{
    try {
        // Reads through Cell::numeric, the form used for rule flags and modes.
        return Operand{sheet_.at(attribute, slot).numeric(), 0};
    } catch (const RunError& e) {
        return Operand{0, keep(e)};
    }
}

RunPlan::Link RunPlan::item_link(Kind kind, int number_attribute, int slot)
{
    Link l;
    l.to = Link::To::Item;
    l.kind = kind;
    try {
        // A bad number leaves target at -1 with the error kept; target() throws it when a step
        // follows the link.
        l.target = item_slot(kind, cell_number(sheet_.at(number_attribute, slot)));
    } catch (const RunError& e) {
        l.error = keep(e);
    }
    return l;
}

RunPlan::Link RunPlan::link(int kind_attribute, int slot)
{
    std::optional<Kind> kind = link_kind(sheet_.at(kind_attribute, slot));
    if (!kind)
        return Link{};
    // A link to the item's own kind is not followed; hand_on shows a message for it instead.
    if (*kind == kind_of_slot(slot)) {
        Link l;
        l.to = Link::To::OwnKind;
        l.kind = *kind;
        return l;
    }
    // The number cell is the one after the kind cell.
    return item_link(*kind, kind_attribute + 1, slot);
}

void RunPlan::compile()
{
    // Old error indices are discarded here, so every Item below is rebuilt from scratch rather
    // than patched.
    errors_.clear();
    for (int s = 0; s < kSlotCount; ++s) {
        Item& it = items_[static_cast<size_t>(s)];
        it = Item{};
        it.kind = kind_of_slot(s);
        it.slot = s;
        it.number = number_of_slot(s);
        const Cell& input_kind = sheet_.at(attr::kInputKind, s);
        // The expected case differs for flowmeters; any other text, including the other case,
        // counts as an input that is present.
        it.input_missing = text_is(input_kind, it.kind == Kind::Flowmeter ? "select" : "Select");
        // The input is linked only when the input cell names a kind; starting_step adds that
        // item's flow out.
        if (std::optional<Kind> k = link_kind(input_kind)) {
            it.input_linked = true;
            it.input = item_link(*k, attr::kInputNumber, s);
        }
        it.out1 = link(attr::kOutputKind, s);
        if (it.kind == Kind::DivertValve)
            it.out2 = link(attr::kOutput2Kind, s);
        it.position = numeric(attr::kPosition, s);
        it.anchor_x = leading(attr::kAnchorX, s);
        it.anchor_y = leading(attr::kAnchorY, s);
        it.in_end_x = leading(attr::kInputEndX, s);
        it.in_end_y = leading(attr::kInputEndY, s);
        it.end_x = leading(attr::kOutputEndX, s);
        it.end_y = leading(attr::kOutputEndY, s);
        it.end2_x = leading(attr::kOutput2EndX, s);
        it.end2_y = leading(attr::kOutput2EndY, s);
        it.no_input = no_input_message(it.kind, it.number);
        // Vessels watch no vessel; every other kind reads the watched-vessel link its level rules
        // use.
        if (it.kind != Kind::Vessel)
            it.vessel = item_link(Kind::Vessel, attr::kWatchedVessel, s);
        // Each kind fills only the fields its step reads; the shared fields (manual, level, time)
        // come from different columns for each kind.
        switch (it.kind) {
        case Kind::Flowmeter:
            it.level_rule = numeric(attr::kFlowmeterLevelRule, s);
            it.level = leading(attr::kFlowmeterLevel, s);
            it.level_open = leading(attr::kFlowmeterLevelOpen, s);
            it.manual = numeric(attr::kFlowmeterManual, s);
            it.manual_open = leading(attr::kFlowmeterManualOpen, s);
            it.time_rule = numeric(attr::kFlowmeterTimeRule, s);
            it.minutes = leading(attr::kFlowmeterMinutes, s);
            it.time_open = leading(attr::kFlowmeterTimeOpen, s);
            it.set_flow = leading(attr::kFlowmeterSetFlow, s);
            break;
        case Kind::Pump:
            it.manual = numeric(attr::kPumpManual, s);
            it.manual_open = leading(attr::kPumpManualOutput, s);
            it.valve_mode = numeric(attr::kPumpValveMode, s);
            it.valve = item_link(Kind::ControlValve, attr::kPumpValve, s);
            it.proportional = numeric(attr::kPumpProportional, s);
            it.high_rule = numeric(attr::kPumpHighRule, s);
            it.high_level = leading(attr::kPumpHighLevel, s);
            it.high_out = leading(attr::kPumpHighOutput, s);
            it.low_rule = numeric(attr::kPumpLowRule, s);
            it.low_level = leading(attr::kPumpLowLevel, s);
            it.low_out = leading(attr::kPumpLowOutput, s);
            break;
        case Kind::Vessel:
            it.capacity = leading(attr::kVesselCapacity, s);
            it.overfill = leading(attr::kVesselOverfill, s);
            it.outlet = leading(attr::kVesselOutlet, s);
            break;
        case Kind::ControlValve:
            it.manual = numeric(attr::kControlManual, s);
            it.manual_open = leading(attr::kControlManualOpen, s);
            it.time_rule = numeric(attr::kControlTimeRule, s);
            it.minutes = leading(attr::kControlMinutes, s);
            it.time_open = leading(attr::kControlTimeOpen, s);
            it.level_rule = numeric(attr::kControlLevelRule, s);
            it.level = leading(attr::kControlLevel, s);
            it.level_open = leading(attr::kControlLevelOpen, s);
            break;
        case Kind::DivertValve:
            it.manual = numeric(attr::kDivertManual, s);
            it.manual_open = leading(attr::kDivertManualShare, s);
            it.time_rule = numeric(attr::kDivertTimeRule, s);
            it.minutes = leading(attr::kDivertMinutes, s);
            it.time_open = leading(attr::kDivertTimeShare, s);
            it.level_rule = numeric(attr::kDivertLevelRule, s);
            it.level = leading(attr::kDivertLevel, s);
            it.level_open = leading(attr::kDivertLevelShare, s);
            break;
        }
    }
    // The snapshot that refresh compares against, taken after the reading so that it matches what
    // the Items hold.
    read_ = sheet_.equipment;
    compiled_ = true;
}

bool RunPlan::refresh()
{
    // Before the first compile there is nothing to compare, so it always compiles.
    if (compiled_) {
        bool same = true;
        for (int s = 0; s < kSlotCount && same; ++s)
            for (int a = 0; a < kAttributeCount && same; ++a)
                same = is_run_value(a, s) || sheet_.at(a, s) == read_.at(a, s);
        if (same)
            return false;
    }
    compile();
    return true;
}

double RunPlan::run_value(int attribute, int slot) const
{
    // Reads the run cell by the leading-number rule; a cell that holds no number throws RunError,
    // which walk reports, ending that step.
    return cell_number(
        *run_cells_[static_cast<size_t>(slot)][static_cast<size_t>(run_index(attribute))]);
}

void RunPlan::set(int attribute, int slot, double value)
{
    *run_cells_[static_cast<size_t>(slot)][static_cast<size_t>(run_index(attribute))] = Cell(value);
}

void RunPlan::colour(const Item& item, const Operand& end_x, const Operand& end_y, double flow)
{
    // Paints only when the line end's x is positive: green for positive flow, grey for negative;
    // zero flow leaves the line as it is.
    double ex = get(end_x);
    if (ex > 0 && flow > 0)
        painter_.flow_line(get(item.anchor_x), get(item.anchor_y), ex, get(end_y), kFlowGreen);
    else if (ex > 0 && flow < 0)
        painter_.flow_line(get(item.anchor_x), get(item.anchor_y), ex, get(end_y), kFlowGrey);
}

int RunPlan::hand_on(const Item& item, const Link& l, double out, bool even_if_end)
{
    switch (l.to) {
    case Link::To::Nothing: return kNone;
    case Link::To::OwnKind:
        if (item.kind == Kind::Flowmeter)
            messages_.plain(flowmeter_output_message(item.number));
        else
            messages_.plain(kTwoInARow);
        return kOwnKind;
    case Link::To::Item: break;
    }
    // The target's flow in is written before the end-position and loop checks, so a stopped chain
    // still leaves the flow it would have passed on.
    int t = target(l);
    set(attr::kFlowIn, t, out);
    // An item at the end position passes flow on but ends the chain, unless even_if_end is set, as
    // flowmeters set it.
    if (!even_if_end && get(item.position) == kPositionEnd)
        return kNone;
    // A target already on the chain, or marked by starting_step, would loop, so the chain ends
    // with a message.
    if (in_progress_[static_cast<size_t>(t)]) {
        messages_.plain(link_loop_message(l.kind, number_of_slot(t)));
        return kNone;
    }
    return t;
}

void RunPlan::fault_out(const Item& item)
{
    // Runs after a step's rules, so a fault overrides whatever they set.
    const Fault& f = faults_[static_cast<size_t>(item.slot)];
    if (f.kind == FaultKind::None)
        return;
    const bool trip = f.kind == FaultKind::Trip;
    // A divert valve has two flows out, both zeroed or both restored; other kinds restore out2,
    // which set_fault took from flow out.
    if (item.kind == Kind::DivertValve) {
        set(attr::kDivertOutput1Flow, item.slot, trip ? 0.0 : f.out1);
        set(attr::kDivertOutput2Flow, item.slot, trip ? 0.0 : f.out2);
    } else {
        set(attr::kFlowOut, item.slot, trip ? 0.0 : f.out2);
    }
}

void RunPlan::set_fault(int slot, FaultKind kind)
{
    Fault& f = faults_[static_cast<size_t>(slot)];
    f.kind = kind;
    f.out1 = 0;
    f.out2 = 0;
    // None and Trip keep zeroes; fault_out writes 0 for a trip in any case.
    if (kind != FaultKind::Stick)
        return;
    // The flows out as they stand; a cell that holds no number sticks at 0.
    auto now = [&](int attribute) {
        try {
            return run_value(attribute, slot);
        } catch (const RunError&) {
            return 0.0;
        }
    };
    // Both are captured for every kind; fault_out uses out1 only for divert valves.
    f.out1 = now(attr::kDivertOutput1Flow);
    f.out2 = now(attr::kFlowOut);
}

void RunPlan::clear_faults() { faults_.fill(Fault{}); }

int RunPlan::step(const Item& item)
{
    switch (item.kind) {
    case Kind::Pump: return pump_step(item);
    case Kind::Vessel: return vessel_step(item);
    case Kind::ControlValve: return control_step(item);
    case Kind::DivertValve: return valve_step(item);
    case Kind::Flowmeter: return flowmeter_step(item);
    }
    return kNone;
}

// The steps down the chain from `slot`, depth first: each item's step, then the
// step it hands on to, until a step hands on to nothing; then back to the nearest
// divert valve whose output 2 waits. An error ends the step it happens in, is
// reported, and the chain goes back as after a step that hands on to nothing.
void RunPlan::walk(int slot)
{
    // Saved so that a walk started inside another step, as starting_step starts one, gives back
    // the current slot.
    const int outer = state_.current_slot;
    // depth_ is shared, so base lets this walk unwind only the entries it pushed.
    const int base = depth_;
    int next = slot;
    for (;;) {
        while (next >= 0) {
            const Item& item = items_[static_cast<size_t>(next)];
            // An item stays marked until it is popped, so a link back to it anywhere further down
            // the same chain is caught by hand_on.
            in_progress_[static_cast<size_t>(next)] = true;
            chain_[static_cast<size_t>(depth_++)] = next;
            state_.current_slot = next;
            try {
                next = step(item);
            } catch (const RunError& e) {
                report_error(messages_, e);
                next = kNone;
            }
        }
        // Unwinds from the top: the first valve found with output 2 waiting hands it on, and if
        // that leads somewhere the valve stays on the chain and stepping resumes. With valve V to
        // pump P to vessel T and V's output 2 to pump Q, T ends, T and P are popped, Q is stepped
        // above V, and V is popped after Q's chain.
        while (depth_ > base) {
            const int top = chain_[static_cast<size_t>(depth_ - 1)];
            if (output2_waits_[static_cast<size_t>(top)]) {
                // Cleared before the call, so output 2 runs once even if it throws.
                output2_waits_[static_cast<size_t>(top)] = false;
                state_.current_slot = top;
                try {
                    next = valve_output2(items_[static_cast<size_t>(top)]);
                } catch (const RunError& e) {
                    report_error(messages_, e);
                    next = kNone;
                }
                if (next >= 0)
                    break;
            }
            in_progress_[static_cast<size_t>(top)] = false;
            --depth_;
        }
        // The walk ends when unwinding reaches base without a new slot.
        if (next < 0)
            break;
    }
    state_.current_slot = outer;
}

// Errors in any step are reported by walk rather than thrown.
void RunPlan::run_step(Kind kind, int n) { walk(slot_of(kind, n)); }

int RunPlan::clock_minute()
{
    // Without a steady clock each time rule reads the wall clock anew; with it, the minute read
    // first is reused until starting_step sets step_minute_ back to -1.
    if (!steady_clock_)
        return clock_.wall_time().minute;
    if (step_minute_ < 0)
        step_minute_ = clock_.wall_time().minute;
    return step_minute_;
}

bool RunPlan::starting_step(int s)
{
    // Clears the cached minute, so this step's time rules read the clock once.
    step_minute_ = -1;
    const Item& it = items_[static_cast<size_t>(s)];
    // The mark lasts through the walk below, so a chain linking back here stops with a loop
    // message; a RunError thrown in this method leaves it, and the mark is still undone.
    InProgress mark(*this, s);
    // With a linked input, flow in is the set flow plus the input item's flow out: set flow 5 and
    // an input flow out of 12 give 17.
    if (it.input_linked) {
        int input = target(it.input);
        set(attr::kFlowIn, s, sum(get(it.set_flow), run_value(attr::kFlowOut, input)));
    }
    double in = run_value(attr::kFlowIn, s);
    // Each active rule overwrites flow out in turn, level, then time, then manual, so the last one
    // wins; with none on, flow out keeps its old value. The level rule here compares the watched
    // vessel's volume.
    if (get(it.level_rule) == -1.0) {
        double volume = run_value(attr::kVolume, target(it.vessel));
        set(attr::kFlowOut, s, volume >= get(it.level) ? share(in, get(it.level_open)) : in);
    }
    // With in 20, time_open 25, minutes 10 and elapsed 12, flow out is 5.
    if (get(it.time_rule) == -1.0)
        set(attr::kFlowOut, s,
            get(it.minutes) <= state_.elapsed_minutes ? share(in, get(it.time_open)) : in);
    if (get(it.manual) == -1.0)
        set(attr::kFlowOut, s, share(in, get(it.manual_open)));
    fault_out(it);
    double out = run_value(attr::kFlowOut, s);

    // The starting flowmeter shows its line green either way: to its output while
    // it passes flow on, else to its input.
    double x = get(it.anchor_x), y = get(it.anchor_y);
    if (out > 0)
        painter_.flow_line(x, y, get(it.end_x), get(it.end_y), kFlowGreen);
    else
        painter_.flow_line(x, y, get(it.in_end_x), get(it.in_end_y), kFlowGreen);

    // The first link is taken without the end-position or loop checks of hand_on; an own-kind link
    // makes the method return false.
    switch (it.out1.to) {
    case Link::To::Nothing: return true;
    case Link::To::OwnKind: messages_.plain(flowmeter_output_message(it.number)); return false;
    case Link::To::Item: break;
    }
    int t = target(it.out1);
    set(attr::kFlowIn, t, out);
    walk(t);
    return true;
}

int RunPlan::flowmeter_step(const Item& it)
{
    const int s = it.slot;
    // A missing input ends the chain here with the item's prepared message.
    if (it.input_missing) {
        messages_.plain(it.no_input);
        return kNone;
    }
    double in = run_value(attr::kFlowIn, s);
    double set_flow = get(it.set_flow);
    // The rules share total: in 10 and set flow 5, with level_open 40 and the level reached, give
    // 6.
    double total = sum(in, set_flow);
    if (get(it.level_rule) == -1.0) {
        double volume = run_value(attr::kVolume, target(it.vessel));
        set(attr::kFlowOut, s, get(it.level) <= volume ? share(total, get(it.level_open)) : total);
    }
    if (get(it.time_rule) == -1.0)
        set(attr::kFlowOut, s,
            get(it.minutes) <= state_.elapsed_minutes ? share(total, get(it.time_open)) : total);
    if (get(it.manual) == -1.0)
        set(attr::kFlowOut, s, share(total, get(it.manual_open)));
    fault_out(it);
    double out = run_value(attr::kFlowOut, s);
    colour(it, it.end_x, it.end_y, out);
    // Flowmeters hand on even at the end position; max folds kOwnKind into kNone.
    return std::max(hand_on(it, it.out1, out, true), kNone);
}

int RunPlan::pump_step(const Item& it)
{
    const int s = it.slot;
    if (it.input_missing) {
        messages_.plain(it.no_input);
        return kNone;
    }
    double in = run_value(attr::kFlowIn, s);
    // Without positive inflow the rules are skipped and flow out is 0.
    if (in > 0) {
        if (get(it.manual) == -1.0)
            set(attr::kFlowOut, s, share(in, get(it.manual_open)));
        // Following control valve k, proportional 1 gives in * k_in / k_out and 0 gives in * k_out
        // / k_in; any other value leaves flow out. With in 10, k_in 20 and k_out 5 that is 40 or
        // 2.5.
        if (get(it.valve_mode) == -1.0) {
            int k = target(it.valve);
            double k_in = run_value(attr::kFlowIn, k);
            double k_out = run_value(attr::kFlowOut, k);
            if (get(it.proportional) == 1.0)
                set(attr::kFlowOut, s, quotient(product(in, k_in), k_out));
            else if (get(it.proportional) == 0.0)
                set(attr::kFlowOut, s, quotient(product(in, k_out), k_in));
        }
        // The high and low rules are on at 1, not -1, and scale the flow out already set; both can
        // apply in turn, so 40 at 50% and then 50% gives 10.
        if (get(it.high_rule) == 1.0) {
            if (run_value(attr::kVesselLevel, target(it.vessel)) >= get(it.high_level))
                set(attr::kFlowOut, s, share(run_value(attr::kFlowOut, s), get(it.high_out)));
        }
        if (get(it.low_rule) == 1.0) {
            if (run_value(attr::kVesselLevel, target(it.vessel)) <= get(it.low_level))
                set(attr::kFlowOut, s, share(run_value(attr::kFlowOut, s), get(it.low_out)));
        }
    } else {
        set(attr::kFlowOut, s, 0.0);
    }
    fault_out(it);
    double out = run_value(attr::kFlowOut, s);
    colour(it, it.end_x, it.end_y, out);
    return std::max(hand_on(it, it.out1, out, false), kNone);
}

int RunPlan::vessel_step(const Item& it)
{
    const int s = it.slot;
    if (it.input_missing) {
        messages_.plain(it.no_input);
        return kNone;
    }
    double in = run_value(attr::kFlowIn, s);
    double outlet = get(it.outlet);
    // A faulted vessel's outlet passes nothing (trip) or what it passed (stick).
    if (const Fault& f = faults_[static_cast<size_t>(s)]; f.kind != FaultKind::None)
        outlet = f.kind == FaultKind::Trip ? 0.0 : f.out2;
    // Volume gains the inflow and loses the outlet: 100 + 20 - 30 = 90, and with capacity 200 the
    // level is 45.
    double volume = difference(sum(run_value(attr::kVolume, s), in), outlet);
    set(attr::kVolume, s, volume);
    set(attr::kVesselLevel, s, product(quotient(volume, get(it.capacity)), 100.0));
    // Going past the overfill level asks the run to stop, but this step goes on.
    if (get(it.overfill) < run_value(attr::kVesselLevel, s)) {
        messages_.plain(overfill_message(it.number));
        state_.stop_requested = true;
        state_.stop_message = overfill_message(it.number);
    }
    set(attr::kFlowOut, s, outlet);
    double out = run_value(attr::kFlowOut, s);
    colour(it, it.end_x, it.end_y, out);

    // The output item took its flow in its previous step; the volume gives it back.
    switch (it.out1.to) {
    // Without a linked output item the volume is not adjusted.
    case Link::To::Nothing: return kNone;
    case Link::To::OwnKind: messages_.plain(kTwoInARow); return kNone;
    case Link::To::Item: break;
    }
    // The volume just set gets the inflow again, minus what the output item took in its last step:
    // 90 and in 20 with a pump that took 25 give 85; had it taken nothing, 110.
    int d = target(it.out1);
    double v = run_value(attr::kVolume, s);
    switch (it.out1.kind) {
    case Kind::Pump:
    case Kind::ControlValve: {
        double taken = run_value(attr::kFlowOut, d);
        v = taken <= 0 ? sum(v, in) : difference(sum(v, in), taken);
        break;
    }
    // Both of a divert valve's outputs are taken off unless neither is positive.
    case Kind::DivertValve: {
        double out1 = run_value(attr::kDivertOutput1Flow, d);
        double out2 = run_value(attr::kDivertOutput2Flow, d);
        v = out1 <= 0 && out2 <= 0 ? sum(v, in) : difference(difference(sum(v, in), out1), out2);
        break;
    }
    // A flowmeter target only adds the inflow when it passes nothing; otherwise the volume stands.
    case Kind::Flowmeter:
        if (run_value(attr::kFlowOut, d) <= 0)
            v = sum(v, in);
        break;
    case Kind::Vessel: break;
    }
    set(attr::kVolume, s, v);
    set(attr::kVesselLevel, s, product(quotient(v, get(it.capacity)), 100.0));
    // hand_on gives the output item the outlet as its flow in for its own step.
    return std::max(hand_on(it, it.out1, out, false), kNone);
}

int RunPlan::control_step(const Item& it)
{
    const int s = it.slot;
    if (it.input_missing) {
        messages_.plain(it.no_input);
        return kNone;
    }
    double in = run_value(attr::kFlowIn, s);
    if (in > 0) {
        if (get(it.manual) == -1.0)
            set(attr::kFlowOut, s, share(in, get(it.manual_open)));
        if (get(it.time_rule) == -1.0) {
            // The time rule starts at the run's starting minute plus the set minutes, checked
            // against clock_minute(); until then the full inflow passes.
            double from = sum(state_.run_start_minute, get(it.minutes));
            set(attr::kFlowOut, s, clock_minute() >= from ? share(in, get(it.time_open)) : in);
        }
        // Checked last, the level rule overrides the time rule when both are on.
        if (get(it.level_rule) == -1.0)
            set(attr::kFlowOut, s,
                run_value(attr::kVesselLevel, target(it.vessel)) >= get(it.level)
                    ? share(in, get(it.level_open))
                    : in);
    } else {
        set(attr::kFlowOut, s, 0.0);
    }
    fault_out(it);
    double out = run_value(attr::kFlowOut, s);
    colour(it, it.end_x, it.end_y, out);
    return std::max(hand_on(it, it.out1, out, false), kNone);
}

int RunPlan::valve_step(const Item& it)
{
    const int s = it.slot;
    if (it.input_missing) {
        messages_.plain(it.no_input);
        return kNone;
    }
    double in = run_value(attr::kFlowIn, s);
    // split(p) gives output 1 p% and output 2 the rest: in 50 at 30 gives 15 and 35.
    auto split = [&](double percent) {
        set(attr::kDivertOutput1Flow, s, share(in, percent));
        set(attr::kDivertOutput2Flow, s, share(in, difference(100.0, percent)));
    };
    if (in > 0) {
        if (get(it.manual) == -1.0)
            split(get(it.manual_open));
        if (get(it.time_rule) == -1.0) {
            double from = sum(state_.run_start_minute, get(it.minutes));
            // Before the set minute only output 1 is set, to the full inflow; output 2 keeps what
            // was there.
            if (clock_minute() >= from)
                split(get(it.time_open));
            else
                set(attr::kDivertOutput1Flow, s, in);
        }
        if (get(it.level_rule) == -1.0) {
            // The watched level is multiplied by 100 before it is compared with the set level.
            double level = product(run_value(attr::kVesselLevel, target(it.vessel)), 100.0);
            if (get(it.level) <= level)
                split(get(it.level_open));
            else
                set(attr::kDivertOutput2Flow, s, in);
        }
    } else {
        set(attr::kDivertOutput1Flow, s, 0.0);
        set(attr::kDivertOutput2Flow, s, 0.0);
    }
    fault_out(it);
    colour(it, it.end_x, it.end_y, run_value(attr::kDivertOutput1Flow, s));
    colour(it, it.end2_x, it.end2_y, run_value(attr::kDivertOutput2Flow, s));
    const int next = hand_on(it, it.out1, run_value(attr::kDivertOutput1Flow, s), false);
    // An own-kind link on output 1 ends the valve's step; output 2 is not handed on.
    if (next == kOwnKind)
        return kNone;
    // Output 1 leads on, so output 2 waits until walk unwinds back to this valve.
    if (next >= 0) {
        output2_waits_[static_cast<size_t>(s)] = true;
        return next;
    }
    // Output 1 led nowhere (no link, end position or a loop), so output 2 is handed on now.
    return valve_output2(it);
}

// Output 2 after output 1's whole chain, from this valve's own cells.
int RunPlan::valve_output2(const Item& it)
{
    // Output 2's flow is read from the valve's cell when this runs; max folds kOwnKind into kNone.
    return std::max(hand_on(it, it.out2, run_value(attr::kDivertOutput2Flow, it.slot), false),
                    kNone);
}

} // namespace flowrig
