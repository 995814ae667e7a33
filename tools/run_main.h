#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace flowrig {

// flowrig-run [OPTIONS] DESIGN.pro: reads the design and runs it as the window's
// Start would, on a simulated clock. `args` are the arguments after the program
// name. Boxes go to `err` as "TITLE: TEXT" lines; --json prints the final state on
// `out`; --csv FILE writes every step's values. Returns the exit status: 0 the run
// ran, 2 the start checks refused it, 3 the design file could not be read, 4 the run
// ran but its captures (or the CSV file) could not all be written, 64 bad arguments,
// 70 a fault that nothing else caught stopped it (said on `err`).
int run_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

inline constexpr int kExitFault = 70;

// Runs `body` and returns its status; a fault that escapes it is said on `err`, as
// the window's box for a run-time error or as an internal error, and gives kExitFault.
int run_guarded(std::ostream& err, const std::function<int()>& body);

} // namespace flowrig
