/*
 * Turns a text such as "Pump 0.manual=40" or "settings.NAME=VALUE" into a FieldAssignment, or into
 * an AssignmentError saying which part is wrong, and applies an item's assignment to a flowsheet.
 * parse_assignment checks the text only against the field and setting tables. assignable_item and
 * apply_item_assignment then check the item against the design before apply_field stores the
 * value, so a parsed assignment still has to pass that second check.
 */
#include "settings/field_assignment.h"

namespace flowrig {
namespace {

constexpr std::string_view kSettingsPrefix = "settings.";

AssignmentError error(AssignmentError::What what, std::string text)
{
    return AssignmentError{what, std::move(text)};
}

} // namespace

std::variant<FieldAssignment, AssignmentError> parse_assignment(std::string_view text)
{
    using What = AssignmentError::What;
    FieldAssignment a;
    a.text = text;
    // The first '=' splits target from value, so the value may itself hold '=': "settings.a=b=c"
    // gives the value "b=c".
    size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        return error(What::Form,
                     "takes KIND N.FIELD=VALUE or settings.NAME=VALUE, not '" + a.text + "'");
    a.target = text.substr(0, eq);
    a.value = text.substr(eq + 1);
    const std::string& target = a.target;

    // A starts-with test. A settings assignment returns with `field` still null and kind and
    // number at their defaults.
    if (target.rfind(kSettingsPrefix, 0) == 0) {
        a.setting = find_run_setting(std::string_view(target).substr(kSettingsPrefix.size()));
        if (!a.setting)
            return error(What::Unknown, "unknown setting '" + target + "'");
        if (std::optional<std::string> problem = run_setting_problem(*a.setting, a.value))
            return error(What::Value, target + " " + *problem + ", not '" + a.value + "'");
        return a;
    }

    // "<Kind> <n>.<field>", the kind as the results grid spells it.
    size_t dot = target.find('.');
    // The kind is everything before the last space ahead of the first dot, so a two-word kind
    // keeps its space: "Control Valve 3.x" gives kind "Control Valve" and number "3". With no dot,
    // the whole target is searched and the number comes out empty, which is a Form error.
    size_t space = target.rfind(' ', dot);
    std::string kind_text = space == std::string::npos ? "" : target.substr(0, space);
    std::optional<Kind> kind = kind_from_name(kind_text);
    std::string number_text = space == std::string::npos || dot == std::string::npos
                                  ? ""
                                  : target.substr(space + 1, dot - space - 1);
    // One or two digits only, so stoi can neither throw nor overflow here; "07" reads as 7.
    bool number_ok = !number_text.empty() && number_text.size() <= 2 &&
                     number_text.find_first_not_of("0123456789") == std::string::npos &&
                     std::stoi(number_text) < kItemLimit;
    if (!kind || !number_ok)
        return error(What::Form, "takes KIND N.FIELD=VALUE, KIND as Pump, Vessel, Control "
                                 "Valve, Valve or Flowmeter and N 0 to 19, not '" +
                                     a.text + "'");
    a.kind = *kind;
    a.number = std::stoi(number_text);
    a.field = find_field(a.kind, std::string_view(target).substr(dot + 1));
    if (!a.field)
        return error(What::Unknown, "unknown field '" + target + "'");
    if (std::optional<std::string> problem = value_problem(*a.field, a.value))
        return error(What::Value, target + " " + *problem + ", not '" + a.value + "'");
    return a;
}

bool assignable_item(const Flowsheet& sheet, Kind kind, int number)
{
    // Negative numbers and numbers past the sheet's count of the kind are refused before slot_of
    // is called.
    if (number < 0 || number >= sheet.count(kind) || number >= kItemLimit)
        return false;
    int s = slot_of(kind, number);
    // A design read without a window marks what its drawing shows by the drag mark.
    const Cell& mark = sheet.at(attr::kDragMark, s);
    // Either the sheet marks the slot placed, or the drag mark cell holds exactly the text "y"; a
    // number in that cell does not count.
    return sheet.is_placed(s) || (mark.is_text() && mark.text_value() == "y");
}

std::optional<Refusal> apply_item_assignment(Flowsheet& sheet, const FieldAssignment& assignment)
{
    // A settings assignment has no field, so it is refused here and never applied to an item.
    if (!assignment.field)
        return Refusal{assignment.target + " is no field of an item"};
    if (!assignable_item(sheet, assignment.kind, assignment.number))
        return Refusal{std::string(kind_name(assignment.kind)) + " " +
                       std::to_string(assignment.number) + " is not placed in the design"};
    return apply_field(sheet, assignment.kind, assignment.number, *assignment.field,
                       assignment.value);
}

} // namespace flowrig
