/*
 * Holds the run's refusal texts, the end-time arithmetic with its "HH:MM:SS" text, and the short
 * names of the ways a run ends. end_time carries the minute into the hour once and never wraps the
 * hour at 24. end_time_text rounds each part to a whole number of at least two digits.
 */
#include "simulation/run_end.h"

#include "model/cell.h"
#include "model/run_error.h"

#include <cmath>
#include <cstdio>

namespace flowrig {

const char* const kMoreThanOneStart =
    "Error : There are more then 1 starting equipment item. "
    " There can only be 1 starting item, Adjust the Position of a Flowmeter, there must be "
    "atleast one flowmeter in the process, it is the starting item.";
const char* const kNoEndingItem =
    "Error : There are no ending equipment process items, i.e. no position 2 items. "
    " There must be atleast one ending equipment items, Adjust the Position of an ending "
    "process item.";
const char* const kNoFlowmeterStart = "Error : There is no Flowmeter to commence the process. "
                                      " Process must start with a Flowmeter at position 1. !";

EndTime end_time(int hour, int minute, double minutes)
{
    EndTime end;
    // Example: 10:50 plus 20.5 minutes gives minute 70.5, which the carry turns into 11:10.5,
    // keeping the fraction.
    if (minutes / 60.0 < 1.0) {
        end.hour = hour;
        end.minute = minute + minutes;
    } else {
        // Whole hours, then the whole minutes left over. Counted on the minutes, so
        // that 65 minutes gives 5 and not the 4.999... of a fraction of an hour.
        double whole_hours = std::floor(minutes / 60.0);
        end.hour = hour + whole_hours;
        // Example: 10:50 plus 125 minutes gives 2 whole hours, then 50 + 5 minutes, which makes
        // 12:55.
        end.minute = minute + std::floor(minutes - whole_hours * 60.0);
    }
    if (end.minute >= 60.0) {
        end.hour += 1.0;
        end.minute -= 60.0;
    }
    return end;
}

namespace {

std::string two_digits(double value)
{
    // The value is rounded, then padded to two digits with the sign in front: 7 gives "07". Values
    // of 1e15 or more go through number_text, so the cast stays in range.
    double r = std::nearbyint(value);
    if (std::fabs(r) >= 1e15)
        return number_text(r);
    char buf[32];
    long long whole = static_cast<long long>(std::fabs(r));
    std::snprintf(buf, sizeof buf, "%s%02lld", r < 0 ? "-" : "", whole);
    return buf;
}

} // namespace

std::string end_time_text(const EndTime& end, int second)
{
    return two_digits(end.hour) + ":" + two_digits(end.minute) + ":" + two_digits(second);
}

const char* run_end_name(RunEnd end)
{
    switch (end) {
    case RunEnd::Ignored: return "ignored";
    case RunEnd::Refused: return "refused";
    case RunEnd::Time: return "time";
    case RunEnd::EndTime: return "end-time";
    case RunEnd::Stop: return "stop";
    case RunEnd::Flowmeter: return "flowmeter";
    case RunEnd::Error: return "error";
    }
    // An enumerator value outside the list gets the empty name.
    return "";
}

} // namespace flowrig
