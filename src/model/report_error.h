#pragma once

#include "model/run_error.h"
#include "model/services.h"

#include <optional>
#include <string>
#include <utility>

namespace flowrig {

// The text `report_error` shows for an error, or nothing for the silent numbers
// (0, 52, 53, below 0, above 10000).
std::optional<std::string> error_message(int code, const std::string& description);

// Show the error's box (OK, no icon, titled "Flowrig") unless its number is silent.
void report_error(Messages& messages, const RunError& error);

// Run a handler body; a run-time error skips the rest of it and is reported.
// Returns false when the body was cut short by an error.
template <class Body> bool trap(Messages& messages, Body&& body)
{
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const RunError& e) {
        report_error(messages, e);
        return false;
    }
}

// The refusal of a typed character: the warning box. The caller then takes the
// character back out of its field (`send_backspace`).
inline constexpr const char* kWrongInput = "Wrong input, try again!";
void reject_key(Messages& messages);

// The three classes of numeric field and whether a typed character code passes.
enum class KeyClass { WholeNumber, Position, Decimal };
bool key_allowed(KeyClass key_class, int code);

} // namespace flowrig
