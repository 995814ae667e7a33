#include "model/item_fields.h"

#include "model/report_error.h"
#include "model/run_error.h"

#include <algorithm>

namespace flowrig {
namespace {

using F = FieldForm;

// The "Adjustments :" table of the valves and the flowmeter: a tank-level row, a
// time row and a manual row, each an option of one group with its fields.
struct AdjustmentRows {
    int tank, time, manual;   // the options' cells
    int level, level_open;    // the tank-level row's level and open %
    const char* time_name;    // "time_interval" or "time_minute"
    const char* time_caption; // the time value's row and heading
    const char* time_row;     // the time row's caption
    const char* manual_row;   // the manual row's caption
    int time_value, time_open, manual_open;
    const char* time_control;
    const char* time_open_control;
    const char* manual_control;
};

std::vector<ItemField> adjustments(const AdjustmentRows& r)
{
    std::string time_row = r.time_row;
    std::string manual_row = r.manual_row;
    return {
        {"adjustments",
         "Adjustments :",
         F::Options,
         r.tank,
         "voptions",
         "",
         {{"tank_level", r.tank}, {"time", r.time}, {"manual", r.manual}}},
        {"tank_level_number", "Tank Level : / Number ", F::Text, attr::kWatchedVessel,
         "vlevelnumber"},
        {"tank_level_level", "Tank Level : / Level %", F::Text, r.level, "vlevellevel"},
        {"tank_level_open", "Tank Level : / Open %", F::Text, r.level_open, "vopen"},
        {r.time_name, r.time_caption, F::Text, r.time_value, r.time_control},
        {"time_open", time_row + " / Open %", F::Text, r.time_open, r.time_open_control},
        {"manual_open", manual_row + " / Open %", F::Text, r.manual_open, r.manual_control},
    };
}

std::vector<ItemField> joined(std::vector<ItemField> a, const std::vector<ItemField>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const KindFields kPump = {
    Kind::Pump,
    {
        {"position", "Position :", F::Text, attr::kPosition, "rownum"},
        {"input", "Equipment input :", F::Link, attr::kInputKind, "ninputs", "item_equip"},
        {"output", "Equipment output :", F::Link, attr::kOutputKind, "num_out_item",
         "item_out_equip"},
        {"flow_rate_output_control",
         "Flow rate output control",
         F::Options,
         attr::kPumpManual,
         "Option1",
         "",
         {{"manual", attr::kPumpManual}, {"control_valve", attr::kPumpValveMode}}},
        {"manual", "Manually  (100)%", F::Text, attr::kPumpManualOutput, "pmanual"},
        {"control_valve", "Control Valve ", F::Text, attr::kPumpValve, "pvalvenumber"},
        {"proportional_control", "Proportional control", F::Check, attr::kPumpProportional,
         "Check3"},
        {"high_level", "High Level ", F::Check, attr::kPumpHighRule, "Check1"},
        {"tank_number", "Tank Number :", F::Text, attr::kPumpVessel, "plevelnumber"},
        {"high_level_level", "High Level  / Level% :", F::Text, attr::kPumpHighLevel, "hlevel"},
        {"high_level_set_output", "High Level  / Set Output % :", F::Text, attr::kPumpHighOutput,
         "phighsetspeed"},
        {"low_level", "Low Level", F::Check, attr::kPumpLowRule, "Check2"},
        {"low_level_level", "Low Level / Level% :", F::Text, attr::kPumpLowLevel, "llow"},
        {"low_level_set_output", "Low Level / Set Output % :", F::Text, attr::kPumpLowOutput,
         "plowsetspeed"},
    },
    false,
    "Position of Pump is incorrect, position can be 0 or 2 only",
    {attr::kInputNumber, attr::kOutputNumber, attr::kPumpManualOutput, attr::kPumpValve,
     attr::kPumpVessel, attr::kPumpHighLevel, attr::kPumpLowLevel, attr::kPumpHighOutput,
     attr::kPumpLowOutput},
    {attr::kInputNumber, attr::kOutputNumber, attr::kPumpValve, attr::kPumpVessel},
    F::Number,
    NumberRule::FieldValue,
};

const KindFields kVessel = {
    Kind::Vessel,
    {
        {"position", "Position  :", F::Text, attr::kPosition, "angrow"},
        {"input", "Input Equipment :", F::Link, attr::kInputKind, "vess_input_num",
         "vess_input_equip"},
        {"output", "Output Equipment :", F::Link, attr::kOutputKind, "vess_output_num",
         "vess_output_equip"},
        {"output_flow", "Output Flow :", F::Text, attr::kVesselOutlet, "out_flow"},
        {"volume", "Volume :", F::Text, attr::kVesselCapacity, "vesselcap"},
        {"vessel_overfil", "Vessel Overfil %", F::Text, attr::kVesselOverfill, "v1_overfil"},
    },
    false,
    "Position of Vessel is incorrect, position can be 0 or 2 only",
    {attr::kInputNumber, attr::kOutputNumber, attr::kVesselOutlet, attr::kVesselCapacity,
     attr::kVesselOverfill},
    {attr::kInputNumber, attr::kOutputNumber},
    F::Number,
    NumberRule::FieldValue,
};

const KindFields kFlowmeter = {
    Kind::Flowmeter,
    joined(
        {
            {"position", "Position :", F::Text, attr::kPosition, "rownum"},
            {"flow_in",
             "Flow in :",
             F::Text,
             attr::kFlowmeterSetFlow,
             "flow_in",
             "",
             {},
             attr::kFlowIn},
            {"input", "Input item :", F::Link, attr::kInputKind, "input_item_num",
             "flow_input_item"},
            {"output", "Output item :", F::Link, attr::kOutputKind, "flow_num_out",
             "flow_out_item"},
        },
        adjustments({attr::kFlowmeterLevelRule, attr::kFlowmeterTimeRule, attr::kFlowmeterManual,
                     attr::kFlowmeterLevel, attr::kFlowmeterLevelOpen, "time_interval",
                     "Time : interval (Min) / Level %", "Time : interval (Min)",
                     "Manually :", attr::kFlowmeterMinutes, attr::kFlowmeterTimeOpen,
                     attr::kFlowmeterManualOpen, "Time_interval", "time_per_open", "man_open"})),
    true,
    "Position of Flowmeter is incorrect, position can be 0, 1 or 2 only",
    {attr::kInputNumber, attr::kOutputNumber, attr::kFlowmeterVessel},
    {attr::kInputNumber, attr::kOutputNumber, attr::kFlowmeterVessel},
    F::Text,
    NumberRule::FieldValue,
};

const KindFields kControlValve = {
    Kind::ControlValve,
    joined(
        {
            {"position", "Position :", F::Text, attr::kPosition, "rownum"},
            {"input", "Input item :", F::Link, attr::kInputKind, "input_1_num", "input_1_item"},
            {"output", "Output item :", F::Link, attr::kOutputKind, "output_2_num",
             "output_2_item"},
        },
        adjustments({attr::kControlLevelRule, attr::kControlTimeRule, attr::kControlManual,
                     attr::kControlLevel, attr::kControlLevelOpen, "time_interval",
                     "Time : interval(min.) / Level %", "Time : interval(min.)",
                     "Manually :", attr::kControlMinutes, attr::kControlTimeOpen,
                     attr::kControlManualOpen, "time_interval_tr", "time_open_tr", "man_open_tr"})),
    false,
    "Position of Control Valve is incorrect, position can be 0 or 2 only",
    // No below-zero check of its own; a negative neighbour number would write into
    // another item's record, so it is refused as in the other dialogs.
    {attr::kInputNumber, attr::kOutputNumber},
    {attr::kInputNumber, attr::kOutputNumber, attr::kControlVessel},
    F::Text,
    NumberRule::PumpFromText,
};

const KindFields kDivertValve = {
    Kind::DivertValve,
    joined(
        {
            {"position", "Position :", F::Number, attr::kPosition, "rownum"},
            {"input", "Input item :", F::Link, attr::kInputKind, "dv_input_num", "dv_input_item"},
            {"output_1", "Output item 1 :", F::Link, attr::kOutputKind, "output_num_1",
             "dv_output_1"},
            {"output_2", "Output item 2 :", F::Link, attr::kOutput2Kind, "output_num_2",
             "dv_output_2"},
        },
        adjustments({attr::kDivertLevelRule, attr::kDivertTimeRule, attr::kDivertManual,
                     attr::kDivertLevel, attr::kDivertLevelShare, "time_minute", "Time : / Minute",
                     "Time :", "Manually (100%):", attr::kDivertMinutes, attr::kDivertTimeShare,
                     attr::kDivertManualShare, "tmin", "topen", "mopen"})),
    false,
    "Position of Valve is incorrect, position can be 0 or 2 only",
    // As the control valve: only the neighbour numbers, so none writes elsewhere.
    {attr::kInputNumber, attr::kOutputNumber, attr::kOutput2Number},
    {attr::kInputNumber, attr::kOutputNumber, attr::kOutput2Number},
    F::Number,
    NumberRule::PumpFromText,
};

// A link value split into the type combo's text and the number field's text.
struct LinkValue {
    std::string type;
    std::optional<std::string> number; // nothing: the number field keeps its text
};

std::optional<LinkValue> link_value(std::string_view value)
{
    if (value == "Select")
        return LinkValue{"Select", std::nullopt};
    for (Kind kind : kAllKinds) {
        std::string_view name = kind_name(kind);
        if (value == name)
            return LinkValue{std::string(name), std::nullopt};
        if (value.size() > name.size() + 1 && value.substr(0, name.size()) == name &&
            value[name.size()] == ' ')
            return LinkValue{std::string(name), std::string(value.substr(name.size() + 1))};
    }
    return std::nullopt;
}

// Stores the field's cells, and for a link writes both sides as Apply does.
void store(Flowsheet& sheet, const KindFields& kf, const ItemField& field, Kind kind, int number,
           std::string_view value, const std::optional<LinkValue>& link)
{
    int s = slot_of(kind, number);
    switch (field.form) {
    case F::Text:
        sheet.at(field.attribute, s) = Cell(std::string(value));
        if (field.also >= 0)
            sheet.at(field.also, s) = Cell(std::string(value));
        break;
    case F::Number: sheet.at(field.attribute, s) = Cell(field_value(value)); break;
    case F::Check: sheet.at(field.attribute, s) = Cell(value == "1" ? 1 : 0); break;
    case F::Options:
        for (const OptionChoice& o : field.options)
            sheet.at(o.attribute, s) = Cell::boolean(value == o.name);
        break;
    case F::Link:
        sheet.at(field.attribute, s) = Cell(link->type);
        sheet.at(field.attribute + 1, s) = kf.own_link_numbers == F::Number
                                               ? Cell(field_value(*link->number))
                                               : Cell(*link->number);
        if (field.attribute == attr::kInputKind)
            link_input_item(sheet, kind, number, link->type, *link->number, kf.pump_rule);
        else
            link_output_item(sheet, kind, number, link->type, *link->number,
                             field.attribute == attr::kOutputKind ? OutputEnd::First
                                                                  : OutputEnd::Second,
                             kf.pump_rule);
        break;
    }
}

} // namespace

const KindFields& fields_of(Kind kind)
{
    switch (kind) {
    case Kind::Pump: return kPump;
    case Kind::Vessel: return kVessel;
    case Kind::ControlValve: return kControlValve;
    case Kind::DivertValve: return kDivertValve;
    case Kind::Flowmeter: return kFlowmeter;
    }
    return kPump;
}

const ItemField* find_field(Kind kind, std::string_view name)
{
    const std::vector<ItemField>& fields = fields_of(kind).fields;
    auto it = std::find_if(fields.begin(), fields.end(),
                           [&](const ItemField& f) { return name == f.name; });
    return it == fields.end() ? nullptr : &*it;
}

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

bool apply_field(Flowsheet& sheet, Kind kind, int number, const ItemField& field,
                 std::string_view value, Messages& messages)
{
    const KindFields& kf = fields_of(kind);
    const char* title = kind_name(kind);
    int s = slot_of(kind, number);

    std::optional<LinkValue> link;
    if (field.form == F::Link) {
        link = link_value(value);
        if (!link)
            return false;
        // The type combos refuse the dialog's own kind.
        if (link->type == title) {
            messages.plain(kSameTypeMessage);
            return false;
        }
        if (!link->number)
            link->number = sheet.at(field.attribute + 1, s).text();
    }
    // A field's text as the dialog would hold it: the new value in its place, every
    // other field as the fill copied it from the record.
    auto text_of = [&](int attribute) -> std::string {
        if (link && attribute == field.attribute + 1)
            return *link->number;
        if (!link && (attribute == field.attribute || attribute == field.also))
            return std::string(value);
        return sheet.at(attribute, s).text();
    };

    // Apply's checks, in order; the first that fails shows its box.
    auto refusal = [&]() -> const char* {
        // Every value of a check is read before it is judged, as the dialogs do.
        auto values = [&](const std::vector<int>& cells) {
            std::vector<double> v;
            for (int a : cells)
                v.push_back(field_value(text_of(a)));
            return v;
        };
        double position = field_value(text_of(attr::kPosition));
        if (position > 2 || position < 0 || (position == 1 && !kf.start_allowed))
            return kf.position_message;
        for (double v : values(kf.below_zero))
            if (v < 0)
                return kBelowZeroMessage;
        for (double v : values(kf.item_numbers))
            if (v > 19)
                return kAboveNineteenMessage;
        return nullptr;
    };

    bool refused = false;
    bool ran = trap(messages, [&] {
        if (const char* message = refusal()) {
            messages.warning(message, title);
            refused = true;
            return;
        }
        sheet.at(attr::kConfigured, s) = Cell::boolean(true);
        store(sheet, kf, field, kind, number, value, link);
    });
    return ran && !refused;
}

} // namespace flowrig
