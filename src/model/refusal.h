#pragma once

#include "model/run_error.h"
#include "model/services.h"

#include <string>

namespace flowrig {

// Why an edit was not made, as the box that tells the user: the core decides that
// and what it says, the window or the runner how to show it.
struct Refusal {
    std::string text; // empty: refused without a word (an error number that is silent)
    std::string title = kAppTitle;
    MsgIcon icon = MsgIcon::Warning;

    bool operator==(const Refusal&) const = default;
};

// The refusal that a run-time error stands for: `report_error`'s box (no icon,
// titled "Flowrig"), or no words for the silent numbers.
Refusal refusal_of(const RunError& error);

// Shows the refusal's box through `messages`; nothing for a silent one.
void show_refusal(Messages& messages, const Refusal& refusal);

} // namespace flowrig
