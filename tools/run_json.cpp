/*
 * Builds two JSON objects, the final state of a headless run and the inputs it ran with, and
 * writes them with a writer of its own. run_report reads each reported item's flows, plus volume
 * and level for a vessel, from the runner's sheet, and adds the fired events only when a scenario
 * was played. json_line serialises either object on one line, keeping the ordered_json insertion
 * order of members.
 */
#include "run_json.h"

#include "model/run_error.h"

#include <charconv>

namespace flowrig {
namespace {

using Json = nlohmann::ordered_json;

// A cell whose reading throws RunError is reported as JSON null instead of aborting the report.
Json value_of(const Flowsheet& sheet, int attribute, int slot)
{
    try {
        return sheet.at(attribute, slot).leading_number();
    } catch (const RunError&) {
        return nullptr;
    }
}

void write(std::string& out, const Json& value)
{
    switch (value.type()) {
    case Json::value_t::object: {
        out += '{';
        const char* separator = "";
        for (const auto& [name, member] : value.items()) {
            out += separator;
            // The key goes through a one-string Json so that dump quotes and escapes it.
            out += Json(name).dump();
            out += ": ";
            write(out, member);
            separator = ", ";
        }
        out += '}';
        break;
    }
    case Json::value_t::array: {
        out += '[';
        const char* separator = "";
        for (const Json& element : value) {
            out += separator;
            write(out, element);
            separator = ", ";
        }
        out += ']';
        break;
    }
    case Json::value_t::number_float: {
        char buf[64];
        // std::to_chars without a precision gives the shortest text that reads back as the same
        // double, so 0.1 is written as "0.1" and not with 17 digits.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value.get<double>());
        out.append(buf, ec == std::errc() ? end : buf);
        break;
    }
    // Strings, integers, booleans and null use the library's compact dump; invalid UTF-8 in a
    // string is replaced rather than making dump throw.
    default: out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

} // namespace

Json run_report(const HeadlessRunner& runner)
{
    const Flowsheet& sheet = runner.sheet();
    const RunResult& result = runner.result();
    Json items = Json::array();
    for (const ReportedItem& item : reported_items(sheet)) {
        Json entry;
        entry["kind"] = kind_name(item.kind);
        entry["number"] = item.number;
        entry["flow_in"] = value_of(sheet, attr::kFlowIn, item.slot);
        // A divert valve reports its two outputs in place of a single flow_out.
        if (item.kind == Kind::DivertValve) {
            entry["out1"] = value_of(sheet, attr::kDivertOutput1Flow, item.slot);
            entry["out2"] = value_of(sheet, attr::kDivertOutput2Flow, item.slot);
        } else {
            entry["flow_out"] = value_of(sheet, attr::kFlowOut, item.slot);
            if (item.kind == Kind::Vessel) {
                entry["volume"] = value_of(sheet, attr::kVesselVolume, item.slot);
                entry["level"] = value_of(sheet, attr::kVesselLevel, item.slot);
            }
        }
        items.push_back(std::move(entry));
    }
    Json report;
    report["steps"] = result.steps;
    report["ended_by"] = run_end_name(result.ended_by);
    report["start"] = time_text(result.start);
    report["items"] = std::move(items);
    // The "events" key appears only for a scenario run, so a plain run's report has no events
    // member at all.
    if (runner.plays_scenario()) {
        Json events = Json::array();
        for (const FiredEvent& e : runner.fired()) {
            Json event;
            event["at"] = scenario_time_text(e.seconds);
            event["item"] = e.item;
            event["event"] = e.text;
            events.push_back(std::move(event));
        }
        report["events"] = std::move(events);
    }
    return report;
}

Json run_inputs(const HeadlessRunner& runner, const std::string& design,
                const std::vector<Override>& overrides)
{
    Json sets = Json::array();
    for (const Override& o : overrides)
        sets.push_back(o.text);
    Json inputs;
    inputs["design"] = design;
    inputs["overrides"] = std::move(sets);
    inputs["start"] = time_text(runner.start());
    // Minutes come from the leading number of the runner's minutes text.
    inputs["minutes"] = leading_number(runner.minutes_text());
    inputs["capture"] = runner.settings().at(settings::kCaptureInterval).leading_number();
    return inputs;
}

std::string json_line(const Json& value)
{
    std::string out;
    write(out, value);
    return out + "\n";
}

} // namespace flowrig
