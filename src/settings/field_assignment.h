#pragma once

#include "model/item_fields.h"
#include "settings/setting_fields.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace flowrig {

// One assignment of a value to a field, as a study or a scenario gives it:
// "Pump 0.manual=40" (an item's field, the item named as the results grid names it
// and the field as --help-fields lists it) or "settings.capture_interval=5".
struct FieldAssignment {
    std::string text; // as given
    std::string target;
    std::string value;
    const RunSetting* setting = nullptr; // a process setting, or else an item's field:
    Kind kind = Kind::Pump;
    int number = 0;
    const ItemField* field = nullptr;
};

// Why a text is no assignment that can be made at all.
struct AssignmentError {
    enum class What {
        Form,    // not TARGET=VALUE, or no kind and item number before the field
        Unknown, // no such field of the kind, or no such setting
        Value,   // a value of the wrong shape for its field, or out of range
    };
    What what;
    // Form: "takes KIND N.FIELD=VALUE ..., not 'TEXT'"; Unknown: "unknown field
    // 'TARGET'"; Value: "TARGET takes ..., not 'VALUE'".
    std::string text;
};

std::variant<FieldAssignment, AssignmentError> parse_assignment(std::string_view text);

// Whether item `number` of `kind` is on the drawing, so that an assignment may change it.
bool assignable_item(const Flowsheet& sheet, Kind kind, int number);

// Applies an item's field (`assignment.field`) as the dialog's Apply would (see
// apply_field), after it has checked that the item is placed. Nothing when it is
// stored, else the refusal. A setting is the caller's to apply (apply_setting).
std::optional<Refusal> apply_item_assignment(Flowsheet& sheet, const FieldAssignment& assignment);

} // namespace flowrig
