/*
 * Reads a cell's number, taking a from_chars fast path for short texts of digits and dots and the
 * cell's leading-number rule otherwise.
 */
#include "simulation/cell_number.h"

#include <charconv>
#include <string>

namespace flowrig {

double text_number(const Cell& c)
{
    if (c.is_text()) {
        const std::string& t = c.text_value();
        bool plain = !t.empty() && t.size() < 32;
        for (char ch : t)
            plain = plain && ((ch >= '0' && ch <= '9') || ch == '.');
        if (plain) {
            double value = 0;
            auto [ptr, ec] =
                std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::fixed);
            if (ec == std::errc())
                return value;
            // A text such as "." reads as 0; an out-of-range value falls to the general rule.
            if (ec == std::errc::invalid_argument)
                return 0.0;
        }
    }
    return c.leading_number();
}

} // namespace flowrig
