#pragma once

#include "model/services.h"

#include <cstdint>
#include <string>

namespace flowrig {

// The refusals of a run whose positions do not make a process.
extern const char* const kMoreThanOneStart;
extern const char* const kNoEndingItem;
extern const char* const kNoFlowmeterStart;

// The end time of a run started at hour:minute for `minutes` of process time. The
// end hour is not wrapped at 24; the end minute of a process shorter than an hour
// keeps the fraction of the process time.
struct EndTime {
    double hour = 0;
    double minute = 0;
};
EndTime end_time(int hour, int minute, double minutes);
// "HH:MM:SS" of the end time with the start second.
std::string end_time_text(const EndTime& end, int second);

enum class RunEnd {
    Ignored,   // Start while a run is in progress
    Refused,   // the start checks refused the design
    Time,      // the process time was reached
    EndTime,   // the clock reached the end time
    Stop,      // Stop, or a vessel overfill
    Flowmeter, // the starting flowmeter feeds a flowmeter
    Error,     // a run-time error left the run
};
const char* run_end_name(RunEnd end); // "time", "end-time", "stop", "flowmeter", "error", ...

struct RunResult {
    RunEnd ended_by = RunEnd::Ignored;
    std::int64_t steps = 0; // steps that ran, the one that ended the run included
    WallTime start;
};

} // namespace flowrig
