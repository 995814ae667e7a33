/*
 * Gives each run-time error number its description and turns arithmetic results that are infinite
 * or NaN into thrown RunError values.
 */
#include "model/run_error.h"

#include <cmath>

namespace flowrig {

std::string error_description(int code)
{
    switch (code) {
    case 3: return "Return without a matching call";
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Index outside the table";
    case 11: return "Division by zero";
    case 13: return "Value of the wrong kind";
    case 28: return "Out of stack space";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device input/output error";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case 380: return "Invalid property value";
    case 481: return "Invalid picture";
    case 482: return "Printer error";
    // Any number without its own case, including 0 or a negative one, gets this generic wording.
    default: return "Application-defined or object-defined error";
    }
}

// Delegating keeps what() and description() identical to the table wording for that number.
RunError::RunError(int code) : RunError(code, error_description(code)) {}

RunError::RunError(int code, const std::string& description)
    : std::runtime_error(description), code_(code), description_(description)
{
}

double checked(double value)
{
    // isfinite rejects both infinity and NaN. For example, 1e308 * 10 gives inf and throws error
    // 6.
    if (!std::isfinite(value))
        throw RunError(err::kOverflow);
    return value;
}

double checked_add(double a, double b) { return checked(a + b); }
double checked_sub(double a, double b) { return checked(a - b); }
double checked_mul(double a, double b) { return checked(a * b); }

double checked_div(double a, double b)
{
    // The divisor is tested before dividing. 0 / 0 would give NaN and is reported as overflow (6),
    // while 5 / 0 is division by zero (11). A divisor of -0.0 also compares equal to 0.0.
    if (b == 0.0)
        throw RunError(a == 0.0 ? err::kOverflow : err::kDivisionByZero);
    // A nonzero divisor can still overflow, as in 1e308 / 1e-10, and checked then throws error 6.
    return checked(a / b);
}

} // namespace flowrig
