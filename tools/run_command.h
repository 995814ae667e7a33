#pragma once

#include "overrides.h"
#include "simulation/headless_runner.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace flowrig {

// One flowrig-run command line, read.
struct RunCommand {
    enum class Action { Run, Help, HelpFields, Version };
    Action action = Action::Run;
    HeadlessSettings settings;
    std::string design;
    bool json = false;
    std::optional<std::string> csv;  // --csv FILE
    std::vector<Override> overrides; // --set, in the order given
    // --scenario FILE: the events the run plays; the design may then be left out
    // (the scenario names it).
    std::optional<std::string> scenario;
};

// Reads the arguments after the program name. Bad ones: the complaint and a pointer
// to --help on `err`, and no command.
std::optional<RunCommand> parse_run_command(const std::vector<std::string>& args,
                                            std::ostream& err);

// The text of --help.
std::string run_usage();

} // namespace flowrig
