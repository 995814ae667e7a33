/*
 * Turns a dialog's type and number texts into links between items of the flowsheet, and reads
 * check box and option states from record cells. A link first resolves the neighbour's kind
 * through linkable_kind, then its slot through neighbour_slot, which rounds the number half to
 * even and range-checks it. Cells are written only after that, so a bad number leaves the sheet as
 * it was. link_input_item and link_output_item each write both sides: the neighbour's kind and
 * number cells name the item, and each side's connection end copies the other's anchor.
 */
#include "model/links.h"

#include "model/run_error.h"

#include <cmath>
#include <limits>
#include <string>

namespace flowrig {

double field_value(std::string_view text) { return leading_number(text); }

int round_half_even(double value)
{
    // Worked: 2.5 gives whole 2 and rest 0.5, and 2 is even so it stays 2; 3.5 gives 4; -2.5
    // floors to -3, which is odd, so it becomes -2.
    double whole = std::floor(value);
    double rest = value - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    // Written as a negated range test so that a NaN, which fails every comparison, is also error 6
    // rather than reaching the cast.
    if (!(whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max()))
        throw RunError(err::kOverflow);
    return static_cast<int>(whole);
}

int neighbour_slot(Kind neighbour, std::string_view number_text, NumberRule rule)
{
    double value = 0;
    // Only this pairing parses strictly; everywhere else the leading-number rule applies, so an
    // empty text reads as 0.
    if (rule == NumberRule::PumpFromText && neighbour == Kind::Pump) {
        std::optional<double> n = parse_number(number_text);
        if (!n)
            throw RunError(err::kTypeMismatch);
        value = *n;
    } else {
        value = field_value(number_text);
    }
    int number = round_half_even(value);
    // Checked on the rounded number, so -0.4 rounds to 0 and passes.
    if (number < 0 || number >= kItemLimit)
        throw RunError(err::kOutOfBounds);
    return slot_of(neighbour, number);
}

std::optional<Kind> linkable_kind(Kind own, std::string_view type_text)
{
    std::optional<Kind> kind = kind_from_name(type_text);
    // An unknown name gives nothing from kind_from_name, which never equals own, so it is passed
    // on as nothing.
    if (kind == own)
        return std::nullopt;
    return kind;
}

namespace {

// Copy the anchor of `from` into the connection end at attributes x_attr, x_attr + 1 of `to`.
void copy_anchor(Flowsheet& sheet, int from, int to, int x_attr)
{
    sheet.at(x_attr, to) = sheet.at(attr::kAnchorX, from);
    sheet.at(x_attr + 1, to) = sheet.at(attr::kAnchorY, from);
}

} // namespace

void link_input_item(Flowsheet& sheet, Kind kind, int number, std::string_view type_text,
                     std::string_view number_text, NumberRule rule)
{
    std::optional<Kind> neighbour = linkable_kind(kind, type_text);
    if (!neighbour)
        return;
    // Resolved before any write, so a throw here leaves both items untouched.
    int t = neighbour_slot(*neighbour, number_text, rule);
    int s = slot_of(kind, number);
    std::string own_number = std::to_string(number);
    std::string own_name = kind_name(kind);

    // A divert valve feeding the item keeps it as output 1 only when output 1
    // already names it; otherwise the item takes over output 2.
    bool first_output =
        *neighbour != Kind::DivertValve || (sheet.at(attr::kOutputKind, t).equals_text(own_name) &&
                                            sheet.at(attr::kOutputNumber, t).text() == own_number);
    if (first_output) {
        copy_anchor(sheet, s, t, attr::kOutputEndX);
        sheet.at(attr::kOutputKind, t) = Cell(own_name);
        sheet.at(attr::kOutputNumber, t) = Cell(own_number);
    } else {
        copy_anchor(sheet, s, t, attr::kOutput2EndX);
        sheet.at(attr::kOutput2Kind, t) = Cell(own_name);
        sheet.at(attr::kOutput2Number, t) = Cell(own_number);
    }
    // The item's own input end takes the neighbour's anchor; its input kind and number cells are
    // not written here.
    copy_anchor(sheet, t, s, attr::kInputEndX);
}

void link_output_item(Flowsheet& sheet, Kind kind, int number, std::string_view type_text,
                      std::string_view number_text, OutputEnd which, NumberRule rule)
{
    std::optional<Kind> neighbour = linkable_kind(kind, type_text);
    if (!neighbour)
        return;
    int t = neighbour_slot(*neighbour, number_text, rule);
    int s = slot_of(kind, number);
    copy_anchor(sheet, s, t, attr::kInputEndX);
    sheet.at(attr::kInputKind, t) = Cell(kind_name(kind));
    sheet.at(attr::kInputNumber, t) = Cell(std::to_string(number));
    // Only the item's output end is written; its own output kind and number cells are left as they
    // are.
    copy_anchor(sheet, t, s, which == OutputEnd::First ? attr::kOutputEndX : attr::kOutput2EndX);
}

namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only ASCII capitals are folded; every other byte must match exactly.
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

bool option_state_of(const Cell& cell)
{
    if (cell.is_text()) {
        std::string_view t = cell.text_value();
        // Only spaces are trimmed, so "  true " matches but a tab around it does not; an all-space
        // text keeps its spaces and falls to the numeric reading.
        size_t start = t.find_first_not_of(' ');
        size_t end = t.find_last_not_of(' ');
        std::string_view body =
            start == std::string_view::npos ? t : t.substr(start, end - start + 1);
        if (equals_ignoring_case(body, "True"))
            return true;
        if (equals_ignoring_case(body, "False"))
            return false;
    }
    // Numbers and any text other than True or False go by their numeric reading: nonzero is on.
    return cell.numeric() != 0.0;
}

int check_state_of(const Cell& cell)
{
    double value = cell.numeric();
    // Exact comparisons: 1.5 or -1 throws, so the cast below only ever sees 0, 1 or 2.
    if (value != 0.0 && value != 1.0 && value != 2.0)
        throw RunError(err::kInvalidProperty);
    return static_cast<int>(value);
}

} // namespace flowrig
