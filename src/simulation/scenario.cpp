/*
 * Reads, checks and writes training scenarios. The JSON text is parsed, and each element of
 * "events" goes through read_event, which throws Refused at the first bad key or value.
 * parse_scenario turns that into a ScenarioError carrying the line that event_lines found for that
 * element. Random "between" times are drawn while reading, from one generator seeded with the
 * scenario's seed, so one file and seed always give the same times; the events are then stably
 * sorted by time. check_scenario adds the checks that need the loaded design, scenario_text writes
 * a scenario back as text, and the other helpers convert times, item names and paths.
 */
#include "simulation/scenario.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace flowrig {
namespace {

using Json = nlohmann::json;

// Counts the newlines before the offset, so the line is 1-based: an offset inside the third line
// has two newlines before it and gives 3. An offset past the end is clamped to the text's length.
int line_at(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// Where each element of the top-level "events" array begins, as lines: JSON
// readers keep no positions, so the text is walked once more for them.
std::vector<int> event_lines(std::string_view text)
{
    // The walk tracks nesting depth and skips string contents, so braces or commas inside strings
    // are not counted; the events array is the '[' at depth 2 whose key is "events".
    std::vector<int> lines;
    int depth = 0;
    bool in_events = false;      // directly inside the events array
    bool expect_element = false; // in it, where an element may begin
    bool in_string = false, escaped = false;
    // string is the text of the last string read; last_string keeps it only while a ':' may still
    // follow, so it holds the key of the value that comes next.
    std::string string, last_string;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            else
                string += c;
            continue;
        }
        // Whitespace is skipped before anything else, so `"events" : [` still finds its key:
        // whitespace never clears last_string.
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        // Checked before the switch, so an element's opening '{' is recorded while the depth is
        // still 2. The first non-space character after '[' or ',' marks the start, and ']' is
        // excluded so an empty array records nothing.
        if (in_events && depth == 2 && expect_element && c != ']') {
            lines.push_back(line_at(text, i));
            expect_element = false;
        }
        switch (c) {
        case '"':
            in_string = true;
            string.clear();
            break;
        case ':': last_string = string; break;
        case ',':
            if (in_events && depth == 2)
                expect_element = true;
            break;
        case '[':
        case '{':
            ++depth;
            if (c == '[' && depth == 2 && last_string == "events") {
                in_events = true;
                expect_element = true;
            }
            break;
        case ']':
        case '}':
            // Closing anything at depth 2 ends the events array, because inside it only that
            // array's own ']' brings the depth back from 2.
            if (depth == 2)
                in_events = false;
            --depth;
            break;
        default: break;
        }
        // Any other token ends the key, so only a string directly followed by ':' and then '[' can
        // open the events array.
        if (c != ':' && c != '"')
            last_string.clear();
    }
    return lines;
}

