/*
 * Describes, for each of the five item kinds, the controls of its properties dialog and the --set
 * fields they belong to, and applies values through those descriptions. Builder appends controls
 * and fields in dialog order, so a field's control indices are positions in the same controls
 * vector, and a ControlValues list is read by those indices. fields_of builds each kind's
 * KindFields once and hands out the cached tables. default_values, check_values, store_values and
 * seed_cells work over a whole dialog's values. apply_field rebuilds that list from the sheet,
 * changes one field, checks the lot and stores only that field's controls.
 */
#include "model/item_fields.h"

#include "model/run_error.h"

#include <algorithm>

namespace flowrig {
namespace {

using F = FieldForm;
using T = ControlType;
constexpr auto kWhole = KeyClass::WholeNumber;
constexpr auto kDecimal = KeyClass::Decimal;
// Item numbers run 0 to 19, the same bound check_values enforces on the cells listed in
// item_numbers.
constexpr SpinRange kItemSpin{0, 19};
constexpr SpinRange kPercentSpin{0, 100};

// The option group of a dialog, as --set names it.
struct Group {
    const char* name;    // "flow_rate_output_control"
    const char* caption; // its frame's caption
    const char* control; // the buttons' object name
};

// Builds a kind's description control by control, in the order the dialog makes
// them; each call also adds the --set field the control belongs to.
class Builder {
public:
    // Builder owns the KindFields under construction; each call appends in dialog order, and done
    // moves the result out, leaving the builder empty.
    explicit Builder(KindFields base) : k_(std::move(base)) {}

    Builder& field(const char* set_name, std::string caption, const char* name, int attribute,
                   std::optional<KeyClass> keys, SpinRange spin, const char* text,
                   bool stores_number = false, int also = -1)
    {
        // add_field runs before add, so the field records the index the control is about to take.
        // The field has Number form only when the control stores a number; also names a second
        // cell that store fills with the raw text, and -1 means none.
        add_field({set_name,
                   std::move(caption),
                   stores_number ? F::Number : F::Text,
                   attribute,
                   name,
                   "",
                   {},
                   also});
        add({T::Field, name, attribute, text, keys, spin, false, 0, stores_number, also});
        return *this;
    }

    // A type combo and its number field, which the kind stores as text or as its value.
    Builder& link(const char* set_name, std::string caption, const char* combo, const char* number,
                  int type_attribute, bool numbers_stored, bool checks_typed_text = false)
    {
        // The link field covers two controls: the type combo at the next index and its number
        // field right after it. The number field is stored in the cell after the type cell and
        // defaults to "0", with whole-number keys and the 0 to 19 spin.
        add_field({set_name, std::move(caption), F::Link, type_attribute, number, combo});
        Control c{T::TypeCombo, combo, type_attribute, "Select"};
        c.checks_typed_text = checks_typed_text;
        add(c);
        add({T::Field, number, type_attribute + 1, "0", kWhole, kItemSpin, false, 0,
             numbers_stored});
        return *this;
    }

    Builder& check(const char* set_name, const char* name, int attribute, const char* caption,
                   bool on)
    {
        add_field({set_name, caption, F::Check, attribute, name});
        add({T::CheckBox, name, attribute, caption, std::nullopt, {}, on});
        return *this;
    }

    // One button of the group; the group's field comes with its first button.
    Builder& option(const Group& group, int index, const char* set_name, int attribute,
                    const char* caption, bool on)
    {
        // The group's Options field is found by its name; the group's first button creates it, and
        // later buttons append their choice and control index to it.
        auto it = std::find_if(k_.fields.begin(), k_.fields.end(), [&](const ItemField& f) {
            return f.form == F::Options && std::string_view(f.name) == group.name;
        });
        if (it == k_.fields.end()) {
            add_field({group.name, group.caption, F::Options, attribute, group.control});
            // The push_back in add_field may have moved the vector, so the iterator is taken
            // afresh as the last field.
            it = k_.fields.end() - 1;
        }
        it->options.push_back({set_name, attribute});
        it->controls.push_back(static_cast<int>(k_.controls.size()));
        k_.controls.push_back(
            {T::Option, group.control, attribute, caption, std::nullopt, {}, on, index});
        return *this;
    }

