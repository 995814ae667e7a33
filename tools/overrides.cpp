/*
 * Turns --set texts into field assignments, reports malformed ones as usage faults, applies them
 * to a loaded design and builds the --help-fields text. parse_override runs while the command line
 * is read. apply_overrides runs later against the runner's sheet, in the order given, and stops at
 * the first override that is not placed or is refused, leaving earlier ones applied.
 */
#include "overrides.h"

#include "usage_fault.h"

#include <ostream>

namespace flowrig {
namespace {

// Pads with spaces to `width`, but always leaves at least one trailing space: "manual" at width 24
// becomes 24 characters, and a 30-character name becomes 31.
std::string padded(std::string text, size_t width)
{
    text.resize(std::max(text.size() + 1, width), ' ');
    return text;
}

} // namespace

Override parse_override(const std::string& text)
{
    std::variant<FieldAssignment, AssignmentError> parsed = parse_assignment(text);
    if (const auto* error = std::get_if<AssignmentError>(&parsed)) {
        switch (error->what) {
        // A malformed assignment is named as the --set option's complaint, while an unknown field
        // points the reader to the field list.
        case AssignmentError::What::Form: throw UsageFault("option --set " + error->text);
        case AssignmentError::What::Unknown:
            throw UsageFault(error->text + " (see flowrig-run --help-fields)");
        case AssignmentError::What::Value: throw UsageFault(error->text);
        }
    }
    // None of the error cases matched, so the variant holds the assignment.
    return std::get<FieldAssignment>(parsed);
}

int apply_overrides(HeadlessRunner& runner, const std::vector<Override>& overrides,
                    Messages& messages, std::ostream& err)
{
    for (const Override& o : overrides) {
        // Settings have no item to be placed, so they skip the placement and dialog checks and go
        // straight to the runner.
        if (o.setting) {
            runner.set_setting(*o.setting, o.value);
            continue;
        }
        // Placement is checked before the dialog's checks, so an item missing from the design gets
        // its own complaint on `err` rather than a refusal box.
        if (!assignable_item(runner.sheet(), o.kind, o.number)) {
            err << "flowrig-run: " << kind_name(o.kind) << " " << o.number
                << " is not placed in the design (--set \"" << o.text << "\")\n";
            return kExitUsage;
        }
        if (std::optional<Refusal> refused = apply_item_assignment(runner.sheet(), o)) {
            show_refusal(messages, *refused);
            return kExitUsage;
        }
    }
    return kExitRan;
}

std::string fields_help()
{
    std::string text =
        "Fields of --set \"KIND N.FIELD=VALUE\": KIND as the results grid names it, N the\n"
        "item number (0 to 19); each field comes from its caption in the item's property\n"
        "dialog. A value is taken as if typed into the field: \"a number\" takes digits\n"
        "and a point, \"a whole number\" digits only, and neither a sign, a blank nor a\n"
        "letter, which the field's keys refuse; a link takes Select or a kind and an item\n"
        "number, as Vessel 0. Then the value goes through the checks of the dialog's\n"
        "Apply: a position, no value below 0, equipment numbers 0 to 19.\n";
    // Kinds are listed in this fixed order, each followed by its fields in the order fields_of
    // gives them.
    for (Kind kind :
         {Kind::Pump, Kind::Vessel, Kind::Flowmeter, Kind::ControlValve, Kind::DivertValve}) {
        text += std::string("\n") + kind_name(kind) + "\n";
        for (const ItemField& field : fields_of(kind).fields)
            text += "  " + padded(field.name, 24) + padded(field_takes(kind, field), 28) + "\"" +
                    field.caption + "\"\n";
    }
    text += "\nSettings, as --set \"settings.NAME=VALUE\", from the process settings dialog:\n";
    for (const RunSetting& setting : run_settings())
        text += "  " + padded(setting.name, 24) + padded(setting.values, 28) + "\"" +
                setting.caption + "\"\n";
    return text;
}

} // namespace flowrig