// Accepts a whole number of seconds from the start. Negative integers are refused. Floats must be
// finite, whole and at most 1e12, so 30.0 gives 30 but 30.5 and -1.0 give nothing. Text goes
// through scenario_seconds; any other JSON type gives nothing.
std::optional<std::int64_t> seconds_of(const Json& value)
{
    if (value.is_number_unsigned() || value.is_number_integer()) {
        auto n = value.get<std::int64_t>();
        if (n < 0)
            return std::nullopt;
        return n;
    }
    if (value.is_number_float()) {
        double d = value.get<double>();
        if (!std::isfinite(d) || d < 0 || d > 1e12 || d != std::floor(d))
            return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    if (value.is_string())
        return scenario_seconds(value.get<std::string>());
    return std::nullopt;
}

// Thrown by the event readers and caught only in parse_scenario, which pairs the reason with the
// line of the event being read.
struct Refused {
    std::string reason;
};

// Gives null when the key is absent, so callers can test for presence and read the value with one
// lookup.
const Json* member(const Json& event, const char* key)
{
    auto it = event.find(key);
    return it == event.end() ? nullptr : &*it;
}

// Its callers check first that the key is present, so only the value's type is checked here; a
// non-string value is refused with the key's name.
std::string text_member(const Json& event, const char* key)
{
    const Json* v = member(event, key);
    if (!v->is_string())
        throw Refused{std::string("\"") + key + "\" takes a text"};
    return v->get<std::string>();
}

// The text must name an item the way item_slot_of_name accepts it, with a kind, a space and a
// number below kItemLimit, such as "Pump 0".
int item_member(const Json& event, const char* key)
{
    std::string name = text_member(event, key);
    std::optional<int> slot = item_slot_of_name(name);
    if (!slot)
        throw Refused{std::string("\"") + key +
                      "\" takes an item as the results grid names it "
                      "(Pump 0, Control Valve 3, ...), not '" +
                      name + "'"};
    return *slot;
}

// The key is only used in the message, so both elements of "between" report as "between".
std::int64_t time_member(const Json& value, const char* key)
{
    std::optional<std::int64_t> s = seconds_of(value);
    if (!s)
        throw Refused{std::string("\"") + key +
                      "\" takes a process time as mm:ss or whole seconds from the start, not " +
                      value.dump()};
    return *s;
}

// Checks in a fixed order: the event's shape, then unknown keys, then exactly one kind, then
// exactly one time, then the kind's own keys, and last the keys that belong to another kind. The
// first failed check throws, so it is the only reason reported.
ScenarioEvent read_event(const Json& event, std::mt19937& random)
{
    if (!event.is_object())
        throw Refused{"an event is an object such as {\"at\": \"00:30\", \"set\": "
                      "\"Pump 0.manual=40\"}"};
    static const char* const kKeys[] = {"at",   "between", "set",  "ramp", "fault",
                                        "item", "clear",   "note", "pause"};
    for (const auto& [key, value] : event.items())
        if (std::find_if(std::begin(kKeys), std::end(kKeys),
                         [&](const char* k) { return key == k; }) == std::end(kKeys))
            throw Refused{"unknown key \"" + key + "\""};

    ScenarioEvent e;
    // Counts only the four kind keys; "ramp", "item" and "pause" are extras checked after the kind
    // is known.
    int kinds = 0;
    for (const char* k : {"set", "fault", "clear", "note"})
        kinds += member(event, k) != nullptr;
    if (kinds != 1)
        throw Refused{"an event has one of \"set\", \"fault\", \"clear\" or \"note\""};

    const Json* at = member(event, "at");
    const Json* between = member(event, "between");
    // True when both are present or both are absent; either way the event is refused.
    if ((at != nullptr) == (between != nullptr))
        throw Refused{"an event has either \"at\" or \"between\""};
    if (at) {
        e.at = time_member(*at, "at");
    } else {
        if (!between->is_array() || between->size() != 2)
            throw Refused{"\"between\" takes two process times, [\"05:00\", \"10:00\"]"};
        // Both ends are read as process times, so ["05:00", "10:00"] gives from 300 and to 600.
        std::int64_t from = time_member((*between)[0], "between");
        std::int64_t to = time_member((*between)[1], "between");
        if (to < from)
            throw Refused{"\"between\" takes its earlier time first"};
        e.between = std::make_pair(from, to);
        // The engine's numbers are the same everywhere; a distribution's are not.
        const auto span = static_cast<std::uint64_t>(to - from) + 1;
        e.at = from + static_cast<std::int64_t>(static_cast<std::uint64_t>(random()) % span);
    }

    if (member(event, "set")) {
        e.kind = EventKind::Set;
        auto parsed = parse_assignment(text_member(event, "set"));
        if (const auto* error = std::get_if<AssignmentError>(&parsed))
            throw Refused{"\"set\" " + error->text};
        e.set = std::get<FieldAssignment>(parsed);
        // Only an item's field may change mid-run; an assignment that targets a setting of the
        // whole run is refused here.
        if (e.set.setting)
            throw Refused{"\"set\" changes an item's field during a run; " + e.set.target +
                          " is a setting of the whole run and cannot change in the middle of it"};
        // The slot is taken from the assignment's own kind and number, so check_scenario can test
        // that the item is placed.
        e.slot = slot_of(e.set.kind, e.set.number);
        if (const Json* ramp = member(event, "ramp")) {
            e.ramp = time_member(*ramp, "ramp");
            // A ramp is only accepted for fields whose form is Text or Number.
            if (e.set.field->form != FieldForm::Text && e.set.field->form != FieldForm::Number)
                throw Refused{"\"ramp\" takes a numeric field; " + e.set.target + " is not one"};
        }
    } else if (member(event, "fault")) {
        e.kind = EventKind::Fault;
        std::string kind = text_member(event, "fault");
        if (kind == "trip")
            e.fault = FaultKind::Trip;
        else if (kind == "stick")
            e.fault = FaultKind::Stick;
        else
            throw Refused{"\"fault\" takes \"trip\" or \"stick\", not '" + kind + "'"};
        if (!member(event, "item"))
            throw Refused{"a fault names its \"item\""};
        e.slot = item_member(event, "item");
    } else if (member(event, "clear")) {
        e.kind = EventKind::Clear;
        e.slot = item_member(event, "clear");
    } else {
        e.kind = EventKind::Note;
        e.note = text_member(event, "note");
        if (const Json* pause = member(event, "pause")) {
            if (!pause->is_boolean())
                throw Refused{"\"pause\" takes true or false"};
            e.pause = pause->get<bool>();
        }
    }
    // These three checks come after the kind is known, so a stray "ramp", "item" or "pause" is
    // refused even when everything else in the event is valid.
    if (e.kind != EventKind::Set && member(event, "ramp"))
        throw Refused{"\"ramp\" goes with \"set\""};
    if (e.kind != EventKind::Fault && member(event, "item"))
        throw Refused{"\"item\" goes with \"fault\""};
    if (e.kind != EventKind::Note && member(event, "pause"))
        throw Refused{"\"pause\" goes with \"note\""};
    return e;
}

} // namespace

