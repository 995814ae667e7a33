/*
 * Carries flow from a starting flowmeter down the chain of linked items, reading and writing
 * number cells of the flowsheet by attribute and slot. Each step marks its slot in progress, sets
 * its output flow from its rules, colours its lines and hands the flow to the item its output link
 * names, whose step then runs nested inside it. The per-kind steps wrap their work in trap, while
 * starting_step lets its errors reach the run. RunState carries the stop request, the run start
 * minute, the elapsed minutes and the current slot between the steps and the run loop.
 */
#include "simulation/steps.h"

#include "model/report_error.h"
#include "model/run_error.h"
#include "simulation/cell_number.h"

#include <cmath>

namespace flowrig {

namespace {

// The kind a link cell names exactly, as kind_of_link, without measuring the kind
// names at every look-up: the walk reads two or three links per item and step.
std::optional<Kind> link_kind(const Cell& cell)
{
    using namespace std::string_view_literals;
    // Only a text cell can name a kind; a number cell, or text that matches no name exactly, means
    // no link.
    if (!cell.is_text())
        return std::nullopt;
    std::string_view t = cell.text_value();
    if (t == "Pump"sv)
        return Kind::Pump;
    if (t == "Vessel"sv)
        return Kind::Vessel;
    if (t == "Control Valve"sv)
        return Kind::ControlValve;
    if (t == "Valve"sv)
        return Kind::DivertValve;
    if (t == "Flowmeter"sv)
        return Kind::Flowmeter;
    return std::nullopt;
}

// x * percent / 100, with the faults of the error model.
double share(double x, double percent) { return checked_div(checked_mul(x, percent), 100.0); }

} // namespace

std::string no_input_message(Kind kind, int number)
{
    std::string n = std::to_string(number);
    switch (kind) {
    case Kind::Pump: return "Pump No. " + n + " has no input process can not proceed !";
    case Kind::Vessel: return "Vessel No. " + n + " has no input, process can not proceed !";
    case Kind::ControlValve:
        return "Control Valve No. " + n + " has no input, process can not proceed !";
    case Kind::DivertValve:
        return "Divert Valve No. " + n + " has no input, process can not proceed !";
    case Kind::Flowmeter: return "Floemeter No. " + n + " has no input process can not proceed !";
    }
    return "";
}

// The number is that of the flowmeter whose step is running, not of the flowmeter its output link
// names.
std::string flowmeter_output_message(int number)
{
    return "Flowmeter No. " + std::to_string(number) + " has no input process can not proceed !";
}

std::string overfill_message(int number)
{
    return "Vessel Number : " + std::to_string(number) + " has overfilled !, Process will stop !";
}

std::string link_loop_message(Kind kind, int number)
{
    // Named as the other messages of the steps name items.
    static constexpr const char* kNames[] = {"Pump", "Vessel", "Control Valve", "Divert Valve",
                                             "Flowmeter"};
    // The table is indexed by the kind's underlying value, so its order has to follow the order of
    // the Kind enumerators.
    return "Error : The equipment links form a loop at " +
           std::string(kNames[static_cast<int>(kind)]) + " No. " + std::to_string(number) +
           ", its step is already running and is not run again.";
}

int item_slot(Kind kind, double number)
{
    // Item numbers round to the nearest whole number, as a table index does; a number
    // outside the kind's block would reach another kind's items.
    if (!(number > -0.5 && number < kSlotsPerKind - 0.5))
        throw RunError(err::kOutOfBounds);
    // Example: number 2.4 gives slot_base + 2, and 2.5 also gives slot_base + 2 under the default
    // round-to-nearest-even mode; -0.5 and a NaN fail the test above.
    return kind_info(kind).slot_base + static_cast<int>(std::nearbyint(number));
}

FlowSteps::FlowSteps(Flowsheet& sheet, Messages& messages, FlowPainter& painter, Clock& clock,
                     RunState& state)
    : sheet_(sheet), messages_(messages), painter_(painter), clock_(clock), state_(state)
{
}

// The calling step's current slot is saved first, so the destructor can give it back when this
// step ends, also when an exception unwinds it.
FlowSteps::InProgress::InProgress(FlowSteps& s, int sl)
    : steps(s), slot(sl), outer(s.state_.current_slot)
{
    steps.in_progress_[static_cast<size_t>(slot)] = true;
    steps.state_.current_slot = slot;
}

FlowSteps::InProgress::~InProgress()
{
    // Clearing the mark lets a later, separate step reach this item again without its being taken
    // for a loop.
    steps.in_progress_[static_cast<size_t>(slot)] = false;
    steps.state_.current_slot = outer;
}

double FlowSteps::num(int attribute, int slot) const
{
    return cell_number(sheet_.at(attribute, slot));
}

bool FlowSteps::is_true(int attribute, int slot) const
{
    return sheet_.at(attribute, slot).is_true();
}

bool FlowSteps::equals(int attribute, int slot, double value) const
{
    return sheet_.at(attribute, slot).equals_number(value);
}

// A text cell compares its raw text value; any other cell compares its text() form.
bool FlowSteps::text_is(int attribute, int slot, std::string_view text) const
{
    const Cell& c = sheet_.at(attribute, slot);
    if (c.is_text())
        return c.text_value() == text;
    return c.text() == text;
}

void FlowSteps::set(int attribute, int slot, double value)
{
    sheet_.at(attribute, slot) = Cell(value);
}

int FlowSteps::vessel_slot(int slot) const
{
    // Throws the out-of-bounds run error when the watched vessel number is outside the vessel
    // block.
    return item_slot(Kind::Vessel, num(attr::kWatchedVessel, slot));
}

void FlowSteps::colour(int slot, int end_x, int end_y, double flow)
{
    double ex = num(end_x, slot);
    // A zero flow, or an end x at or below zero, paints nothing and leaves the line as it was; a
    // positive flow paints green, a negative one grey.
    if (ex > 0 && flow > 0)
        painter_.flow_line(num(attr::kAnchorX, slot), num(attr::kAnchorY, slot), ex,
                           num(end_y, slot), kFlowGreen);
    else if (ex > 0 && flow < 0)
        painter_.flow_line(num(attr::kAnchorX, slot), num(attr::kAnchorY, slot), ex,
                           num(end_y, slot), kFlowGrey);
}

bool FlowSteps::input_missing(Kind kind, int slot, int n, const char* select_text)
{
    // The comparison is exact, so case matters: the flowmeter step passes "select" and the other
    // steps "Select".
    if (!text_is(attr::kInputKind, slot, select_text))
        return false;
    messages_.plain(no_input_message(kind, n));
    return true;
}

bool FlowSteps::hand_on(Kind own, int slot, int kind_attr, double out, bool even_if_end)
{
    std::optional<Kind> kind = link_kind(sheet_.at(kind_attr, slot));
    if (!kind)
        return true;
    if (*kind == own) {
        if (own == Kind::Flowmeter)
            messages_.plain(flowmeter_output_message(number_of_slot(slot)));
        else
            messages_.plain(kTwoInARow);
        return false;
    }
    int target = item_slot(*kind, num(kind_attr + 1, slot));
    set(attr::kFlowIn, target, out);
    // An item at the end position stops the chain here, unless the caller passes even_if_end as
    // the flowmeter step does.
    if (!even_if_end && equals(attr::kPosition, slot, kPositionEnd))
        return true;
    // A target still marked in progress lies further up this chain; running its step again would
    // recurse without end.
    if (in_progress_[static_cast<size_t>(target)]) {
        messages_.plain(link_loop_message(*kind, number_of_slot(target)));
        return true;
    }
    run_step(*kind, number_of_slot(target));
    return true;
}

void FlowSteps::run_step(Kind kind, int n)
{
    switch (kind) {
    case Kind::Pump: pump_start(n); break;
    case Kind::Vessel: vessel_start(n); break;
    case Kind::ControlValve: control_start(n); break;
    case Kind::DivertValve: valve_start(n); break;
    case Kind::Flowmeter: flowmeter_start(n); break;
    }
}

bool FlowSteps::starting_step(int s)
{
    // The mark holds for the whole step, so a chain that leads back to the starting flowmeter is
    // stopped as a loop in hand_on.
    InProgress mark(*this, s);
    if (link_kind(sheet_.at(attr::kInputKind, s))) {
        // Flow in is the set flow plus the input item's current flow out, as that item's last step
        // left it.
        int input =
            item_slot(*link_kind(sheet_.at(attr::kInputKind, s)), num(attr::kInputNumber, s));
        set(attr::kFlowIn, s,
            checked_add(num(attr::kFlowmeterSetFlow, s), num(attr::kFlowOut, input)));
    }
    double in = num(attr::kFlowIn, s);
    // The level, time and manual rules run in that order and each one overwrites flow out, so the
    // last rule that is on wins; with none on, flow out keeps its previous value. Example: flow in
    // 40, volume at or above the level and an opening of 25 give 10.
    if (is_true(attr::kFlowmeterLevelRule, s)) {
        double volume = num(attr::kVolume, vessel_slot(s));
        set(attr::kFlowOut, s,
            volume >= num(attr::kFlowmeterLevel, s) ? share(in, num(attr::kFlowmeterLevelOpen, s))
                                                    : in);
    }
    if (is_true(attr::kFlowmeterTimeRule, s))
        set(attr::kFlowOut, s,
            num(attr::kFlowmeterMinutes, s) <= state_.elapsed_minutes
                ? share(in, num(attr::kFlowmeterTimeOpen, s))
                : in);
    if (is_true(attr::kFlowmeterManual, s))
        set(attr::kFlowOut, s, share(in, num(attr::kFlowmeterManualOpen, s)));
    double out = num(attr::kFlowOut, s);

    // The starting flowmeter shows its line green either way: to its output while
    // it passes flow on, else to its input.
    double x = num(attr::kAnchorX, s), y = num(attr::kAnchorY, s);
    if (out > 0)
        painter_.flow_line(x, y, num(attr::kOutputEndX, s), num(attr::kOutputEndY, s), kFlowGreen);
    else
        painter_.flow_line(x, y, num(attr::kInputEndX, s), num(attr::kInputEndY, s), kFlowGreen);

    // Unlike hand_on, this runs the target's step without the end-position and loop checks.
    std::optional<Kind> kind = link_kind(sheet_.at(attr::kOutputKind, s));
    if (!kind)
        return true;
    if (*kind == Kind::Flowmeter) {
        messages_.plain(flowmeter_output_message(s - kind_info(Kind::Flowmeter).slot_base));
        return false;
    }
    int target = item_slot(*kind, num(attr::kOutputNumber, s));
    set(attr::kFlowIn, target, out);
    run_step(*kind, number_of_slot(target));
    return true;
}

void FlowSteps::flowmeter_start(int n)
{
    int s = slot_of(Kind::Flowmeter, n);
    InProgress mark(*this, s);
    // An error inside the lambda ends only this step; the InProgress mark is still released when
    // the function returns.
    trap(messages_, [&] {
        if (input_missing(Kind::Flowmeter, s, n, "select"))
            return;
        double in = num(attr::kFlowIn, s);
        double set_flow = num(attr::kFlowmeterSetFlow, s);
        // The rules below scale the sum of the incoming flow and the meter's own set flow, not the
        // incoming flow alone.
        double total = checked_add(in, set_flow);
        if (is_true(attr::kFlowmeterLevelRule, s)) {
            double volume = num(attr::kVolume, vessel_slot(s));
            set(attr::kFlowOut, s,
                num(attr::kFlowmeterLevel, s) <= volume
                    ? share(total, num(attr::kFlowmeterLevelOpen, s))
                    : total);
        }
        if (is_true(attr::kFlowmeterTimeRule, s))
            set(attr::kFlowOut, s,
                num(attr::kFlowmeterMinutes, s) <= state_.elapsed_minutes
                    ? share(total, num(attr::kFlowmeterTimeOpen, s))
                    : total);
        if (is_true(attr::kFlowmeterManual, s))
            set(attr::kFlowOut, s, share(total, num(attr::kFlowmeterManualOpen, s)));
        double out = num(attr::kFlowOut, s);
        colour(s, attr::kOutputEndX, attr::kOutputEndY, out);
        // even_if_end is true, so a flowmeter at the end position still runs the item after it.
        hand_on(Kind::Flowmeter, s, attr::kOutputKind, out, true);
    });
}

void FlowSteps::pump_start(int n)
{
    int s = slot_of(Kind::Pump, n);
    InProgress mark(*this, s);
    trap(messages_, [&] {
        if (input_missing(Kind::Pump, s, n, "Select"))
            return;
        double in = num(attr::kFlowIn, s);
        // With no positive inflow the rules are skipped and the pump passes on 0.
        if (in > 0) {
            if (is_true(attr::kPumpManual, s))
                set(attr::kFlowOut, s, share(in, num(attr::kPumpManualOutput, s)));
            if (is_true(attr::kPumpValveMode, s)) {
                int k = item_slot(Kind::ControlValve, num(attr::kPumpValve, s));
                double k_in = num(attr::kFlowIn, k), k_out = num(attr::kFlowOut, k);
                // A proportional value of 1 scales by the valve's in/out ratio and 0 by out/in.
                // Example: flow in 10, valve in 20 and valve out 5 give 40, or 2.5; any other
                // value leaves flow out as it was.
                if (equals(attr::kPumpProportional, s, 1))
                    set(attr::kFlowOut, s, checked_div(checked_mul(in, k_in), k_out));
                else if (equals(attr::kPumpProportional, s, 0))
                    set(attr::kFlowOut, s, checked_div(checked_mul(in, k_out), k_in));
            }
            // The high and low rules scale the flow out already set above, so their percentages
            // compound with the manual or valve result; they test for exactly 1, not for truth.
            if (equals(attr::kPumpHighRule, s, 1)) {
                if (num(attr::kVesselLevel, vessel_slot(s)) >= num(attr::kPumpHighLevel, s))
                    set(attr::kFlowOut, s,
                        share(num(attr::kFlowOut, s), num(attr::kPumpHighOutput, s)));
            }
            if (equals(attr::kPumpLowRule, s, 1)) {
                if (num(attr::kVesselLevel, vessel_slot(s)) <= num(attr::kPumpLowLevel, s))
                    set(attr::kFlowOut, s,
                        share(num(attr::kFlowOut, s), num(attr::kPumpLowOutput, s)));
            }
        } else {
            set(attr::kFlowOut, s, 0.0);
        }
        double out = num(attr::kFlowOut, s);
        colour(s, attr::kOutputEndX, attr::kOutputEndY, out);
        hand_on(Kind::Pump, s, attr::kOutputKind, out, false);
    });
}

void FlowSteps::vessel_start(int n)
{
    int s = slot_of(Kind::Vessel, n);
    InProgress mark(*this, s);
    trap(messages_, [&] {
        if (input_missing(Kind::Vessel, s, n, "Select"))
            return;
        double in = num(attr::kFlowIn, s);
        double outlet = num(attr::kVesselOutlet, s);
        // Example: volume 500, flow in 30, outlet 20 and capacity 1000 give a volume of 510 and a
        // level of 51.
        double volume = checked_sub(checked_add(num(attr::kVolume, s), in), outlet);
        set(attr::kVolume, s, volume);
        set(attr::kVesselLevel, s,
            checked_mul(checked_div(volume, num(attr::kVesselCapacity, s)), 100.0));
        // Only a level strictly above the overfill setting asks for a stop; the step still
        // finishes and hands its flow on.
        if (num(attr::kVesselOverfill, s) < num(attr::kVesselLevel, s)) {
            messages_.plain(overfill_message(n));
            state_.stop_requested = true;
            state_.stop_message = overfill_message(n);
        }
        set(attr::kFlowOut, s, outlet);
        double out = num(attr::kFlowOut, s);
        colour(s, attr::kOutputEndX, attr::kOutputEndY, out);

        // The output item took its flow in its previous step; the volume gives it back.
        std::optional<Kind> kind = link_kind(sheet_.at(attr::kOutputKind, s));
        if (!kind)
            return;
        // Two vessels in a row end the step here, after the volume change above and without the
        // adjustment or hand-on below.
        if (*kind == Kind::Vessel) {
            messages_.plain(kTwoInARow);
            return;
        }
        int d = item_slot(*kind, num(attr::kOutputNumber, s));
        double v = num(attr::kVolume, s);
        switch (*kind) {
        case Kind::Pump:
        case Kind::ControlValve: {
            double taken = num(attr::kFlowOut, d);
            // Example: volume 510, flow in 30 and a pump whose flow out is 25 give 510 + 30 - 25 =
            // 515.
            v = taken <= 0 ? checked_add(v, in) : checked_sub(checked_add(v, in), taken);
            break;
        }
        case Kind::DivertValve: {
            double out1 = num(attr::kDivertOutput1Flow, d), out2 = num(attr::kDivertOutput2Flow, d);
            // Both outputs of a divert valve are taken off together; only when neither is positive
            // is the inflow added back alone.
            v = out1 <= 0 && out2 <= 0 ? checked_add(v, in)
                                       : checked_sub(checked_sub(checked_add(v, in), out1), out2);
            break;
        }
        case Kind::Flowmeter:
            // A flowmeter's flow out is not subtracted: its inflow is added back only while its
            // output is not positive.
            if (num(attr::kFlowOut, d) <= 0)
                v = checked_add(v, in);
            break;
        case Kind::Vessel: break;
        }
        set(attr::kVolume, s, v);
        set(attr::kVesselLevel, s,
            checked_mul(checked_div(v, num(attr::kVesselCapacity, s)), 100.0));
        // The flow handed on is the outlet setting, read before the volume adjustment.
        hand_on(Kind::Vessel, s, attr::kOutputKind, out, false);
    });
}

void FlowSteps::control_start(int n)
{
    int s = slot_of(Kind::ControlValve, n);
    InProgress mark(*this, s);
    trap(messages_, [&] {
        if (input_missing(Kind::ControlValve, s, n, "Select"))
            return;
        double in = num(attr::kFlowIn, s);
        if (in > 0) {
            // The manual, time and level rules run in that order and each one overwrites flow out,
            // so the last rule that is on wins.
            if (is_true(attr::kControlManual, s))
                set(attr::kFlowOut, s, share(in, num(attr::kControlManualOpen, s)));
            if (is_true(attr::kControlTimeRule, s)) {
                // Example: a run start minute of 10 and a setting of 5 give 15; from clock minute
                // 15 on, the output is in * open / 100, and before it the whole inflow.
                double from = checked_add(state_.run_start_minute, num(attr::kControlMinutes, s));
                set(attr::kFlowOut, s,
                    clock_.wall_time().minute >= from ? share(in, num(attr::kControlTimeOpen, s))
                                                      : in);
            }
            if (is_true(attr::kControlLevelRule, s))
                set(attr::kFlowOut, s,
                    num(attr::kVesselLevel, vessel_slot(s)) >= num(attr::kControlLevel, s)
                        ? share(in, num(attr::kControlLevelOpen, s))
                        : in);
        } else {
            set(attr::kFlowOut, s, 0.0);
        }
        double out = num(attr::kFlowOut, s);
        colour(s, attr::kOutputEndX, attr::kOutputEndY, out);
        hand_on(Kind::ControlValve, s, attr::kOutputKind, out, false);
    });
}

void FlowSteps::valve_start(int n)
{
    int s = slot_of(Kind::DivertValve, n);
    InProgress mark(*this, s);
    trap(messages_, [&] {
        if (input_missing(Kind::DivertValve, s, n, "Select"))
            return;
        double in = num(attr::kFlowIn, s);
        // Output 1 gets the percentage and output 2 the rest. Example: flow in 80 and a share of
        // 25 give 20 and 60.
        auto split = [&](double percent) {
            set(attr::kDivertOutput1Flow, s, share(in, percent));
            set(attr::kDivertOutput2Flow, s, share(in, checked_sub(100.0, percent)));
        };
        if (in > 0) {
            if (is_true(attr::kDivertManual, s))
                split(num(attr::kDivertManualShare, s));
            if (is_true(attr::kDivertTimeRule, s)) {
                double from = checked_add(state_.run_start_minute, num(attr::kDivertMinutes, s));
                if (clock_.wall_time().minute >= from)
                    split(num(attr::kDivertTimeShare, s));
                else
                    set(attr::kDivertOutput1Flow, s, in);
            }
            if (is_true(attr::kDivertLevelRule, s)) {
                // The watched vessel's level is multiplied by 100 before it is compared with the
                // valve's level setting; below the setting all flow goes to output 2 and output 1
                // keeps its value.
                double level = checked_mul(num(attr::kVesselLevel, vessel_slot(s)), 100.0);
                if (num(attr::kDivertLevel, s) <= level)
                    split(num(attr::kDivertLevelShare, s));
                else
                    set(attr::kDivertOutput2Flow, s, in);
            }
        } else {
            set(attr::kDivertOutput1Flow, s, 0.0);
            set(attr::kDivertOutput2Flow, s, 0.0);
        }
        colour(s, attr::kOutputEndX, attr::kOutputEndY, num(attr::kDivertOutput1Flow, s));
        colour(s, attr::kOutput2EndX, attr::kOutput2EndY, num(attr::kDivertOutput2Flow, s));
        // A second divert valve on output 1 ends the step before output 2 is handed on.
        if (!hand_on(Kind::DivertValve, s, attr::kOutputKind, num(attr::kDivertOutput1Flow, s),
                     false))
            return;
        // Output 2 after output 1's whole chain, from this valve's own cells.
        hand_on(Kind::DivertValve, s, attr::kOutput2Kind, num(attr::kDivertOutput2Flow, s), false);
    });
}

} // namespace flowrig
