/*
 * Converts between numbers and their text, and gives Cell its conversions. number_prefix_length
 * finds where a decimal number ends. to_double converts just that span with locale-independent
 * from_chars. leading_number and parse_number differ only in whether text may follow the number.
 * number_text formats 15 significant digits in plain or exponent form. The Cell methods dispatch
 * on the kind and read True as -1; numeric throws error 13 for a text that is no number, where
 * leading_number falls back to 0.
 */
#include "model/cell.h"

#include "model/run_error.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace flowrig {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Length of the number at the start of `s` (no blanks), 0 when there is none.
size_t number_prefix_length(std::string_view s)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < s.size() && is_digit(s[i])) {
        ++i;
        ++digits;
    }
    // Digits on either side of the point count, so "5." and ".5" are numbers but a lone "." or
    // sign is not; "-.5x" scans sign, point and one digit and gives 3.
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    // An exponent counts only when digits follow it.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        // Without a digit after the letter the exponent is left as trailing text: "2e" and "2e+"
        // give 1, "2e+3" gives 4.
        if (j < s.size() && is_digit(s[j])) {
            while (j < s.size() && is_digit(s[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

double to_double(std::string_view number)
{
    std::string copy(number);
    // The prefix scan accepts a 'd' or 'D' exponent, which from_chars does not, so it is rewritten
    // as 'E' first.
    for (char& c : copy)
        if (c == 'd' || c == 'D')
            c = 'E';
    // from_chars ignores the desktop's locale: a point is always the decimal point.
    const char* first = copy.c_str();
    const char* last = first + copy.size();
    // from_chars rejects a leading '+', so it is skipped; the minus sign is left for from_chars to
    // read.
    if (*first == '+')
        ++first;
    double value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold is 0; too large is an overflow.
        bool tiny = copy.find_first_of("Ee") != std::string::npos &&
                    copy.find('-', copy.find_first_of("Ee")) != std::string::npos;
        // A minus after the exponent letter marks an underflow: "1e-400" gives 0, while "1e400" is
        // error 6.
        if (tiny)
            return 0.0;
        throw RunError(err::kOverflow);
    }
    if (ec != std::errc() || !std::isfinite(value))
        throw RunError(err::kOverflow);
    (void)end;
    return value;
}

} // namespace

double leading_number(std::string_view text)
{
    size_t start = 0;
    while (start < text.size() && is_blank(text[start]))
        ++start;
    std::string_view rest = text.substr(start);
    size_t len = number_prefix_length(rest);
    if (len == 0)
        return 0.0;
    // Only the number span is converted, so "  12abc" gives 12 and "abc" gives 0 without an error.
    return to_double(rest.substr(0, len));
}

std::optional<double> parse_number(std::string_view text)
{
    size_t start = 0;
    while (start < text.size() && is_blank(text[start]))
        ++start;
    size_t end = text.size();
    while (end > start && is_blank(text[end - 1]))
        --end;
    std::string_view body = text.substr(start, end - start);
    if (body.empty())
        return std::nullopt;
    size_t len = number_prefix_length(body);
    // Any text after the number makes the whole not a number: " 1.5 " gives 1.5, "1.5x" and "1e"
    // give nothing.
    if (len != body.size())
        return std::nullopt;
    return to_double(body);
}

std::string number_text(double value)
{
    if (value == 0.0)
        return "0";
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";

    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14E", value); // 15 significant digits
    // buf: [-]d.ddddddddddddddE[+-]xx
    std::string s(buf);
    // The digits before 'E' are gathered without the point, and trailing zeros are dropped down to
    // one digit; the rounding is already done by snprintf.
    size_t epos = s.find('E');
    int exponent = std::atoi(s.c_str() + epos + 1);
    bool negative = s[0] == '-';
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < epos; ++i)
        if (is_digit(s[i]))
            digits += s[i];
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    // Exponent form is used from 1E+15 up and below 1E-04: 0.00001 has exponent -5, so it gives
    // "1E-05".
    if (exponent >= 15 || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += exp;
        return out;
    }
    // Example: 0.00012 has digits "12" and exponent -4, so it gives "0." + "000" + "12" =
    // "0.00012".
    if (exponent < 0) {
        out += "0.";
        out += std::string(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    size_t whole = static_cast<size_t>(exponent) + 1;
    // The whole part needs exponent + 1 digits. 1500 has digits "15" and whole 4, so it is padded
    // to "1500". 1234.5 has digits "12345", so it splits into "1234.5".
    if (digits.size() <= whole) {
        out += digits;
        out += std::string(whole - digits.size(), '0');
    } else {
        out += digits.substr(0, whole);
        out += '.';
        out += digits.substr(whole);
    }
    return out;
}

std::string Cell::text() const
{
    switch (kind()) {
    case Kind::Empty: return "";
    case Kind::Number: return number_text(number_value());
    case Kind::Bool: return bool_value() ? "True" : "False";
    case Kind::Text: return text_value();
    }
    return "";
}

double Cell::leading_number() const
{
    switch (kind()) {
    case Kind::Empty: return 0.0;
    case Kind::Number: return number_value();
    case Kind::Bool: return bool_value() ? -1.0 : 0.0;
    case Kind::Text: return flowrig::leading_number(text_value());
    }
    return 0.0;
}

double Cell::numeric() const
{
    switch (kind()) {
    case Kind::Empty: return 0.0;
    case Kind::Number: return number_value();
    case Kind::Bool: return bool_value() ? -1.0 : 0.0;
    case Kind::Text: {
        // Stricter than leading_number: the whole text must be a number, else error 13.
        std::optional<double> n = parse_number(text_value());
        if (!n)
            throw RunError(err::kTypeMismatch);
        return *n;
    }
    }
    return 0.0;
}

bool Cell::is_blank_value() const
{
    switch (kind()) {
    case Kind::Empty: return true;
    case Kind::Number: return number_value() == 0.0;
    case Kind::Bool: return !bool_value();
    case Kind::Text: return text_value().empty();
    }
    return false;
}

} // namespace flowrig
