#pragma once

#include "model/flowsheet.h"
#include "model/links.h"
#include "model/services.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flowrig {

// The fields of the five property dialogs without the dialogs: what each field is
// called, which record cells it fills and in which form, and the checks Apply runs
// before it stores anything. The dialogs keep their own widget tables; this one
// serves the headless runner's --set and must tell the same story (a test holds
// them side by side).

inline constexpr const char* kBelowZeroMessage =
    "One or more values are set to below zero, adjust the value(s)";
inline constexpr const char* kAboveNineteenMessage =
    "One or more Equipment numbers is set to greater then 19, 0 to 19 is the allowed equipment "
    "numbers";
inline constexpr const char* kSameTypeMessage =
    "Error : Cannot have same equipment type connected !";

enum class FieldForm {
    Text,    // a numeric field, stored as typed
    Number,  // a numeric field, stored as its field value
    Check,   // a check box: 0 clear, 1 ticked
    Options, // an option group: the one option that is on
    Link,    // a type combo and its number field: "Kind n" or "Select"
};

// One option of a group: its name as --set takes it and its record cell (true/false).
struct OptionChoice {
    const char* name;
    int attribute;
};

struct ItemField {
    const char* name;    // "manual": the caption in lower case, spaces as underscores
    std::string caption; // the dialog's caption: "row / column heading" in a table
    FieldForm form;
    int attribute;          // the record cell; a link's type cell (its number is the next)
    const char* control;    // the dialog control's object name (a link's number field)
    const char* combo = ""; // a link's type combo
    std::vector<OptionChoice> options = {};
    int also = -1; // a second cell that takes the same text (the flowmeter's flow in)
};

struct KindFields {
    Kind kind;
    std::vector<ItemField> fields;
    // Apply's checks, in this order.
    bool start_allowed;            // position 1 passes (the flowmeter)
    const char* position_message;  // the warning for a position outside 0 to 2
    std::vector<int> below_zero;   // cells whose field value may not be below 0
    std::vector<int> item_numbers; // cells whose field value may not be above 19
    FieldForm own_link_numbers;    // how the item stores its own link numbers
    NumberRule pump_rule;          // how a pump neighbour's number is read
};

const KindFields& fields_of(Kind kind);
const ItemField* find_field(Kind kind, std::string_view name);

// Apply of one field of item `number` of `kind`, with `value` in place of what the
// record holds and every other field as the record holds it: Apply's checks (each a
// warning box titled with the kind name), then the configured flag, the field's
// cells, and for a link both sides as Apply links them. False when refused (the box
// has been shown, nothing is stored) or stopped by an error (reported as Apply's
// errors are). `value` is in the form --set takes (see value_problem).
bool apply_field(Flowsheet& sheet, Kind kind, int number, const ItemField& field,
                 std::string_view value, Messages& messages);

// Why --set cannot take `value` for `field` at all, before any check of Apply: a
// check box takes 0 or 1, an option group one of its option names, a link "Select"
// or a kind name followed by an item number. Nothing when the value has that shape.
std::optional<std::string> value_problem(const ItemField& field, std::string_view value);

} // namespace flowrig
