/*
 * Three constant tables describe the five property dialogs for the dialog tests. The first gives
 * each dialog's object name, window caption, number label and the title of its warning boxes. The
 * second gives each numeric field with its design default text, input filter and numeric limits.
 * The third gives each item combo and whether it checks typed text. Rows in all three are tied
 * together only by `Kind`, so a test that loops over a table can cover every dialog, field or
 * combo without a case of its own.
 */
#pragma once

// What each property dialog holds: its window, its numeric fields and its type combos.

#include "model/flowsheet.h"

namespace flowrig::testing {

// One row per dialog kind. `name` and `number_label` are object names looked up in the widget
// tree, `caption` is the window title, and `title` heads that dialog's warning boxes.
struct DialogInfo {
    Kind kind;
    const char* name;
    const char* caption;
    const char* number_label;
    const char* title; // of its warning boxes
};

// Five rows, one for each Kind. Every kind but Vessel uses "annumber" as its number label; Vessel
// uses "nagnum".
inline constexpr DialogInfo kDialogs[] = {
    {Kind::Pump, "adprop", "PUMP Properties", "annumber", "Pump"},
    {Kind::Vessel, "nandprop", "Vessel Properties", "nagnum", "Vessel"},
    {Kind::Flowmeter, "notorprop", "Flow Meter Propertites", "annumber", "Flowmeter"},
    {Kind::ControlValve, "orgateprop", "Control Valve Propertites", "annumber", "Control Valve"},
    {Kind::DivertValve, "ngateprop", "Divert Valve Propertities", "annumber", "Valve"},
};

// The kind of typed input a field is set up for. `Position` appears only on the row fields
// ("rownum", "angrow"), whose range is 0 to 2.
enum class Filter { None, Whole, Position, Decimal };

// One numeric field of one dialog. `design_default` is the field's text for a fresh design, kept
// as text so it can be compared with the field directly. `minimum`, `maximum` and `step` are the
// numeric limits and increment for that field.
struct FieldInfo {
    Kind kind;
    const char* name;
    const char* design_default;
    Filter filter;
    double minimum;
    double maximum;
    double step;
};

// Rows are grouped by kind, and names such as "rownum", "vlevelnumber" and "vopen" recur under
// several kinds, so a row is found by kind and name together. Item-number fields run 0 to 19 as
// whole numbers. "vesselcap" is the only row whose step is 10.
inline constexpr FieldInfo kFields[] = {
    {Kind::Pump, "rownum", "0", Filter::Position, 0, 2, 1},
    {Kind::Pump, "ninputs", "0", Filter::Whole, 0, 19, 1},
    {Kind::Pump, "num_out_item", "0", Filter::Whole, 0, 19, 1},
    {Kind::Pump, "pmanual", "100", Filter::Decimal, 0, 1000, 1},
    {Kind::Pump, "pvalvenumber", "0", Filter::Whole, 0, 19, 1},
    {Kind::Pump, "plevelnumber", "0", Filter::Whole, 0, 19, 1},
    {Kind::Pump, "hlevel", "90", Filter::Decimal, 51, 100, 1},
    {Kind::Pump, "phighsetspeed", "100", Filter::Decimal, 0, 100, 1},
    {Kind::Pump, "llow", "10", Filter::Decimal, 0, 50, 1},
    {Kind::Pump, "plowsetspeed", "100", Filter::Decimal, 0, 100, 1},
    {Kind::Vessel, "angrow", "0", Filter::Position, 0, 2, 1},
    {Kind::Vessel, "vess_input_num", "0", Filter::Whole, 0, 19, 1},
    {Kind::Vessel, "vess_output_num", "0", Filter::Whole, 0, 19, 1},
    {Kind::Vessel, "out_flow", "1", Filter::Decimal, 0, 10000, 1},
    {Kind::Vessel, "vesselcap", "10000", Filter::Decimal, 0, 99999, 10},
    {Kind::Vessel, "v1_overfil", "100", Filter::Decimal, 0, 100, 1},
    {Kind::Flowmeter, "rownum", "0", Filter::Position, 0, 2, 1},
    {Kind::Flowmeter, "flow_in", "100", Filter::Decimal, 0, 10000, 1},
    {Kind::Flowmeter, "input_item_num", "0", Filter::Whole, 0, 19, 1},
    {Kind::Flowmeter, "flow_num_out", "0", Filter::Whole, 0, 19, 1},
    {Kind::Flowmeter, "vlevelnumber", "0", Filter::Whole, 0, 19, 1},
    {Kind::Flowmeter, "vlevellevel", "0", Filter::Decimal, 0, 100, 1},
    {Kind::Flowmeter, "vopen", "0", Filter::Decimal, 0, 100, 1},
    {Kind::Flowmeter, "Time_interval", "1", Filter::Whole, 0, 100, 1},
    {Kind::Flowmeter, "time_per_open", "0", Filter::Decimal, 0, 100, 1},
    {Kind::Flowmeter, "man_open", "100", Filter::Decimal, 0, 100, 1},
    {Kind::ControlValve, "rownum", "0", Filter::Position, 0, 2, 1},
    {Kind::ControlValve, "input_1_num", "0", Filter::Whole, 0, 19, 1},
    {Kind::ControlValve, "output_2_num", "0", Filter::Whole, 0, 19, 1},
    {Kind::ControlValve, "vlevelnumber", "0", Filter::Whole, 0, 19, 1},
    {Kind::ControlValve, "vlevellevel", "0", Filter::Decimal, 0, 100, 1},
    {Kind::ControlValve, "vopen", "0", Filter::Decimal, 0, 100, 1},
    {Kind::ControlValve, "time_interval_tr", "0", Filter::Whole, 0, 100, 1},
    {Kind::ControlValve, "time_open_tr", "0", Filter::Decimal, 0, 100, 1},
    {Kind::ControlValve, "man_open_tr", "100", Filter::Decimal, 0, 100, 1},
    {Kind::DivertValve, "rownum", "0", Filter::Whole, 0, 2, 1},
    {Kind::DivertValve, "dv_input_num", "0", Filter::Whole, 0, 19, 1},
    {Kind::DivertValve, "output_num_1", "0", Filter::Whole, 0, 19, 1},
    {Kind::DivertValve, "output_num_2", "0", Filter::Whole, 0, 19, 1},
    {Kind::DivertValve, "vlevelnumber", "0", Filter::Whole, 0, 19, 1},
    {Kind::DivertValve, "vlevellevel", "0", Filter::Decimal, 0, 100, 1},
    {Kind::DivertValve, "vopen", "0", Filter::Decimal, 0, 100, 1},
    {Kind::DivertValve, "tmin", "0", Filter::Whole, 0, 100, 1},
    {Kind::DivertValve, "topen", "0", Filter::Decimal, 0, 100, 1},
    {Kind::DivertValve, "mopen", "100", Filter::None, 0, 100, 1},
};

// One item combo of one dialog; `checks_typed_text` marks a combo whose typed-in text is checked.
struct ComboInfo {
    Kind kind;
    const char* name;
    bool checks_typed_text;
};

// Eleven combos: an input and an output combo for each kind, plus a second output for DivertValve.
// Only the ControlValve's "input_1_item" checks typed text.
inline constexpr ComboInfo kCombos[] = {
    {Kind::Pump, "item_equip", false},           {Kind::Pump, "item_out_equip", false},
    {Kind::Vessel, "vess_input_equip", false},   {Kind::Vessel, "vess_output_equip", false},
    {Kind::Flowmeter, "flow_input_item", false}, {Kind::Flowmeter, "flow_out_item", false},
    {Kind::ControlValve, "input_1_item", true},  {Kind::ControlValve, "output_2_item", false},
    {Kind::DivertValve, "dv_input_item", false}, {Kind::DivertValve, "dv_output_1", false},
    {Kind::DivertValve, "dv_output_2", false},
};

} // namespace flowrig::testing