const char* event_kind_name(EventKind kind)
{
    switch (kind) {
    case EventKind::Set: return "set";
    case EventKind::Fault: return "fault";
    case EventKind::Clear: return "clear";
    case EventKind::Note: return "note";
    }
    // Reached only for a value outside the four kinds.
    return "";
}

std::string ScenarioEvent::describe() const
{
    switch (kind) {
    case EventKind::Set:
        // A ramp adds its length as mm:ss, for example "set Pump 0.manual=80 over 00:30"; an
        // immediate set has no suffix.
        return "set " + set.text + (ramp > 0 ? " over " + scenario_time_text(ramp) : "");
    case EventKind::Fault: return std::string(fault_name(fault)) + " " + item_name_of_slot(slot);
    case EventKind::Clear: return "clear " + item_name_of_slot(slot);
    case EventKind::Note: return "note " + note;
    }
    return "";
}

std::string ScenarioError::text() const
{
    return line > 0 ? "line " + std::to_string(line) + ": " + reason : reason;
}

std::optional<std::int64_t> scenario_seconds(std::string_view text)
{
    // At most nine digits, so a number built from them always fits in int64 without overflow;
    // signs, spaces and empty text are refused.
    auto digits = [](std::string_view t) {
        return !t.empty() && t.size() <= 9 &&
               t.find_first_not_of("0123456789") == std::string_view::npos;
    };
    auto number = [](std::string_view t) {
        std::int64_t n = 0;
        for (char c : t)
            n = n * 10 + (c - '0');
        return n;
    };
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return digits(text) ? std::optional(number(text)) : std::nullopt;
    std::string_view mm = text.substr(0, colon), ss = text.substr(colon + 1);
    // The minutes may be any one to nine digits, but the seconds must be exactly two digits up to
    // 59: "01:30" and "1:30" give 90, while "1:5" and "1:60" give nothing.
    if (!digits(mm) || ss.size() != 2 || !digits(ss) || number(ss) > 59)
        return std::nullopt;
    return number(mm) * 60 + number(ss);
}

std::string scenario_time_text(std::int64_t seconds)
{
    // The minutes are never carried into hours: 90 gives "01:30", 3600 gives "60:00" and 6000
    // gives "100:00".
    std::string ss = std::to_string(seconds % 60);
    std::string mm = std::to_string(seconds / 60);
    return (mm.size() < 2 ? "0" + mm : mm) + ":" + (ss.size() < 2 ? "0" + ss : ss);
}

