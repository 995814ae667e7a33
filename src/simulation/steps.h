#pragma once

#include "model/flowsheet.h"
#include "model/services.h"
#include "simulation/run_host.h"

#include <array>
#include <string>

namespace flowrig {

// The run values that the steps share with the run loop.
struct RunState {
    bool stop_requested = false;
    int run_start_minute = 0;     // clock minute at run start (time rules of the valves)
    double elapsed_minutes = 0.0; // minutes since run start (time rules of the flowmeters)
    int current_slot = -1;        // the item whose step runs now (for the run log)
    std::string stop_message;     // the message of a stop that an item asked for
};

// Messages of the steps.
std::string no_input_message(Kind kind, int number);
std::string flowmeter_output_message(int number);
std::string overfill_message(int number);
std::string link_loop_message(Kind kind, int number);
inline constexpr const char* kTwoInARow =
    "Error : Can not have two of the same equipment items in a row, use another item inbetween.";

// The per-item steps that push the flow down the chain of linked items, depth
// first. Each item's step traps its own run-time errors: an error ends that step,
// is reported, and the upstream steps finish their own work.
class FlowSteps {
public:
    FlowSteps(Flowsheet& sheet, Messages& messages, FlowPainter& painter, Clock& clock,
              RunState& state);

    void flowmeter_start(int n);
    void pump_start(int n);
    void vessel_start(int n);
    void control_start(int n);
    void valve_start(int n);

    // The starting flowmeter's own step. Returns false when its output is another
    // flowmeter: its message is shown and the run must end. Run-time errors are not
    // trapped here: they belong to the run.
    bool starting_step(int slot);

    // Run the step of the item of `kind` numbered `n`.
    void run_step(Kind kind, int n);

private:
    double num(int attribute, int slot) const;
    bool is_true(int attribute, int slot) const;
    bool equals(int attribute, int slot, double value) const;
    bool text_is(int attribute, int slot, std::string_view text) const;
    void set(int attribute, int slot, double value);
    int vessel_slot(int slot) const; // the watched vessel
    void colour(int slot, int end_x, int end_y, double flow);
    bool input_missing(Kind kind, int slot, int n, const char* select_text);
    // Hand `out` on through the link in (kind_attr, kind_attr + 1). False when the
    // output is of the item's own kind (the message is shown and the step ends).
    bool hand_on(Kind own, int slot, int kind_attr, double out, bool even_if_end);

    // Marks the slot as in progress for the length of a step, so that a chain that
    // leads back to it is seen as a loop.
    struct InProgress {
        InProgress(FlowSteps& steps, int slot);
        ~InProgress();
        FlowSteps& steps;
        int slot;
        int outer; // the item whose step called this one
    };

    Flowsheet& sheet_;
    Messages& messages_;
    FlowPainter& painter_;
    Clock& clock_;
    RunState& state_;
    std::array<bool, kSlotCount> in_progress_{};
};

// The slot of item `number` of `kind`; error 9 for a number outside the kind's
// block of slots.
int item_slot(Kind kind, double number);

} // namespace flowrig
