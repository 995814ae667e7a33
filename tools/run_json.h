#pragma once

#include "overrides.h"
#include "simulation/headless_runner.h"

#include <nlohmann/json.hpp>

#include <string>

namespace flowrig {

// The final state of a run: steps, how it ended, the start time and every listed
// item's flows (and a vessel's volume and level), in the results grid's order.
nlohmann::ordered_json run_report(const HeadlessRunner& runner);

// What the run was given, so that a study's outputs describe themselves: the design
// path, every --set as given, the start time, the process minutes and the capture
// interval in seconds.
nlohmann::ordered_json run_inputs(const HeadlessRunner& runner, const std::string& design,
                                  const std::vector<Override>& overrides);

// One line: ", " between members and ": " after names, numbers in their shortest
// form ("100", "0.49", "1e+20"), as flowrig-run has always printed them.
std::string json_line(const nlohmann::ordered_json& value);

} // namespace flowrig