    // The "Adjustments :" table of the valves and the flowmeter: a tank-level row, a
    // time row and a manual row, each led by an option of the one group.
    struct Adjustments {
        int tank, level, level_open;
        const char* time_name;    // "time_interval" or "time_minute"
        const char* time_row;     // the time row's option caption
        const char* time_heading; // the heading over the time value
        int time_rule, time_value, time_open;
        const char* time_control;
        const char* time_open_control;
        const char* manual_row;
        int manual_rule, manual_open;
        const char* manual_control;
        std::optional<KeyClass> manual_keys;
        const char* time_default;
    };
    Builder& adjustments(const Adjustments& a)
    {
        // Every kind using this table shares the group name "adjustments" and the buttons
        // tank_level, time and manual, with manual on by default. Row field captions join the row
        // caption and heading, e.g. "Time :" and "Minute" give "Time : / Minute".
        const Group group{"adjustments", "Adjustments :", "voptions"};
        std::string time_row = a.time_row;
        std::string manual_row = a.manual_row;
        // The tank level number is always stored in attr::kWatchedVessel, the cell a paste
        // renumbers when the watched vessel was copied too.
        return option(group, 0, "tank_level", a.tank, "Tank Level :", false)
            .field("tank_level_number", "Tank Level : / Number ", "vlevelnumber",
                   attr::kWatchedVessel, kWhole, kItemSpin, "0")
            .field("tank_level_level", "Tank Level : / Level %", "vlevellevel", a.level, kDecimal,
                   kPercentSpin, "0")
            .field("tank_level_open", "Tank Level : / Open %", "vopen", a.level_open, kDecimal,
                   kPercentSpin, "0")
            .option(group, 1, "time", a.time_rule, a.time_row, false)
            .field(a.time_name, time_row + " / " + a.time_heading, a.time_control, a.time_value,
                   kWhole, kPercentSpin, a.time_default)
            .field("time_open", time_row + " / Open %", a.time_open_control, a.time_open, kDecimal,
                   kPercentSpin, "0")
            .option(group, 2, "manual", a.manual_rule, a.manual_row, true)
            .field("manual_open", manual_row + " / Open %", a.manual_control, a.manual_open,
                   a.manual_keys, kPercentSpin, "100");
    }

    KindFields done() { return std::move(k_); }

private:
    // An Options field starts with no controls because option adds each button's index itself; a
    // Link field takes two consecutive indices.
    void add_field(ItemField f)
    {
        // A field's controls are the ones added next (an option group's as they come).
        f.controls = {static_cast<int>(k_.controls.size())};
        if (f.form == F::Link)
            f.controls.push_back(f.controls[0] + 1);
        if (f.form == F::Options)
            f.controls.clear();
        k_.fields.push_back(std::move(f));
    }
    void add(const Control& c) { k_.controls.push_back(c); }