std::optional<int> item_slot_of_name(std::string_view name)
{
    // Split at the last space, so kind names that contain spaces stay whole: "Control Valve 12"
    // gives the kind "Control Valve" and the number 12.
    std::size_t space = name.rfind(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    std::optional<Kind> kind = kind_from_name(name.substr(0, space));
    std::string_view n = name.substr(space + 1);
    // The number is one or two digits only, so "Pump 007" is refused before kItemLimit is checked.
    if (!kind || n.empty() || n.size() > 2 ||
        n.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int number = n.size() == 1 ? n[0] - '0' : (n[0] - '0') * 10 + (n[1] - '0');
    if (number >= kItemLimit)
        return std::nullopt;
    return slot_of(*kind, number);
}

std::string item_name_of_slot(int slot)
{
    return std::string(kind_name(kind_of_slot(slot))) + " " + std::to_string(number_of_slot(slot));
}

std::variant<Scenario, ScenarioError> parse_scenario(std::string_view text)
{
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // The reader's message is cut after its first ": ", dropping the reader's own position
        // text, because the line is reported separately.
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
        std::size_t colon = what.find(": ");
        // The reader's byte position is taken back by one before it becomes a line; a position of
        // 0 stays at the start of the text.
        return ScenarioError{line_at(text, e.byte > 0 ? e.byte - 1 : 0),
                             "not JSON: " +
                                 (colon == std::string::npos ? what : what.substr(colon + 2))};
    }
    if (!root.is_object())
        return ScenarioError{1, "a scenario is an object with \"design\" and \"events\""};
    for (const auto& [key, value] : root.items())
        if (key != "design" && key != "seed" && key != "events")
            return ScenarioError{1, "unknown key \"" + key + "\""};
    Scenario s;
    auto design = root.find("design");
    // An empty design name is refused along with a missing or non-text one.
    if (design == root.end() || !design->is_string() || design->get<std::string>().empty())
        return ScenarioError{1, "\"design\" names the design file, relative to the scenario"};
    s.design = design->get<std::string>();
    if (auto seed = root.find("seed"); seed != root.end()) {
        // The seed must be a JSON integer that fits in 32 bits; without a seed, the Scenario
        // default of 0 is kept.
        if (!seed->is_number_integer() || seed->get<std::int64_t>() < 0 ||
            seed->get<std::int64_t>() > 0xffffffffLL)
            return ScenarioError{1, "\"seed\" takes a whole number from 0 to 4294967295"};
        s.seed = static_cast<std::uint32_t>(seed->get<std::int64_t>());
    }
    auto events = root.find("events");
    if (events == root.end() || !events->is_array())
        return ScenarioError{1, "\"events\" is a list of events"};
    const std::vector<int> lines = event_lines(text);
    // A single generator serves every event in file order, so the same file and seed always draw
    // the same "between" times.
    std::mt19937 random(s.seed);
    for (std::size_t i = 0; i < events->size(); ++i) {
        int line = i < lines.size() ? lines[i] : 0;
        try {
            ScenarioEvent e = read_event((*events)[i], random);
            e.line = line;
            s.events.push_back(std::move(e));
        } catch (const Refused& r) {
            return ScenarioError{line, r.reason};
        }
    }
    // The sort runs after every draw, so it cannot change which time each event drew; stability
    // keeps events with equal times in file order.
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const ScenarioEvent& a, const ScenarioEvent& b) { return a.at < b.at; });
    return s;
}

