/*
 * Maps error numbers to message texts, reports errors through a message box, and decides which
 * typed characters a numeric field accepts.
 */
#include "model/report_error.h"

namespace flowrig {

std::optional<std::string> error_message(int code, const std::string& description)
{
    switch (code) {
    case 0: return std::nullopt;
    case 6: return "Error : Calculation overflow has occured, adjust data";
    case 11: return "Error : Calculation division by zero has occured, adjust data";
    case 13: return "Error : Incompatable data error has occured, adjust data";
    case 52:
    case 53: return std::nullopt;
    default: break;
    }
    // Any other number in range gets the generic text, with the description appended straight
    // after the number and no separator between them.
    if (code < 0 || code > 10000)
        return std::nullopt;
    return "Error : Undetermined error has occured " + std::to_string(code) + description;
}

void report_error(Messages& messages, const RunError& error)
{
    if (auto text = error_message(error.code(), error.description()))
        messages.plain(*text);
}

void reject_key(Messages& messages) { messages.warning(kWrongInput); }

bool key_allowed(KeyClass key_class, int code)
{
    // Control codes and anything past '~', such as backspace (8), pass for every key class, so
    // editing keys are never filtered.
    if (code < 32 || code > 126)
        return true;
    bool digit = code >= '0' && code <= '9';
    switch (key_class) {
    case KeyClass::WholeNumber: return digit;
    case KeyClass::Position: return code >= '0' && code <= '2';
    case KeyClass::Decimal: return digit || code == '.';
    }
    return false;
}

} // namespace flowrig
