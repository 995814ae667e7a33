#pragma once

#include "settings/field_assignment.h"
#include "simulation/headless_runner.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace flowrig {

// One --set: a field assignment, "Pump 0.manual=40" or "settings.capture_interval=5".
using Override = FieldAssignment;

// Reads one --set; the complaint (after "flowrig-run: ") for one that names nothing
// --set can change, or whose value has the wrong shape for its field.
Override parse_override(const std::string& text);

// Applies the overrides in order to the loaded design: kExitRan, or kExitUsage after
// the complaint about an item that is not placed (on `err`) or the box of the
// dialog's refusal (through `messages`).
int apply_overrides(HeadlessRunner& runner, const std::vector<Override>& overrides,
                    Messages& messages, std::ostream& err);

// The text of --help-fields: every field of every kind, what it takes, and every setting.
std::string fields_help();

} // namespace flowrig