    KindFields k_;
};

// The attribute lists (fill order, seeded cells, below-zero and item-number checks) are set first;
// the controls then follow the dialog order, and the rate group's manual button starts on.
KindFields pump()
{
    using namespace attr;
    const Group rate{"flow_rate_output_control", "Flow rate output control", "Option1"};
    KindFields k{Kind::Pump, "adprop", "PUMP Properties", "annumber", "PUMP Number :"};
    k.fill_order = {kPumpHighRule,     kPumpVessel,       kPumpHighLevel, kPumpHighOutput,
                    kPumpLowRule,      kPumpLowLevel,     kPumpLowOutput, kPosition,
                    kPumpManual,       kPumpManualOutput, kPumpValveMode, kPumpValve,
                    kPumpProportional, kInputKind,        kInputNumber,   kOutputKind,
                    kOutputNumber};
    k.seeded = {kPumpHighRule, kPumpVessel,       kPumpHighLevel, kPumpHighOutput,   kPumpLowRule,
                kPumpLowLevel, kPumpLowOutput,    kPumpManual,    kPumpManualOutput, kPumpValveMode,
                kPumpValve,    kPumpProportional, kPosition};
    // With start_allowed false, check_values refuses position 1, which is why the message names 0
    // or 2 only.
    k.start_allowed = false;
    k.position_message = "Position of Pump is incorrect, position can be 0 or 2 only";
    k.below_zero = {kInputNumber,   kOutputNumber, kPumpManualOutput, kPumpValve,    kPumpVessel,
                    kPumpHighLevel, kPumpLowLevel, kPumpHighOutput,   kPumpLowOutput};
    k.item_numbers = {kInputNumber, kOutputNumber, kPumpValve, kPumpVessel};
    k.pump_rule = NumberRule::FieldValue;
    return Builder(std::move(k))
        .field("position", "Position :", "rownum", kPosition, KeyClass::Position, {0, 2}, "0")
        .link("input", "Equipment input :", "item_equip", "ninputs", kInputKind, true)
        .link("output", "Equipment output :", "item_out_equip", "num_out_item", kOutputKind, true)
        .option(rate, 0, "manual", kPumpManual, "Manually  (100)%", true)
        .field("manual", "Manually  (100)%", "pmanual", kPumpManualOutput, kDecimal, {0, 1000},
               "100")
        .option(rate, 1, "control_valve", kPumpValveMode, "Control Valve ", false)
        .field("control_valve", "Control Valve ", "pvalvenumber", kPumpValve, kWhole, kItemSpin,
               "0")
        .check("proportional_control", "Check3", kPumpProportional, "Proportional control", true)
        .check("high_level", "Check1", kPumpHighRule, "High Level ", false)
        .field("tank_number", "Tank Number :", "plevelnumber", kPumpVessel, kWhole, kItemSpin, "0")
        .field("high_level_level", "High Level  / Level% :", "hlevel", kPumpHighLevel, kDecimal,
               {51, 100}, "90")
        .field("high_level_set_output", "High Level  / Set Output % :", "phighsetspeed",
               kPumpHighOutput, kDecimal, kPercentSpin, "100")
        .check("low_level", "Check2", kPumpLowRule, "Low Level", false)
        .field("low_level_level", "Low Level / Level% :", "llow", kPumpLowLevel, kDecimal, {0, 50},
               "10")
        .field("low_level_set_output", "Low Level / Set Output % :", "plowsetspeed", kPumpLowOutput,
               kDecimal, kPercentSpin, "100")
        .done();
}

// Vessel links store their numbers as numbers. Only the two link numbers are in item_numbers, so
// output flow, volume and overfill are checked for being below zero but not against 19.
KindFields vessel()
{
    using namespace attr;
    KindFields k{Kind::Vessel, "nandprop", "Vessel Properties", "nagnum", "Vessel Number :"};
    k.fill_order = {kVesselCapacity, kVesselOverfill, kVesselOutlet, kInputKind,
                    kInputNumber,    kOutputKind,     kOutputNumber, kPosition};
    k.seeded = {kVesselCapacity, kVesselOverfill, kVesselOutlet, kPosition};
    k.start_allowed = false;
    k.position_message = "Position of Vessel is incorrect, position can be 0 or 2 only";
    k.below_zero = {kInputNumber, kOutputNumber, kVesselOutlet, kVesselCapacity, kVesselOverfill};
    k.item_numbers = {kInputNumber, kOutputNumber};
    k.pump_rule = NumberRule::FieldValue;
    return Builder(std::move(k))
        .field("position", "Position  :", "angrow", kPosition, KeyClass::Position, {0, 2}, "0")
        .link("input", "Input Equipment :", "vess_input_equip", "vess_input_num", kInputKind, true)
        .link("output", "Output Equipment :", "vess_output_equip", "vess_output_num", kOutputKind,
              true)
        .field("output_flow", "Output Flow :", "out_flow", kVesselOutlet, kDecimal, {0, 10000}, "1")
        .field("volume", "Volume :", "vesselcap", kVesselCapacity, kDecimal, {0, 99999, 10},
               "10000")
        .field("vessel_overfil", "Vessel Overfil %", "v1_overfil", kVesselOverfill, kDecimal,
               kPercentSpin, "100")
        .done();
}

KindFields flowmeter()
{
    using namespace attr;
    KindFields k{Kind::Flowmeter, "notorprop", "Flow Meter Propertites", "annumber",
                 "Flow Meter Number :"};
    k.fill_order = {kFlowmeterLevelRule, kFlowmeterVessel,     kFlowmeterLevel,
                    kFlowmeterLevelOpen, kFlowmeterManual,     kFlowmeterSetFlow,
                    kFlowmeterTimeRule,  kFlowmeterMinutes,    kFlowmeterTimeOpen,
                    kInputKind,          kInputNumber,         kOutputKind,
                    kOutputNumber,       kFlowmeterManualOpen, kPosition};
    // A new item takes the flow in that a run works on, not the set flow.
    k.seeded = {kFlowmeterLevelRule,
                kFlowmeterVessel,
                kFlowmeterLevel,
                kFlowmeterLevelOpen,
                kFlowmeterManual,
                kFlowmeterTimeRule,
                kFlowmeterMinutes,
                kFlowmeterTimeOpen,
                kFlowmeterManualOpen,
                kFlowIn,
                kPosition};
    // Flowmeters are the only kind here with start_allowed set, so check_values accepts position 1
    // for them.
    k.start_allowed = true;
    k.position_message = "Position of Flowmeter is incorrect, position can be 0, 1 or 2 only";
    k.below_zero = {kInputNumber, kOutputNumber, kFlowmeterVessel};
    k.item_numbers = {kInputNumber, kOutputNumber, kFlowmeterVessel};
    k.pump_rule = NumberRule::FieldValue;
    // seed_cells finds the flow in control for the seeded kFlowIn through its also cell. Flowmeter
    // link numbers are stored as text.
    return Builder(std::move(k))
        .field("position", "Position :", "rownum", kPosition, KeyClass::Position, {0, 2}, "0")
        // The set flow goes to its own cell, which the fill reads back, and to the flow
        // in that a run works on.
        .field("flow_in", "Flow in :", "flow_in", kFlowmeterSetFlow, kDecimal, {0, 10000}, "100",
               false, kFlowIn)
        .link("input", "Input item :", "flow_input_item", "input_item_num", kInputKind, false)
        .link("output", "Output item :", "flow_out_item", "flow_num_out", kOutputKind, false)
        .adjustments({kFlowmeterLevelRule, kFlowmeterLevel, kFlowmeterLevelOpen, "time_interval",
                      "Time : interval (Min)", "Level %", kFlowmeterTimeRule, kFlowmeterMinutes,
                      kFlowmeterTimeOpen, "Time_interval", "time_per_open", "Manually :",
                      kFlowmeterManual, kFlowmeterManualOpen, "man_open", kDecimal, "1"})
        .done();
}

KindFields control_valve()
{
    using namespace attr;
    KindFields k{Kind::ControlValve, "orgateprop", "Control Valve Propertites", "annumber",
                 "Control Valve  Number :"};
    k.fill_order = {kControlLevelRule, kControlVessel,    kControlLevel,    kControlLevelOpen,
                    kControlTimeRule,  kControlMinutes,   kControlTimeOpen, kInputKind,
                    kInputNumber,      kOutputKind,       kOutputNumber,    kPosition,
                    kControlManual,    kControlManualOpen};
    k.seeded = {kControlLevelRule, kControlVessel,    kControlLevel,    kControlLevelOpen,
                kControlTimeRule,  kControlMinutes,   kControlTimeOpen, kPosition,
                kControlManual,    kControlManualOpen};
    k.start_allowed = false;
    k.position_message = "Position of Control Valve is incorrect, position can be 0 or 2 only";
    // No below-zero check of its own; typed keys keep a minus sign out, and a pasted
    // negative neighbour number would write into another item's record, so it is
    // refused as in the other dialogs.
    k.below_zero = {kInputNumber, kOutputNumber};
    k.item_numbers = {kInputNumber, kOutputNumber, kControlVessel};
    // Control valve links use NumberRule::PumpFromText, the input combo checks typed text, and
    // both link numbers stay text.
    k.pump_rule = NumberRule::PumpFromText;
    return Builder(std::move(k))
        .field("position", "Position :", "rownum", kPosition, KeyClass::Position, {0, 2}, "0")
        .link("input", "Input item :", "input_1_item", "input_1_num", kInputKind, false, true)
        .link("output", "Output item :", "output_2_item", "output_2_num", kOutputKind, false)
        .adjustments({kControlLevelRule, kControlLevel, kControlLevelOpen, "time_interval",
                      "Time : interval(min.)", "Level %", kControlTimeRule, kControlMinutes,
                      kControlTimeOpen, "time_interval_tr", "time_open_tr", "Manually :",
                      kControlManual, kControlManualOpen, "man_open_tr", kDecimal, "0"})
        .done();
}

KindFields divert_valve()
{
    using namespace attr;
    KindFields k{Kind::DivertValve, "ngateprop", "Divert Valve Propertities", "annumber",
                 "Divert Valve Number :"};
    k.fill_order = {kDivertLevelRule,   kDivertVessel,  kDivertLevel,     kDivertLevelShare,
                    kDivertTimeRule,    kDivertMinutes, kDivertTimeShare, kDivertManual,
                    kDivertManualShare, kInputKind,     kInputNumber,     kOutputKind,
                    kOutputNumber,      kOutput2Kind,   kOutput2Number,   kPosition};
    k.seeded = {kDivertLevelRule,   kDivertVessel,  kDivertLevel,     kDivertLevelShare,
                kDivertTimeRule,    kDivertMinutes, kDivertTimeShare, kDivertManual,
                kDivertManualShare, kPosition};
    k.start_allowed = false;
    k.position_message = "Position of Valve is incorrect, position can be 0 or 2 only";
    // As the control valve: only the neighbour numbers, so that none writes elsewhere.
    k.below_zero = {kInputNumber, kOutputNumber, kOutput2Number};
    k.item_numbers = {kInputNumber, kOutputNumber, kOutput2Number};
    k.pump_rule = NumberRule::PumpFromText;
    // The divert valve's position is a whole-number field stored as a number rather than a
    // Position-keyed field, and its three links store numbers. Its manual open field has no key
    // class, so field_takes reports any text and no key filter applies.
    return Builder(std::move(k))
        .field("position", "Position :", "rownum", kPosition, kWhole, {0, 2}, "0", true)
        .link("input", "Input item :", "dv_input_item", "dv_input_num", kInputKind, true)
        .link("output_1", "Output item 1 :", "dv_output_1", "output_num_1", kOutputKind, true)
        .link("output_2", "Output item 2 :", "dv_output_2", "output_num_2", kOutput2Kind, true)
        .adjustments({kDivertLevelRule, kDivertLevel, kDivertLevelShare, "time_minute",
                      "Time :", "Minute", kDivertTimeRule, kDivertMinutes, kDivertTimeShare, "tmin",
                      "topen", "Manually (100%):", kDivertManual, kDivertManualShare, "mopen",
                      std::nullopt, "0"})
        .done();
}

// A link value split into the type combo's text and the number field's text.
struct LinkValue {
    std::string type;
    std::optional<std::string> number; // nothing: the number field keeps its text
};

// Accepts "Select", a bare kind name, or a kind name followed by one space and a rest, which is
// taken unchecked as the number text. Example: "Vessel 7" gives type Vessel and number "7";
// "Vessel" gives type Vessel and no number, so the number field keeps its text. Anything else
// gives nothing.
std::optional<LinkValue> link_value(std::string_view value)
{
    if (value == "Select")
        return LinkValue{"Select", std::nullopt};
    for (Kind kind : kAllKinds) {
        std::string_view name = kind_name(kind);
        if (value == name)
            return LinkValue{std::string(name), std::nullopt};
        // The size test requires at least one character after the space, so "Vessel " is not read
        // as that kind with a number.
        if (value.size() > name.size() + 1 && value.substr(0, name.size()) == name &&
            value[name.size()] == ' ')
            return LinkValue{std::string(name), std::string(value.substr(name.size() + 1))};
    }
    return std::nullopt;
}

// A control's value as its cell takes it.
Cell stored_cell(const Control& c, const std::string& value)
{
    // Fields that store numbers go through field_value, which can throw RunError on unreadable
    // text. Check boxes keep 1 or 2 and turn anything else into 0, and options become booleans.
    switch (c.type) {
    case T::Field: return c.stores_number ? Cell(field_value(value)) : Cell(value);
    case T::TypeCombo: return Cell(value);
    case T::CheckBox: return Cell(value == "1" ? 1 : value == "2" ? 2 : 0);
    case T::Option: return Cell::boolean(value == "1");
    }
    return Cell();
}

// Stores the chosen controls and links the chosen links, as Apply's steps 2 to 5 do.
template <class Chosen>
void store(Flowsheet& sheet, const KindFields& k, int number, const ControlValues& values,
           Chosen chosen)
{
    // chosen filters by control index. Each chosen control writes its cell, and its also cell gets
    // the raw text. The item is marked configured even when nothing is chosen.
    int s = slot_of(k.kind, number);
    sheet.at(attr::kConfigured, s) = Cell::boolean(true);
    for (size_t i = 0; i < k.controls.size(); ++i) {
        if (!chosen(static_cast<int>(i)))
            continue;
        const Control& c = k.controls[i];
        sheet.at(c.attribute, s) = stored_cell(c, values[i]);
        if (c.also >= 0)
            sheet.at(c.also, s) = Cell(values[i]);
    }
    for (const ItemField& f : k.fields) {
        // A link is relinked only when its type combo is chosen. The type and number texts come
        // from its two control indices, after the loop above has already written both cells.
        if (f.form != F::Link || !chosen(f.controls[0]))
            continue;
        const std::string& type = values[static_cast<size_t>(f.controls[0])];
        const std::string& n = values[static_cast<size_t>(f.controls[1])];
        // The input link goes through link_input_item and either output through link_output_item:
        // the first output's cell selects OutputEnd::First, the second's OutputEnd::Second.
        if (f.attribute == attr::kInputKind)
            link_input_item(sheet, k.kind, number, type, n, k.pump_rule);
        else
            link_output_item(sheet, k.kind, number, type, n,
                             f.attribute == attr::kOutputKind ? OutputEnd::First
                                                              : OutputEnd::Second,
                             k.pump_rule);
    }
}

// The value of the field control stored in `attribute`.
const std::string& value_at(const KindFields& k, const ControlValues& values, int attribute)
{
    // The index is that of the first control stored in attribute, as control_of_attribute finds
    // it.
    return values[static_cast<size_t>(control_of_attribute(k, attribute))];
}

} // namespace

// The tables are built once, on the first call, and shared by every later caller. A kind's enum
// value indexes them, so the array order must match the kinds' order.
const KindFields& fields_of(Kind kind)
{
    // In the order of the kinds' slot blocks.
    static const KindFields tables[] = {pump(), vessel(), control_valve(), divert_valve(),
                                        flowmeter()};
    return tables[static_cast<size_t>(kind)];
}

// Searches by exact --set name and returns nullptr when none matches. An option group is found by
// its group name; its buttons' names are not field names.
const ItemField* find_field(Kind kind, std::string_view name)
{
    const std::vector<ItemField>& fields = fields_of(kind).fields;
    auto it = std::find_if(fields.begin(), fields.end(),
                           [&](const ItemField& f) { return name == f.name; });
    return it == fields.end() ? nullptr : &*it;
}

// Returns the index of the first control stored in attribute, or -1 when there is none.
int control_of_attribute(const KindFields& kind_fields, int attribute)
{
    const std::vector<Control>& controls = kind_fields.controls;
    auto it = std::find_if(controls.begin(), controls.end(),
                           [&](const Control& c) { return c.attribute == attribute; });
    return it == controls.end() ? -1 : static_cast<int>(it - controls.begin());
}

// Gives one value per control, in control order, so the indices line up with the fields' control
// lists: the default text for fields and combos, "1" or "0" for check boxes and options.
ControlValues default_values(Kind kind)
{
    ControlValues values;
    for (const Control& c : fields_of(kind).controls) {
        switch (c.type) {
        case T::Field:
        case T::TypeCombo: values.emplace_back(c.text); break;
        case T::CheckBox:
        case T::Option: values.emplace_back(c.on ? "1" : "0"); break;
        }
    }
    return values;
}

Refusal item_gone_refusal(Kind kind, int number)
{
    // kNames follows the same kind order as fields_of; the refusal's title is the kind's name.
    static constexpr const char* kNames[] = {"Pump", "Vessel", "Control Valve", "Divert Valve",
                                             "Flowmeter"};
    return {std::string(kNames[static_cast<int>(kind)]) + " No. " + std::to_string(number) +
                " no longer exists, nothing was applied",
            kind_name(kind)};
}

std::optional<Refusal> typed_text_refusal(KeyClass keys, std::string_view typed)
{
    // Each byte of typed is tested with key_allowed; the first one refused gives the wrong-input
    // warning, and an empty text passes.
    for (unsigned char c : typed)
        if (!key_allowed(keys, c))
            return Refusal{kWrongInput, kAppTitle, MsgIcon::Warning};
    return std::nullopt;
}

// Refuses a link whose type is the item's own kind name, e.g. a pump linked to "Pump"; any other
// type, "Select" included, passes.
std::optional<Refusal> own_kind_refusal(Kind kind, std::string_view type)
{
    if (type != kind_name(kind))
        return std::nullopt;
    return Refusal{kSameTypeMessage, kAppTitle, MsgIcon::None};
}

// The checks run in a fixed order and stop at the first failure: position, then the below-zero
// cells, then item numbers above 19. A RunError from field_value on any read value is turned into
// its refusal.
std::optional<Refusal> check_values(Kind kind, const ControlValues& values)
{
    const KindFields& k = fields_of(kind);
    auto warning = [&](const char* text) { return Refusal{text, kind_name(kind)}; };
    try {
        double position = field_value(value_at(k, values, attr::kPosition));
        // Example: a pump at position 1 is refused because start_allowed is false, while a
        // flowmeter at 1 passes; -1 or 3 are refused for every kind.
        if (position > 2 || position < 0 || (position == 1 && !k.start_allowed))
            return warning(k.position_message);
        // Every value of a check is read before it is judged, so a field that cannot be
        // read is reported whatever the other fields hold.
        auto read = [&](const std::vector<int>& cells) {
            std::vector<double> v;
            for (int a : cells)
                v.push_back(field_value(value_at(k, values, a)));
            return v;
        };
        for (double v : read(k.below_zero))
            if (v < 0)
                return warning(kBelowZeroMessage);
        // Only the cells in item_numbers are checked against 19. Because the below-zero list runs
        // first, -1 as a link number reports below zero.
        for (double v : read(k.item_numbers))
            if (v > 19)
                return warning(kAboveNineteenMessage);
    } catch (const RunError& e) {
        return refusal_of(e);
    }
    return std::nullopt;
}

void store_values(Flowsheet& sheet, Kind kind, int number, const ControlValues& values)
{
    // Every control is chosen, so every cell is written and every link relinked.
    store(sheet, fields_of(kind), number, values, [](int) { return true; });
}

// For each seeded cell in order, the first control that stores it, directly or through also, gives
// the value. Fields seed their raw text, while combos, checks and options seed as stored_cell
// makes them.
std::vector<std::pair<int, Cell>> seed_cells(Kind kind, const ControlValues& values)
{
    const KindFields& k = fields_of(kind);
    std::vector<std::pair<int, Cell>> seeds;
    for (int attribute : k.seeded) {
        auto it = std::find_if(k.controls.begin(), k.controls.end(), [&](const Control& c) {
            return c.attribute == attribute || c.also == attribute;
        });
        const std::string& value = values[static_cast<size_t>(it - k.controls.begin())];
        // A numeric field seeds its text, whatever form its Apply stores.
        seeds.emplace_back(attribute, it->type == T::Field ? Cell(value) : stored_cell(*it, value));
    }
    return seeds;
}

// Only check, options and link values are tested here; text and number values are left to
// check_values and to the key filter in apply_field.
std::optional<std::string> value_problem(const ItemField& field, std::string_view value)
{
    switch (field.form) {
    case F::Check:
        if (value == "0" || value == "1")
            return std::nullopt;
        return std::string("takes 0 or 1");
    case F::Options: {
        std::string names;
        for (const OptionChoice& o : field.options) {
            if (value == o.name)
                return std::nullopt;
            // A separator goes before each name after the first: " or " before the last and ", "
            // before the others, so the adjustments group reports "takes tank_level, time or
            // manual".
            names += names.empty() ? "" : (&o == &field.options.back() ? " or " : ", ");
            names += o.name;
        }
        return "takes " + names;
    }
    case F::Link:
        if (link_value(value))
            return std::nullopt;
        return std::string("takes \"Select\" or a kind and a number, as \"Vessel 0\"");
    case F::Text:
    case F::Number: break;
    }
    return std::nullopt;
}

// Describes, for help text, what a --set field takes, following the rules that check it.
std::string field_takes(Kind kind, const ItemField& field)
{
    const KindFields& k = fields_of(kind);
    switch (field.form) {
    case F::Check: return "0 or 1";
    case F::Options: {
        std::string names;
        for (const OptionChoice& o : field.options)
            names += (names.empty() ? "" : " | ") + std::string(o.name);
        return names;
    }
    case F::Link: return "Select | KIND N";
    case F::Text:
    case F::Number: break;
    }
    const Control& c = k.controls[static_cast<size_t>(field.controls[0])];
    // Position is described by start_allowed rather than by its keys, so a flowmeter gives "0, 1
    // or 2".
    if (field.attribute == attr::kPosition)
        return k.start_allowed ? "0, 1 or 2" : "0 or 2";
    if (!c.keys)
        return "any text";
    if (*c.keys == KeyClass::Decimal)
        return "a number";
    // A whole-number field mentions 0 to 19 only when its cell is in item_numbers, which
    // check_values bounds.
    bool checked = std::find(k.item_numbers.begin(), k.item_numbers.end(), field.attribute) !=
                   k.item_numbers.end();
    return checked ? "a whole number, 0 to 19" : "a whole number";
}

// Runs a single --set value through the dialog path: the form check, the whole dialog's checks,
// the key filter, then a store of only this field's controls. Each refusal returns before the
// sheet is written.
std::optional<Refusal> apply_field(Flowsheet& sheet, Kind kind, int number, const ItemField& field,
                                   std::string_view value)
{
    const KindFields& k = fields_of(kind);
    const int s = slot_of(kind, number);
    if (std::optional<std::string> problem = value_problem(field, value))
        return Refusal{std::string(field.name) + " " + *problem};

    // The dialog as the fill leaves it: every control holds its cell's text.
    ControlValues values;
    // Each control takes its own cell's text, so the checks judge the other fields as they stand
    // on the sheet.
    for (const Control& c : k.controls)
        values.push_back(sheet.at(c.attribute, s).text());
    // Then the one field as the user would set it; `typed` is what goes through a
    // key filter.
    std::string typed;
    const Control* typed_into = nullptr;
    auto at = [&](int control) -> std::string& { return values[static_cast<size_t>(control)]; };
    // A text or number value is typed into its control, a check takes the value, and for options
    // the named button gets "1" and the others "0".
    switch (field.form) {
    case F::Text:
    case F::Number:
        typed = value;
        typed_into = &k.controls[static_cast<size_t>(field.controls[0])];
        at(field.controls[0]) = typed;
        break;
    case F::Check: at(field.controls[0]) = value; break;
    case F::Options:
        for (size_t i = 0; i < field.options.size(); ++i)
            at(field.controls[i]) = value == field.options[i].name ? "1" : "0";
        break;
    case F::Link: {
        std::optional<LinkValue> link = link_value(value);
        // value_problem has already accepted the value, so link_value yields a result here. A link
        // to the item's own kind is refused before any other check.
        if (std::optional<Refusal> refused = own_kind_refusal(kind, link->type))
            return refused;
        at(field.controls[0]) = link->type;
        // Without a number part the number field keeps the sheet's text, so "Select" changes only
        // the type combo.
        if (link->number) {
            typed = *link->number;
            typed_into = &k.controls[static_cast<size_t>(field.controls[1])];
            at(field.controls[1]) = typed;
        }
        break;
    }
    }

    // The dialog-wide checks run before the key filter, so a bad position elsewhere is reported
    // ahead of a refused key in the typed text.
    if (std::optional<Refusal> refused = check_values(kind, values))
        return refused;
    if (typed_into && typed_into->keys) {
        if (std::optional<Refusal> refused = typed_text_refusal(*typed_into->keys, typed))
            return refused;
    }
    try {
        // Only this field's controls are chosen; for a link field the combo is among them, so
        // store relinks. A RunError thrown while storing becomes a refusal.
        store(sheet, k, number, values, [&](int control) {
            return std::find(field.controls.begin(), field.controls.end(), control) !=
                   field.controls.end();
        });
    } catch (const RunError& e) {
        return refusal_of(e);
    }
    return std::nullopt;
}

} // namespace flowrig