std::string scenario_text(const Scenario& scenario)
{
    // Each value goes through the JSON writer, so quotes and backslashes in designs, assignments
    // and notes are escaped.
    auto pair = [](const char* key, const Json& value) {
        return std::string("\"") + key + "\": " + value.dump();
    };
    std::string out = "{" + pair("design", scenario.design) + ", " + pair("seed", scenario.seed) +
                      ", \"events\": [";
    bool first = true;
    for (const ScenarioEvent& e : scenario.events) {
        std::vector<std::string> keys;
        // A random event is written as its window, not the time it drew.
        if (e.between)
            keys.push_back(pair("between", Json::array({scenario_time_text(e.between->first),
                                                        scenario_time_text(e.between->second)})));
        else
            keys.push_back(pair("at", scenario_time_text(e.at)));
        switch (e.kind) {
        case EventKind::Set:
            keys.push_back(pair("set", e.set.text));
            // Optional keys are written only when they differ from their defaults: a ramp above 0
            // and a pause that is true.
            if (e.ramp > 0)
                keys.push_back(pair("ramp", scenario_time_text(e.ramp)));
            break;
        case EventKind::Fault:
            keys.push_back(pair("fault", fault_name(e.fault)));
            keys.push_back(pair("item", item_name_of_slot(e.slot)));
            break;
        case EventKind::Clear: keys.push_back(pair("clear", item_name_of_slot(e.slot))); break;
        case EventKind::Note:
            keys.push_back(pair("note", e.note));
            if (e.pause)
                keys.push_back(pair("pause", true));
            break;
        }
        // Each event goes on its own indented line, with a comma before every event but the first.
        out += first ? "\n  {" : ",\n  {";
        first = false;
        for (std::size_t i = 0; i < keys.size(); ++i)
            out += (i ? ", " : "") + keys[i];
        out += "}";
    }
    return out + "]}\n";
}

bool is_scenario_file_name(std::string_view path)
{
    const std::string_view ext = kScenarioExtension;
    // The path must be longer than the extension, so ".frs" alone is not a scenario name; the
    // comparison ignores case, so "RUN.FRS" matches.
    return path.size() > ext.size() &&
           std::equal(ext.begin(), ext.end(), path.end() - static_cast<std::ptrdiff_t>(ext.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

std::variant<Scenario, ScenarioError> read_scenario_file(const std::string& path)
{
    // Binary mode keeps the bytes as stored; line_at counts only '\n', so CRLF files still give
    // the right lines.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    if (!in || in.bad())
        return ScenarioError{0, "the file could not be read"};
    return parse_scenario(text.str());
}

std::string scenario_design_path(const std::string& scenario_path, const Scenario& scenario)
{
    std::filesystem::path design(scenario.design);
    // An absolute design path is used as written; a relative one is joined to the scenario's
    // folder, so "/x/s.frs" with "line.pro" gives "/x/line.pro".
    if (design.is_absolute())
        return design.string();
    return (std::filesystem::path(scenario_path).parent_path() / design).string();
}

std::string design_name_for(const std::string& design_path, const std::string& scenario_path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path design = fs::absolute(design_path, ec);
    fs::path folder = fs::absolute(scenario_path, ec).parent_path();
    // If a path cannot be made absolute, the design path is returned unchanged.
    if (ec)
        return design_path;
    // Both paths are normalised before comparing, so a design at /x/d/line.pro for a scenario at
    // /x/s.frs is written as "d/line.pro".
    fs::path relative = design.lexically_normal().lexically_relative(folder.lexically_normal());
    // An empty result means no relative path exists, such as across different roots, so the
    // absolute design path is used; generic_string always writes '/' separators.
    return relative.empty() ? design.string() : relative.generic_string();
}

std::optional<ScenarioError> check_scenario(const Scenario& scenario, const Flowsheet& sheet)
{
    // Each value goes through the dialog's checks on a copy, in the order the run
    // sets them, so a value its field refuses is found before anything runs.
    Flowsheet trial = sheet;
    for (const ScenarioEvent& e : scenario.events) {
        if (e.kind == EventKind::Note)
            continue;
        // Placement is checked against the original design, while each value is applied to the
        // trial copy.
        if (!assignable_item(sheet, kind_of_slot(e.slot), number_of_slot(e.slot)))
            return ScenarioError{e.line,
                                 item_name_of_slot(e.slot) + " is not placed in the design"};
        if (e.kind != EventKind::Set)
            continue;
        // The first refused value ends the check, and its event's line is reported with the
        // refusal's text when that text is not empty.
        if (std::optional<Refusal> refused = apply_item_assignment(trial, e.set))
            return ScenarioError{
                e.line, "\"set\" " + e.set.text + " is refused" +
                            (refused->text.empty() ? std::string() : ": " + refused->text)};
    }
    return std::nullopt;
}

} // namespace flowrig
