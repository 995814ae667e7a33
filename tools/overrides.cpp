#include "overrides.h"

#include "simulation/run_host.h"
#include "usage_fault.h"

#include <ostream>

namespace flowrig {
namespace {

constexpr const char* kSettingsPrefix = "settings.";

std::string shape_of(const ItemField& field)
{
    switch (field.form) {
    case FieldForm::Text:
    case FieldForm::Number: return "a number";
    case FieldForm::Check: return "0 or 1";
    case FieldForm::Options: {
        std::string names;
        for (const OptionChoice& o : field.options)
            names += (names.empty() ? "" : " | ") + std::string(o.name);
        return names;
    }
    case FieldForm::Link: return "Select | KIND N";
    }
    return "";
}

std::string padded(std::string text, size_t width)
{
    text.resize(std::max(text.size() + 1, width), ' ');
    return text;
}

} // namespace

Override parse_override(const std::string& text)
{
    Override o;
    o.text = text;
    size_t eq = text.find('=');
    if (eq == std::string::npos)
        throw UsageFault("option --set takes KIND N.FIELD=VALUE or settings.NAME=VALUE, not '" +
                         text + "'");
    std::string target = text.substr(0, eq);
    o.value = text.substr(eq + 1);

    if (target.rfind(kSettingsPrefix, 0) == 0) {
        std::string name = target.substr(std::string(kSettingsPrefix).size());
        o.setting = find_run_setting(name);
        if (!o.setting)
            throw UsageFault("unknown setting '" + target + "' (see flowrig-run --help-fields)");
        if (std::optional<std::string> problem = run_setting_problem(*o.setting, o.value))
            throw UsageFault(target + " " + *problem + ", not '" + o.value + "'");
        return o;
    }

    // "<Kind> <n>.<field>", the kind as the results grid spells it.
    size_t dot = target.find('.');
    size_t space = target.rfind(' ', dot);
    std::string kind_text = space == std::string::npos ? "" : target.substr(0, space);
    std::optional<Kind> kind = kind_from_name(kind_text);
    std::string number_text = space == std::string::npos || dot == std::string::npos
                                  ? ""
                                  : target.substr(space + 1, dot - space - 1);
    bool number_ok = !number_text.empty() && number_text.size() <= 2 &&
                     number_text.find_first_not_of("0123456789") == std::string::npos &&
                     std::stoi(number_text) < kItemLimit;
    if (!kind || !number_ok)
        throw UsageFault("option --set takes KIND N.FIELD=VALUE, KIND as Pump, Vessel, Control "
                         "Valve, Valve or Flowmeter and N 0 to 19, not '" +
                         text + "'");
    o.kind = *kind;
    o.number = std::stoi(number_text);
    std::string field_name = target.substr(dot + 1);
    o.field = find_field(o.kind, field_name);
    if (!o.field)
        throw UsageFault("unknown field '" + target + "' (see flowrig-run --help-fields)");
    if (std::optional<std::string> problem = value_problem(*o.field, o.value))
        throw UsageFault(target + " " + *problem + ", not '" + o.value + "'");
    return o;
}

int apply_overrides(HeadlessRunner& runner, const std::vector<Override>& overrides,
                    Messages& messages, std::ostream& err)
{
    for (const Override& o : overrides) {
        if (o.setting) {
            runner.set_setting(*o.setting, o.value);
            continue;
        }
        Flowsheet& sheet = runner.sheet();
        if (o.number >= sheet.count(o.kind) ||
            !icon_shown_by_mark(sheet, slot_of(o.kind, o.number))) {
            err << "flowrig-run: " << kind_name(o.kind) << " " << o.number
                << " is not placed in the design (--set \"" << o.text << "\")\n";
            return kExitUsage;
        }
        if (!apply_field(sheet, o.kind, o.number, *o.field, o.value, messages))
            return kExitUsage;
    }
    return kExitRan;
}

std::string fields_help()
{
    std::string text =
        "Fields of --set \"KIND N.FIELD=VALUE\": KIND as the results grid names it, N the\n"
        "item number (0 to 19); each field comes from its caption in the item's property\n"
        "dialog, and its value goes through the checks of the dialog's Apply.\n";
    for (Kind kind :
         {Kind::Pump, Kind::Vessel, Kind::Flowmeter, Kind::ControlValve, Kind::DivertValve}) {
        text += std::string("\n") + kind_name(kind) + "\n";
        for (const ItemField& field : fields_of(kind).fields)
            text += "  " + padded(field.name, 24) + padded(shape_of(field), 28) + "\"" +
                    field.caption + "\"\n";
    }
    text += "\nSettings, as --set \"settings.NAME=VALUE\", from the process settings dialog:\n";
    for (const RunSetting& setting : run_settings())
        text += "  " + padded(setting.name, 24) + padded(setting.values, 28) + "\"" +
                setting.caption + "\"\n";
    return text;
}

} // namespace flowrig
