#pragma once

#include "model/flowsheet.h"
#include "model/links.h"
#include "model/refusal.h"
#include "model/report_error.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace flowrig {

// One description per equipment kind of what its property dialog holds and does:
// every control (object name, caption, key filter, spin range, design default,
// record cell and form), the fields as flowrig-run --set names them, the order of
// the fill and the seed, and Apply's checks and messages. The dialogs make their
// controls from it and Apply through it; --set, --help-fields and the tests read
// the same table.

inline constexpr const char* kBelowZeroMessage =
    "One or more values are set to below zero, adjust the value(s)";
inline constexpr const char* kAboveNineteenMessage =
    "One or more Equipment numbers is set to greater then 19, 0 to 19 is the allowed equipment "
    "numbers";
inline constexpr const char* kSameTypeMessage =
    "Error : Cannot have same equipment type connected !";

enum class ControlType {
    Field,     // a numeric text field with up/down arrows
    TypeCombo, // an editable list of the kind names
    CheckBox,  // 0 clear, 1 ticked, 2 greyed
    Option,    // one button of the dialog's option group: true / false
};

// The up/down arrows of a numeric field: they step within the range; typed text may
// lie outside it.
struct SpinRange {
    double minimum = 0;
    double maximum = 0;
    double step = 1;
};

// One control of a property dialog. The kind's controls are listed in the order the
// dialog makes them, which is its tab order and the order Apply stores them in.
struct Control {
    ControlType type;
    const char* name; // object name; an option's is its group's
    int attribute;    // the record cell it is stored in and filled from
    const char* text; // a field's design default; a check box's or option's caption
    std::optional<KeyClass> keys = std::nullopt; // a field's key filter; none takes any key
    SpinRange spin = {};
    bool on = false;                // a check box ticked, an option on, when the dialog is made
    int index = 0;                  // an option's place in its group
    bool stores_number = false;     // a field stored as its field value rather than its text
    int also = -1;                  // a second cell that a field's text is stored in
    bool checks_typed_text = false; // a type combo that refuses its own kind also when typed
};

// A field as --set names it: one control, an option group, or a link (a type combo
// and its number field).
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
    const char* control;    // the control's object name (a link's number field)
    const char* combo = ""; // a link's type combo
    std::vector<OptionChoice> options = {};
    int also = -1; // a second cell that takes the same text (the flowmeter's flow in)
    std::vector<int> controls = {}; // its controls in KindFields::controls (a link: combo, number)
};

struct KindFields {
    Kind kind;
    const char* dialog;         // the dialog's object name: "adprop"
    const char* caption;        // its window caption: "PUMP Properties"
    const char* number_label;   // the label that holds the item number: "annumber"
    const char* number_caption; // the caption before it: "PUMP Number :"
    std::vector<Control> controls = {};
    std::vector<ItemField> fields = {};
    std::vector<int> fill_order = {}; // cells the fill procedure copies into the controls, in order
    std::vector<int> seeded = {};     // cells a newly placed item takes from the controls
    // Apply's checks, in this order.
    bool start_allowed = false;                    // position 1 passes (the flowmeter)
    const char* position_message = "";             // the warning for a position outside 0 to 2
    std::vector<int> below_zero = {};              // cells whose field value may not be below 0
    std::vector<int> item_numbers = {};            // cells whose field value may not be above 19
    NumberRule pump_rule = NumberRule::FieldValue; // how a pump neighbour's number is read
};

const KindFields& fields_of(Kind kind);
const ItemField* find_field(Kind kind, std::string_view name);
// The control stored in and filled from `attribute`, or -1.
int control_of_attribute(const KindFields& kind_fields, int attribute);

// What a dialog's controls hold, one text per control of the kind in its order: a
// field's or combo's text, a check box's state "0", "1" or "2", an option "1" when
// on and "0" when off.
using ControlValues = std::vector<std::string>;

// The controls as a newly made dialog holds them.
ControlValues default_values(Kind kind);

// Apply's refusal for an item that is no longer on the drawing (deleted, Clear all or
// New since its dialog was opened): its slot was cleared and must stay so.
Refusal item_gone_refusal(Kind kind, int number);

// The refusal of text typed into a field whose key filter is `keys`, when the filter
// refuses any of its characters (the refused one never reaches the field).
std::optional<Refusal> typed_text_refusal(KeyClass keys, std::string_view typed);

// A type combo's refusal of its own dialog's kind (picked, or typed where the kind
// checks typed text), or nothing for any other text.
std::optional<Refusal> own_kind_refusal(Kind kind, std::string_view type);

// Apply's checks over the controls' values, in order: the first that fails, or the
// error that stopped them (a value beyond the number range).
std::optional<Refusal> check_values(Kind kind, const ControlValues& values);

// Apply's storing and linking for item `number`: the configured flag, every
// control into its cell in its form, then each link on both sides. A RunError stops
// it where it is met (a pump's number that is no number); what was written stays.
void store_values(Flowsheet& sheet, Kind kind, int number, const ControlValues& values);

// The cells a newly placed item takes from the controls as they stand.
std::vector<std::pair<int, Cell>> seed_cells(Kind kind, const ControlValues& values);

// Why --set cannot take `value` for `field` at all, before any check of Apply: a
// check box takes 0 or 1, an option group one of its option names, a link "Select"
// or a kind name followed by an item number. Nothing when the value has that shape.
std::optional<std::string> value_problem(const ItemField& field, std::string_view value);

// What `field` takes, in a few words for --help-fields: "a number", "0 or 2", ...
std::string field_takes(Kind kind, const ItemField& field);

// Apply of one field of item `number` of `kind`, with `value` in the form --set takes
// (see value_problem) in place of what the record holds and every other field as the
// record holds it: the own kind in a link is refused as the type combo refuses it,
// then Apply's checks, then the key filter as if the value were typed into its
// field; then the configured flag, the field's cells, and for a link both sides as
// Apply links them. Nothing when stored; else why not (nothing was stored, or a
// fault part-way left what was written before it).
std::optional<Refusal> apply_field(Flowsheet& sheet, Kind kind, int number, const ItemField& field,
                                   std::string_view value);

} // namespace flowrig
