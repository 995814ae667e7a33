/*
 * Wraps one design file for the Python layer. load reads the file into a flowsheet and keeps its
 * stored values. set parses a name=value override and either queues a run setting or applies an
 * item field at once. fields lists every reported item field and the settings a run would use, and
 * prepare_run hands a copy of the edited sheet to a fresh headless runner. settle is the step
 * these share: it applies the stored design, then the run request, then the queued settings to a
 * runner.
 */
#include "design.h"

#include "overrides.h"
#include "usage_fault.h"

#include "files/design_io.h"
#include "model/item_fields.h"
#include "model/run_error.h"
#include "settings/settings_table.h"
#include "simulation/results_grid.h"
#include "simulation/run_host.h"

namespace flowrig::python {
namespace {

// A field's value as its dialog shows it, in the form set() takes.
std::string field_text(const Flowsheet& sheet, int slot, const ItemField& field)
{
    // A bool cell gives its own value; any other cell counts as true when its leading number is
    // nonzero. A cell that throws RunError reads as false, so listing the fields never throws.
    auto truth = [&](int attribute) {
        const Cell& c = sheet.at(attribute, slot);
        try {
            return c.is_bool() ? c.bool_value() : c.leading_number() != 0;
        } catch (const RunError&) {
            return false;
        }
    };
    switch (field.form) {
    case FieldForm::Text:
    case FieldForm::Number: return sheet.at(field.attribute, slot).text();
    case FieldForm::Check: return truth(field.attribute) ? "1" : "0";
    // Gives the name of the first option whose attribute is true, or an empty string when none is.
    case FieldForm::Options:
        for (const OptionChoice& o : field.options)
            if (truth(o.attribute))
                return o.name;
        return "";
    // Gives "Select" when the cell names no kind; otherwise it gives the kind and the number from
    // the next attribute, such as "Vessel 3".
    case FieldForm::Link: {
        std::optional<Kind> kind = kind_of_link(sheet.at(field.attribute, slot));
        if (!kind)
            return "Select";
        return std::string(kind_name(*kind)) + " " + sheet.at(field.attribute + 1, slot).text();
    }
    }
    return "";
}

} // namespace

MsgAnswer RecordedMessages::show(std::string_view text, std::string_view title, MsgIcon, MsgButtons)
{
    // An empty title falls back to the application title. Each CR and LF becomes a space so every
    // box stays one line: "A\r\nB" becomes "A  B".
    std::string line(title.empty() ? std::string_view(kAppTitle) : title);
    line += ": ";
    for (char c : text)
        line += (c == '\r' || c == '\n') ? ' ' : c;
    lines.push_back(std::move(line));
    return MsgAnswer::Ok;
}

Design Design::load(const std::string& path)
{
    Design d;
    d.path_ = path;
    try {
        d.stored_ = read_design_file(path, d.sheet_);
    } catch (const RunError& e) {
        // Uses the open's own message when there is one and the code's description otherwise. The
        // path is put in front, and the code stays on the new exception.
        std::string message = open_failure_message(e).value_or(error_description(e.code()));
        throw DesignUnreadable(path + ": " + message, e.code());
    }
    return d;
}

void Design::set(const std::string& name, const std::string& value)
{
    Override o;
    try {
        // Parses the same name=value form as a command-line override. A usage fault becomes
        // ValueRefused.
        o = parse_override(name + "=" + value);
    } catch (const UsageFault& fault) {
        throw ValueRefused(fault.what());
    }
    // A setting is only queued here; settle applies it when a runner is prepared.
    if (o.setting) {
        settings_.emplace_back(o.setting, o.value);
        changes_.emplace_back(name, value);
        return;
    }
    // Refuses numbers past the kind's count and slots whose icon is not shown by its mark.
    if (o.number >= sheet_.count(o.kind) || !icon_shown_by_mark(sheet_, slot_of(o.kind, o.number)))
        throw ValueRefused(std::string(kind_name(o.kind)) + " " + std::to_string(o.number) +
                           " is not placed in the design");
    // Renders the refusal through the same dialog path into RecordedMessages, so the exception
    // carries the last box's text. A generic text is used when nothing was recorded.
    if (std::optional<Refusal> refused = apply_field(sheet_, o.kind, o.number, *o.field, o.value)) {
        RecordedMessages boxes;
        show_refusal(boxes, *refused);
        throw ValueRefused(boxes.lines.empty() ? name + " refused '" + value + "'"
                                               : boxes.lines.back());
    }
    // Recorded only after the field was accepted.
    changes_.emplace_back(name, value);
}

void Design::settle(HeadlessRunner& runner, const RunRequest& request) const
{
    HeadlessSettings options;
    options.minutes = request.minutes;
    options.capture = request.capture.value_or(0.0);
    options.data = request.data;
    options.start = request.start;
    runner.settle(stored_, options);
    // The run's own arguments come before the settings set() changed.
    for (const auto& [setting, value] : settings_) {
        std::string_view name = setting->name;
        if ((name == "process_time" && request.minutes) ||
            (name == "capture_interval" && request.capture) ||
            (name == "data_file" && request.data))
            continue;
        // Queued settings apply in the order set() received them.
        runner.set_setting(*setting, value);
    }
}

std::vector<std::pair<std::string, std::string>> Design::fields() const
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const ReportedItem& item : reported_items(sheet_)) {
        std::string prefix = std::string(kind_name(item.kind)) + " " + std::to_string(item.number);
        for (const ItemField& field : fields_of(item.kind).fields)
            out.emplace_back(prefix + "." + field.name, field_text(sheet_, item.slot, field));
    }
    RecordedMessages boxes;
    HeadlessRunner runner(boxes);
    RunRequest request;
    // A default start time is given, so settling for a listing needs no start from the caller.
    request.start = WallTime{};
    settle(runner, request);
    // As the design holds them: the capture interval a run takes when set() names it.
    const SettingsTable& s = runner.settings();
    std::string capture = s.at(settings::kCaptureInterval).text();
    // The capture interval comes, in rising priority, from the settled table, then the stored
    // design value when one was found, then the last capture_interval given to set().
    if (stored_.found)
        capture = stored_.values[DesignValue::kCaptureInterval].text();
    for (const auto& [setting, value] : settings_)
        if (setting->name == std::string_view("capture_interval"))
            capture = value;
    std::optional<int> decimals = picture_decimals(s.at(settings::kNumberFormat).text());
    out.emplace_back("settings.process_time", runner.minutes_text());
    out.emplace_back("settings.capture_interval", capture);
    out.emplace_back("settings.data_file", runner.data_file());
    out.emplace_back("settings.cell_width", s.at(settings::kCellWidth).text());
    // Number-format decimals default to 2 when the picture gives none, which yields ".00".
    out.emplace_back("settings.decimals", "." + std::string(decimals.value_or(2), '0'));
    return out;
}

std::unique_ptr<RunOutput> Design::prepare_run(const RunRequest& request) const
{
    auto out = std::make_unique<RunOutput>();
    // The runner works on a copy of the edited sheet, so field changes from set() reach the run
    // while this Design stays unchanged.
    out->runner.sheet() = sheet_;
    settle(out->runner, request);
    // As flowrig-run with a design beside --scenario: the run is of this design, and
    // the one the scenario names is not read.
    if (request.scenario) {
        const Scenario& scenario = request.scenario->scenario();
        // The scenario is checked against the runner's sheet, and a failed check surfaces as
        // ValueRefused with the scenario's own complaint.
        if (std::optional<ScenarioError> error = check_scenario(scenario, out->runner.sheet()))
            throw ValueRefused(request.scenario->complaint(*error));
        out->runner.set_scenario(scenario);
    }
    return out;
}

} // namespace flowrig::python
