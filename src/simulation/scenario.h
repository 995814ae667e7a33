#pragma once

#include "model/flowsheet.h"
#include "settings/field_assignment.h"
#include "simulation/run_plan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace flowrig {

// A training scenario: what happens to a design during a run, at process times
// counted from the run's start (never times of day). Written by hand as JSON
// (extension .frs):
//
//   {"design": "line.pro", "seed": 7, "events": [
//     {"at": "00:30", "set": "Pump 0.manual=40"},
//     {"at": "01:00", "set": "Pump 0.manual=80", "ramp": "00:30"},
//     {"at": "02:00", "fault": "trip", "item": "Pump 0"},
//     {"at": "03:00", "clear": "Pump 0"},
//     {"at": "04:00", "note": "Watch the vessel level", "pause": true},
//     {"between": ["05:00", "10:00"], "fault": "stick", "item": "Control Valve 0"}]}
//
// A time is "mm:ss" or a count of seconds. An event fires just before the step at
// its time runs, so that step already sees it.
inline constexpr const char* kScenarioExtension = ".frs";

enum class EventKind : std::uint8_t {
    Set,   // a field as flowrig-run --set names it, at once or ramped
    Fault, // a fault on an item
    Clear, // the item's fault ends
    Note,  // a line in the run log, and with `pause` the run waits for Continue
};
const char* event_kind_name(EventKind kind); // "set", "fault", "clear", "note"

struct ScenarioEvent {
    int line = 0;        // where the event begins in its file
    std::int64_t at = 0; // seconds after the run's start
    EventKind kind = EventKind::Note;
    FieldAssignment set;               // Set
    std::int64_t ramp = 0;             // Set: seconds to reach the value linearly; 0 at once
    FaultKind fault = FaultKind::None; // Fault
    int slot = -1;                     // Fault, Clear: the item; Set: the field's item
    std::string note;                  // Note
    bool pause = false;                // Note
    // A random event: its time was drawn from this window with the scenario's seed.
    std::optional<std::pair<std::int64_t, std::int64_t>> between;

    // What the run log and the results say of it: "set Pump 0.manual=40",
    // "trip Pump 0", "clear Pump 0", "note Watch the vessel level".
    std::string describe() const;
};

struct Scenario {
    std::string design; // the design's path as written, relative to the scenario
    std::uint32_t seed = 0;
    std::vector<ScenarioEvent> events; // by time; in the file's order at the same time
};

// Why a scenario was refused: the line of the file and a reason.
struct ScenarioError {
    int line = 0; // 0: the file as a whole
    std::string reason;
    // "line 4: ..." (or just the reason for the whole file).
    std::string text() const;
};

// Reads and checks a scenario; a bad event refuses the whole file.
std::variant<Scenario, ScenarioError> parse_scenario(std::string_view text);

// The checks that need the design: every item named is placed in it.
std::optional<ScenarioError> check_scenario(const Scenario& scenario, const Flowsheet& sheet);

// The scenario as a file holds it, one event a line with the keys in the order
// above; parse_scenario reads it back to the same events.
std::string scenario_text(const Scenario& scenario);

// Whether a file's name marks it as a scenario (".frs", in any case).
bool is_scenario_file_name(std::string_view path);
// Reads a scenario file; one that cannot be read is refused as a whole.
std::variant<Scenario, ScenarioError> read_scenario_file(const std::string& path);
// The design a scenario names, relative to the scenario's folder.
std::string scenario_design_path(const std::string& scenario_path, const Scenario& scenario);
// How a scenario written to `scenario_path` names the design at `design_path`:
// relative to the scenario's folder where the two share a root, else as given.
std::string design_name_for(const std::string& design_path, const std::string& scenario_path);

// "mm:ss", or seconds ("90", 90): the seconds, or nothing for any other text.
std::optional<std::int64_t> scenario_seconds(std::string_view text);
// "mm:ss" of a count of seconds, as a scenario writes it.
std::string scenario_time_text(std::int64_t seconds);

// "Pump 0", "Control Valve 12": the item's slot, or nothing.
std::optional<int> item_slot_of_name(std::string_view name);
// The name as the results grid writes it.
std::string item_name_of_slot(int slot);

} // namespace flowrig
