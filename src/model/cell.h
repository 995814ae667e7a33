#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace flowrig {

// The leading-number rule: skip leading blanks, then take the decimal number the
// text begins with (sign, digits, point, exponent); 0 when it begins with none.
// A number beyond the double range is error 6.
double leading_number(std::string_view text);

// The whole text (surrounding blanks allowed) as a number, or nothing when it is
// not one. The empty text is not a number.
std::optional<double> parse_number(std::string_view text);

// General text of a number, as a cell shows it in a dialog or the grid and as the
// calculator shows results: up to 15 significant digits, no trailing zeros or point,
// "0" before the point below 1, "E+20" / "E-05" exponent form for very large and
// very small magnitudes.
std::string number_text(double value);

// One loosely typed cell of the program's tables: empty, a number, a truth value
// (True reads as -1) or a text.
class Cell {
public:
    enum class Kind { Empty, Number, Bool, Text };

    Cell() = default;
    Cell(double number) : value_(number) {}
    Cell(int number) : value_(static_cast<double>(number)) {}
    Cell(std::string text) : value_(std::move(text)) {}
    Cell(const char* text) : value_(std::string(text)) {}
    static Cell boolean(bool flag)
    {
        Cell c;
        c.value_ = flag;
        return c;
    }

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool is_empty() const { return kind() == Kind::Empty; }
    bool is_number() const { return kind() == Kind::Number; }
    bool is_bool() const { return kind() == Kind::Bool; }
    bool is_text() const { return kind() == Kind::Text; }

    // Raw access; only valid for the matching kind.
    double number_value() const { return std::get<double>(value_); }
    bool bool_value() const { return std::get<bool>(value_); }
    const std::string& text_value() const { return std::get<std::string>(value_); }

    // The cell as text: a number in its general form, True / False, a text as is,
    // empty as "".
    std::string text() const;

    // The number the cell's text begins with (empty 0, True -1, False 0).
    double leading_number() const;

    // The cell as a number for a comparison with a number: empty 0, True -1,
    // False 0, a text that is a number its value; any other text is error 13.
    double numeric() const;

    // Comparison with a number constant (error 13 for a text that is no number).
    bool equals_number(double n) const { return numeric() == n; }

    // Comparison with a text constant: exact, case-sensitive, on the cell's text.
    bool equals_text(std::string_view t) const { return text() == t; }

    // True for a cell that a check of a truth value takes as True: a cell that
    // equals -1 numerically (True itself, -1, "-1"). Error 13 as `numeric`.
    bool is_true() const { return equals_number(-1); }

    // Empty, the empty text, the number 0 or False: what the design file turns into 0.
    bool is_blank_value() const;

    bool operator==(const Cell& other) const { return value_ == other.value_; }

private:
    std::variant<std::monostate, double, bool, std::string> value_;
};

} // namespace flowrig
