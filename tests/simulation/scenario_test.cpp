// Scenarios: reading and checking a file (good ones and each kind of bad one), and
// a run that plays one: set steps, ramps, each fault on each kind of item in a
// small chain, clear, notes and the pause they may ask for.

#include "fakes.h"

#include "simulation/results_csv.h"
#include "simulation/scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace flowrig::testing {
namespace {

// A parse error is reported as a non-fatal failure, and an empty Scenario is returned so the
// calling test can go on checking.
Scenario parsed(std::string_view text)
{
    auto result = parse_scenario(text);
    if (const auto* error = std::get_if<ScenarioError>(&result)) {
        ADD_FAILURE() << error->text();
        return {};
    }
    return std::get<Scenario>(result);
}

const char* const kExample = R"({"design": "line.pro", "seed": 7, "events": [
  {"at": "00:30", "set": "Pump 0.manual=40"},
  {"at": "01:00", "set": "Pump 0.manual=80", "ramp": "00:30"},
  {"at": "02:00", "fault": "trip", "item": "Pump 0"},
  {"at": "03:00", "clear": "Pump 0"},
  {"at": "04:00", "note": "Watch the vessel level", "pause": true},
  {"between": ["05:00", "10:00"], "fault": "stick", "item": "Control Valve 0"}]}
)";

TEST(ScenarioFileTest, ReadsEveryKindOfEvent)
{
    Scenario s = parsed(kExample);
    EXPECT_EQ(s.design, "line.pro");
    EXPECT_EQ(s.seed, 7u);
    ASSERT_EQ(s.events.size(), 6u);
    const ScenarioEvent* e = s.events.data();
    EXPECT_EQ(e[0].kind, EventKind::Set);
    // "00:30" is mm:ss, so 30 seconds.
    EXPECT_EQ(e[0].at, 30);
    EXPECT_EQ(e[0].line, 2);
    EXPECT_EQ(e[0].set.field->name, std::string("manual"));
    EXPECT_EQ(e[0].set.value, "40");
    EXPECT_EQ(e[0].slot, slot_of(Kind::Pump, 0));
    EXPECT_EQ(e[1].ramp, 30);
    EXPECT_EQ(e[2].kind, EventKind::Fault);
    EXPECT_EQ(e[2].fault, FaultKind::Trip);
    EXPECT_EQ(e[3].kind, EventKind::Clear);
    EXPECT_EQ(e[3].slot, slot_of(Kind::Pump, 0));
    EXPECT_EQ(e[4].kind, EventKind::Note);
    EXPECT_EQ(e[4].note, "Watch the vessel level");
    EXPECT_TRUE(e[4].pause);
    EXPECT_EQ(e[5].fault, FaultKind::Stick);
    EXPECT_EQ(e[5].slot, slot_of(Kind::ControlValve, 0));
    EXPECT_EQ(e[5].line, 7);
    // The drawn time lies in 05:00 to 10:00, with both ends included: 300 to 600 seconds.
    EXPECT_GE(e[5].at, 300);
    EXPECT_LE(e[5].at, 600);
    EXPECT_EQ(e[5].describe(), "stick Control Valve 0");
}

TEST(ScenarioFileTest, EventsAreSortedAndRandomTimesFollowTheSeed)
{
    // Times are given as a number, as mm:ss and as a bare string of digits. All three read as
    // seconds.
    Scenario s = parsed(R"({"design": "d.pro", "events": [
        {"at": 90, "note": "b"},
        {"at": "01:00", "note": "a"},
        {"at": "90", "note": "c"},
        {"at": 0, "note": "first"}]})");
    std::vector<std::string> order;
    for (const ScenarioEvent& e : s.events)
        order.push_back(e.note + "@" + std::to_string(e.at));
    // Sorting is by time, and the sort keeps file order between equal times: "b" comes before "c",
    // both at 90.
    EXPECT_EQ(order, (std::vector<std::string>{"first@0", "a@60", "b@90", "c@90"}));

    // A scenario whose only event is a random one, drawn with the given seed.
    auto random_time = [](int seed) {
        std::string text = R"({"design": "d.pro", "seed": )" + std::to_string(seed) +
                           R"(, "events": [{"between": [10, 1000], "note": "x"}]})";
        return parsed(text).events.at(0).at;
    };
    // The same seed always gives the same time. Eight seeds must give more than one time between
    // them.
    EXPECT_EQ(random_time(3), random_time(3));
    std::set<std::int64_t> times;
    for (int seed = 0; seed < 8; ++seed)
        times.insert(random_time(seed));
    EXPECT_GT(times.size(), 1u);
    // When both ends are the same time, given here once as mm:ss and once as a number, the drawn
    // time is exactly that time.
    EXPECT_EQ(parsed(R"({"design": "d.pro", "events": [{"between": ["00:05", 5], "note": "x"}]})")
                  .events.at(0)
                  .at,
              5);
}

TEST(ScenarioFileTest, BadFilesAreRefusedWithTheLineAndAReason)
{
    struct Case {
        const char* name;
        std::string text;
        int line;
        std::string reason; // a part of it
    };
    auto events = [](const std::string& event) {
        return "{\"design\": \"d.pro\", \"events\": [\n  {\"at\": 1, \"note\": \"ok\"},\n  " +
               event + "\n]}";
    };
    const Case cases[] = {
        {"not JSON", "{\"design\": \"d.pro\",\n \"events\": [\n}", 3, "not JSON"},
        {"not an object", "[1]", 1, "a scenario is an object"},
        {"no design", R"({"events": []})", 1, "\"design\""},
        {"no events", R"({"design": "d.pro"})", 1, "\"events\""},
        {"unknown top key", R"({"design": "d.pro", "events": [], "speed": 5})", 1,
         "unknown key \"speed\""},
        {"bad seed", R"({"design": "d.pro", "seed": -1, "events": []})", 1, "\"seed\""},
        {"event not an object", events("42"), 3, "an event is an object"},
        {"no time", events(R"({"note": "x"})"), 3, "either \"at\" or \"between\""},
        {"both times", events(R"({"at": 1, "between": [1, 2], "note": "x"})"), 3,
         "either \"at\" or \"between\""},
        {"clock-like time", events(R"({"at": "1:5", "note": "x"})"), 3, "mm:ss"},
        {"seconds past 59", events(R"({"at": "01:60", "note": "x"})"), 3, "mm:ss"},
        {"negative time", events(R"({"at": -5, "note": "x"})"), 3, "mm:ss"},
        {"fraction of a second", events(R"({"at": 1.5, "note": "x"})"), 3, "whole seconds"},
        {"between backwards", events(R"({"between": [9, 2], "note": "x"})"), 3, "earlier time"},
        {"no kind", events(R"({"at": 1})"), 3, "one of"},
        {"two kinds", events(R"({"at": 1, "note": "x", "clear": "Pump 0"})"), 3, "one of"},
        {"unknown key", events(R"({"at": 1, "note": "x", "colour": "red"})"), 3,
         "unknown key \"colour\""},
        {"set without =", events(R"({"at": 1, "set": "Pump 0.manual"})"), 3, "KIND N.FIELD=VALUE"},
        {"unknown field", events(R"({"at": 1, "set": "Pump 0.speed=4"})"), 3,
         "unknown field 'Pump 0.speed'"},
        {"a setting", events(R"({"at": 1, "set": "settings.capture_interval=5"})"), 3,
         "an item's field"},
        {"ramp on a check box", events(R"({"at": 1, "set": "Pump 0.high_level=1", "ramp": 5})"), 3,
         "numeric field"},
        {"ramp on a note", events(R"({"at": 1, "note": "x", "ramp": 5})"), 3, "goes with \"set\""},
        {"unknown fault", events(R"({"at": 1, "fault": "leak", "item": "Pump 0"})"), 3,
         "\"trip\" or \"stick\""},
        {"fault without item", events(R"({"at": 1, "fault": "trip"})"), 3, "names its \"item\""},
        {"no such item", events(R"({"at": 1, "fault": "trip", "item": "Pump 20"})"), 3,
         "'Pump 20'"},
        {"kind misspelt", events(R"({"at": 1, "clear": "pump 0"})"), 3, "'pump 0'"},
        {"pause not a truth", events(R"({"at": 1, "note": "x", "pause": "yes"})"), 3,
         "true or false"},
        {"note not a text", events(R"({"at": 1, "note": 5})"), 3, "takes a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = parse_scenario(c.text);
        const auto* error = std::get_if<ScenarioError>(&result);
        // Each case must fail. The ASSERT keeps a null error from being dereferenced.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->line, c.line);
        EXPECT_NE(error->reason.find(c.reason), std::string::npos) << error->reason;
    }
}

TEST(ScenarioFileTest, TimesAndItemNames)
{
    // Minutes may pass 59: 90:05 is 90 * 60 + 5 = 5405. A bare digit string is already seconds.
    EXPECT_EQ(scenario_seconds("00:30"), 30);
    EXPECT_EQ(scenario_seconds("90:05"), 5405);
    EXPECT_EQ(scenario_seconds("75"), 75);
    // Both parts need two digits, the seconds at most 59. Fractions, signs and a third part are
    // refused, and so is an empty string.
    for (const char* bad : {"", ":30", "1:5", "00:5", "00:300", "a", "1.5", "-3", "01:02:03"})
        EXPECT_EQ(scenario_seconds(bad), std::nullopt) << bad;
    // The inverse, with the minutes padded to two digits.
    EXPECT_EQ(scenario_time_text(5405), "90:05");
    EXPECT_EQ(scenario_time_text(0), "00:00");
    EXPECT_EQ(item_slot_of_name("Control Valve 12"), slot_of(Kind::ControlValve, 12));
    // The name "Valve" stands for the divert valve kind.
    EXPECT_EQ(item_slot_of_name("Valve 0"), slot_of(Kind::DivertValve, 0));
    // Numbers with leading zeros are refused, and so is a kind with no number.
    EXPECT_EQ(item_slot_of_name("Pump 007"), std::nullopt);
    EXPECT_EQ(item_slot_of_name("Pump"), std::nullopt);
}

// F0 (start, 100) -> P0 (manual 50 %) -> V0 (outlet 7) -> C0 (manual 80 %, end).
TEST(ScenarioFileTest, WrittenScenariosReadBackToTheSameEvents)
{
    Scenario odd;
    // A space, quotes and a backslash in the design path and note, the largest 32-bit seed and a
    // non-ASCII letter all have to survive writing and reading.
    odd.design = "sub dir/a \"b\".pro";
    odd.seed = 4294967295u;
    ScenarioEvent note;
    // 7265 seconds is 121:05, more than two digits of minutes.
    note.at = 7265; // past 99 minutes
    note.note = "F\u00fcll \"tank\" \\ now";
    note.pause = true;
    odd.events.push_back(note);
    for (const Scenario& s : {parsed(kExample), odd}) {
        const std::string text = scenario_text(s);
        Scenario back = parsed(text);
        // Writing what was read back gives the same text again.
        EXPECT_EQ(scenario_text(back), text);
        EXPECT_EQ(back.design, s.design);
        EXPECT_EQ(back.seed, s.seed);
        ASSERT_EQ(back.events.size(), s.events.size());
        for (std::size_t i = 0; i < s.events.size(); ++i) {
            SCOPED_TRACE(s.events[i].describe());
            EXPECT_EQ(back.events[i].describe(), s.events[i].describe());
            EXPECT_EQ(back.events[i].at, s.events[i].at);
            // A drawn event keeps its "between" range when written, not only the time that was
            // drawn.
            EXPECT_EQ(back.events[i].between, s.events[i].between);
            EXPECT_EQ(back.events[i].pause, s.events[i].pause);
            // The writer puts each event on a line of its own after the opening line, so event i
            // is on line i + 2.
            EXPECT_EQ(back.events[i].line, static_cast<int>(i) + 2); // one event a line
        }
    }
    // The exact layout of a ramped set event as written.
    EXPECT_NE(scenario_text(parsed(kExample))
                  .find("\n  {\"at\": \"01:00\", \"set\": \"Pump 0.manual=80\", \"ramp\": "
                        "\"00:30\"},\n"),
              std::string::npos);
}

TEST(ScenarioFileTest, TheDesignLiesRelativeToTheScenario)
{
    struct Case {
        const char* scenario;
        const char* named;  // as the scenario names its design
        const char* design; // where that is
    };
    // A relative name is joined to the scenario's folder and kept as written: "../" is not
    // resolved. An absolute name is used as it is.
    const Case cases[] = {
        {"/a/b/s.frs", "d.pro", "/a/b/d.pro"},
        {"/a/b/s.frs", "c/d.pro", "/a/b/c/d.pro"},
        {"/a/b/s.frs", "../x/d.pro", "/a/b/../x/d.pro"},
        {"/a/b/s.frs", "/elsewhere/d.pro", "/elsewhere/d.pro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        Scenario s;
        s.design = c.named;
        EXPECT_EQ(scenario_design_path(c.scenario, s), c.design);
    }
    // And how a written scenario names its design.
    EXPECT_EQ(design_name_for("/a/b/d.pro", "/a/b/s.frs"), "d.pro");
    EXPECT_EQ(design_name_for("/a/b/c/d.pro", "/a/b/s.frs"), "c/d.pro");
    EXPECT_EQ(design_name_for("/a/x/d.pro", "/a/b/s.frs"), "../x/d.pro");

    auto missing = read_scenario_file("/nonexistent/dir/s.frs");
    const auto* error = std::get_if<ScenarioError>(&missing);
    ASSERT_NE(error, nullptr);
    // A file that cannot be read gives this bare reason, with no line before it.
    EXPECT_EQ(error->text(), "the file could not be read");
}

struct ChainRig : RunRig {
    ChainRig()
    {
        design.start_flowmeter(0, 100);
        design.place(Kind::Pump, 0);
        design.pump_manual(0, 50);
        design.place(Kind::Vessel, 0);
        // A vessel with 1000 in its third value, so it does not overfill in ten seconds. Its
        // outlet is 7.
        design.vessel(0, 10000, 1000, 7);
        design.place(Kind::ControlValve, 0, kPositionEnd);
        design.control_manual(0, 80);
        design.link(Kind::Flowmeter, 0, Kind::Pump, 0);
        design.link(Kind::Pump, 0, Kind::Vessel, 0);
        design.link(Kind::Vessel, 0, Kind::ControlValve, 0);
        host.process_time = minutes_text(10 / 60.0);
    }
    // check_scenario runs even when checked is false, but its error is then ignored. That lets a
    // test run a value that only the run itself refuses.
    RunResult play(const std::string& events, bool checked = true)
    {
        controller.set_scenario(parsed(R"({"design": "d.pro", "events": [)" + events + "]}"));
        if (auto error = check_scenario(*controller.scenario(), sheet); error && checked)
            ADD_FAILURE() << error->text();
        return startpro();
    }
    // A value by its grid name ("Pump 0 Flow Out") after each step, seconds 1 to 10.
    std::vector<double> values(const std::string& name) const
    {
        const RunHistory& h = controller.history();
        std::vector<double> out;
        for (std::size_t i = 0; i < h.series().size(); ++i)
            if (h.series()[i].name == name)
                for (std::size_t r = 0; r < h.row_count(); ++r)
                    out.push_back(h.value(r, i));
        // An empty vector here makes the size checks in the tests fail, not crash.
        return out;
    }
};

TEST(ScenarioRunTest, SetAtItsTimeAndRampedLinearly)
{
    ChainRig rig;
    // The ramp starts at 6 s from the value then in force, 40, and reaches 70 at 9 s: 30 spread
    // over 3 s is 10 a second. So 40 at 6, 50 at 7, 60 at 8 and 70 at 9.
    rig.play(R"({"at": "00:03", "set": "Pump 0.manual=40"},
                {"at": 6, "set": "Pump 0.manual=70", "ramp": 3})");
    // From 40 at 6 s to 70 at 9 s.
    EXPECT_EQ(rig.values("Pump 0 Flow Out"),
              (std::vector<double>{50, 50, 40, 40, 40, 40, 50, 60, 70, 70}));
    // The last value set stays in the sheet after the run.
    EXPECT_EQ(rig.sheet.at(attr::kPumpManualOutput, slot_of(Kind::Pump, 0)).text(), "70");
    const std::vector<FiredEvent>& fired = rig.controller.fired();
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].seconds, 3);
    EXPECT_EQ(fired[0].item, "Pump 0");
    EXPECT_EQ(fired[0].text, "set manual=40");
    EXPECT_EQ(fired[1].text, "set manual=70 over 00:03");
    // The CSV says what fired before each step in a last column.
    std::string csv = results_csv(rig.controller.history());
    // With a scenario, the header ends in an "events" column.
    EXPECT_NE(csv.find(",Control Valve 0 Flow Out,events\r\n"), std::string::npos);
    EXPECT_NE(csv.find("\r\n00:00:03,100,100,100,40,"), std::string::npos);
    // The step at 3 s ends with what fired at it.
    EXPECT_NE(csv.find(",Pump 0 set manual=40\r\n"), std::string::npos);
    // A step where nothing fired, here 4 s, ends with an empty events field.
    EXPECT_NE(csv.find(",\r\n00:00:05,"), std::string::npos);

    // Values go through the field's checks as they are set: a refused one is logged.
    ChainRig refused;
    // The value passes the parse but is refused when set during the run. checked is false because
    // check_scenario would refuse it before the run.
    refused.play(R"({"at": 2, "set": "Pump 0.position=1"})", false);
    // rfind at position 0 tests that the text starts with the refusal.
    EXPECT_EQ(refused.controller.fired().at(1).text.rfind("refused Pump 0.position=1", 0), 0u);
}

TEST(ScenarioRunTest, EachFaultOnEachKindOfItem)
{
    // At 3 s the fault, at 4 s the flows and the vessel's outlet change, at 7 s the
    // fault is cleared: a tripped item passes nothing, a stuck one what it passed
    // before 3 s, and from 7 s each is as in the run without a fault.
    const std::string changes = R"({"at": 4, "set": "Flowmeter 0.flow_in=200"},
                                   {"at": 4, "set": "Vessel 0.output_flow=20"})";
    ChainRig reference;
    // The same two changes at 4 s with no fault give the values each fault is compared against.
    reference.play(changes);
    for (const char* item : {"Flowmeter 0", "Pump 0", "Vessel 0", "Control Valve 0"}) {
        for (const char* fault : {"trip", "stick"}) {
            SCOPED_TRACE(std::string(fault) + " " + item);
            ChainRig rig;
            rig.play(changes + R"(, {"at": 3, "fault": ")" + fault + R"(", "item": ")" + item +
                     R"("}, {"at": "00:07", "clear": ")" + item + R"("})");
            const std::string name = std::string(item) + " Flow Out";
            std::vector<double> got = rig.values(name), want = reference.values(name);
            ASSERT_EQ(got.size(), 10u);
            for (std::size_t i = 0; i < 10; ++i) {
                const std::int64_t second = static_cast<std::int64_t>(i) + 1;
                double expected = want[i];
                if (second >= 3 && second < 7)
                    expected = std::string(fault) == "trip" ? 0.0 : want[1];
                EXPECT_EQ(got[i], expected) << "at " << second << " s";
            }
            const std::vector<FiredEvent>& fired = rig.controller.fired();
            // Four entries in time order: the fault at 3 s, the two sets at 4 s and the clear at 7
            // s.
            ASSERT_EQ(fired.size(), 4u);
            EXPECT_EQ(fired[0].item, item);
            EXPECT_EQ(fired[0].text, std::string(fault) + " began");
            EXPECT_EQ(fired[3].text, std::string(fault) + " ended");
            EXPECT_EQ(rig.controller.log().rows().at(0).text, std::string(fault) + " began");
        }
    }
}

TEST(ScenarioRunTest, NotesAndThePauseTheyAskFor)
{
    ChainRig rig;
    int resumed = 0;
    // The pause asked for at 4 s holds the session Paused across passes. This callback resumes it,
    // so it must count exactly one pause.
    rig.host.during_events = [&] {
        if (rig.controller.session_state() == SessionState::Paused) {
            EXPECT_EQ(rig.controller.process_seconds(), 4);
            ++resumed;
            rig.controller.resume();
        }
    };
    RunResult result = rig.play(R"({"at": 2, "note": "Look at the pump"},
                                   {"at": 4, "note": "Watch the vessel level", "pause": true},
                                   {"at": 8, "clear": "Pump 0"})");
    EXPECT_EQ(result.ended_by, RunEnd::Time);
    EXPECT_EQ(result.steps, 10);
    EXPECT_EQ(resumed, 1);
    const auto& rows = rig.controller.log().rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].seconds, 2);
    // A note names no item, so its row's item is empty.
    EXPECT_EQ(rows[0].item, "");
    EXPECT_EQ(rows[0].text, "Look at the pump");
    EXPECT_EQ(rows[1].text, "Watch the vessel level");
    EXPECT_EQ(rows[2].item, "Pump 0");
    // Clearing an item that has no fault is logged, not refused.
    EXPECT_EQ(rows[2].text, "clear: no fault");
}

TEST(ScenarioRunTest, ItemsMustBePlacedAndAScenarioStaysForTheNextRun)
{
    ChainRig rig;
    Scenario s = parsed(R"({"design": "d.pro", "events": [
        {"at": 1, "note": "fine"},
        {"at": 2, "fault": "trip", "item": "Pump 3"}]})");
    // Placement is checked only here against the sheet: "Pump 3" parses but is not placed.
    std::optional<ScenarioError> error = check_scenario(s, rig.sheet);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), "line 3: Pump 3 is not placed in the design");
    // A value the field's keys or its Apply would refuse, found before the run.
    s = parsed(R"({"design": "d.pro", "events": [
        {"at": 5, "set": "Pump 0.manual=4o"}]})");
    error = check_scenario(s, rig.sheet);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(),
              "line 2: \"set\" Pump 0.manual=4o is refused: Wrong input, try again!");
    s = parsed(R"({"design": "d.pro", "events": [{"at": 5, "set": "Pump 0.manual=40"}]})");
    // A check that passes leaves the sheet as it was. The value is tried, not kept.
    EXPECT_FALSE(check_scenario(s, rig.sheet));
    EXPECT_EQ(rig.sheet.at(attr::kPumpManualOutput, slot_of(Kind::Pump, 0)).text(), "50");

    rig.play(R"({"at": 3, "fault": "trip", "item": "Pump 0"})");
    // The trip at 3 s and no clear leave the pump passing nothing at the end.
    EXPECT_EQ(rig.values("Pump 0 Flow Out").back(), 0);
    // A second run starts without the faults of the first, and plays its events again.
    rig.startpro();
    // The second run starts with no fault, so the pump passes 50 at 2 s again. Then it trips again
    // from the same scenario.
    EXPECT_EQ(rig.values("Pump 0 Flow Out").at(1), 50);
    EXPECT_EQ(rig.values("Pump 0 Flow Out").back(), 0);
    // fired() holds only the last run's events.
    EXPECT_EQ(rig.controller.fired().size(), 1u);
    // Without a scenario the CSV is as it always was.
    rig.controller.set_scenario(std::nullopt);
    rig.startpro();
    EXPECT_EQ(results_csv(rig.controller.history()).find("events"), std::string::npos);
}

TEST(ScenarioRunTest, RunsOfOneScenarioStartFromTheSameValues)
{
    ChainRig rig;
    const int flowmeter = slot_of(Kind::Flowmeter, 0);
    rig.play(R"({"at": 3, "set": "Pump 0.manual=40"})");
    const std::string first = results_csv(rig.controller.history());
    // The first run left manual at 40 in the sheet, yet the second run gives the same CSV. It
    // starts again from 50 and applies the set at 3 s.
    rig.startpro();
    EXPECT_EQ(results_csv(rig.controller.history()), first);
    EXPECT_EQ(rig.sheet.at(attr::kPumpManualOutput, slot_of(Kind::Pump, 0)).text(), "40");

    // A value changed between runs stays, and the next runs start from it.
    auto more = parse_assignment("Flowmeter 0.flow_in=200");
    // Returns nothing on success. The value is set between runs, outside any scenario.
    ASSERT_FALSE(apply_item_assignment(rig.sheet, std::get<FieldAssignment>(more)));
    rig.startpro();
    const std::string changed = results_csv(rig.controller.history());
    EXPECT_NE(changed, first);
    EXPECT_EQ(rig.values("Flowmeter 0 Flow Out").front(), 200);
    rig.startpro();
    // A change made between runs becomes the new start, so each run after it matches.
    EXPECT_EQ(results_csv(rig.controller.history()), changed);
    EXPECT_EQ(rig.number(attr::kFlowmeterSetFlow, flowmeter), 200);

    // Without a scenario a second Start goes on from the vessel's contents.
    rig.controller.set_scenario(std::nullopt);
    rig.startpro();
    const std::string plain = results_csv(rig.controller.history());
    rig.startpro();
    // Without a scenario the start values are not restored, so two runs in a row differ.
    EXPECT_NE(results_csv(rig.controller.history()), plain);
}

TEST(ScenarioRunTest, AnInstructorsFaultsReplayFromTheScenarioTheyMake)
{
    const int pump = slot_of(Kind::Pump, 0), vessel = slot_of(Kind::Vessel, 0);
    ChainRig live;
    std::set<std::int64_t> acted;
    live.host.during_events = [&] {
        const std::int64_t after = live.controller.process_seconds();
        // insert gives false for a second already handled. The callback runs on several passes per
        // second but acts once for each.
        if (!acted.insert(after).second)
            return;
        if (after == 2)
            live.controller.instruct(vessel, FaultKind::Stick);
        // Applies at 6 s, before the scenario's own clear of that second.
        if (after == 5)
            live.controller.instruct(pump, FaultKind::Trip);
        // FaultKind::None ends the vessel's stick.
        if (after == 8)
            live.controller.instruct(vessel, FaultKind::None);
    };
    live.play(R"({"at": 3, "set": "Pump 0.manual=40"},
                 {"at": 6, "clear": "Pump 0"},
                 {"between": [1, 9], "note": "somewhere"})");
    const std::string csv = results_csv(live.controller.history());
    EXPECT_NE(csv.find(",Vessel 0 stick began; Pump 0 set manual=40\r\n"), std::string::npos);
    // At 6 s the instructor's trip begins and the scenario's clear ends it, in that order.
    EXPECT_NE(csv.find(",Pump 0 trip began; Pump 0 trip ended\r\n"), std::string::npos);
    const auto& rows = live.controller.log().rows();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const RunLog::Row& r) {
        return r.seconds == 3 && r.item == "Vessel 0" && r.text == "stick began";
    }));

    // The replay scenario holds the scenario's events and the instructor's faults, and gives the
    // random note the time it drew.
    const std::string text = scenario_text(live.controller.replay_scenario("d.pro"));
    EXPECT_EQ(text.find("between"), std::string::npos); // the time it drew
    ChainRig replay;
    replay.controller.set_scenario(parsed(text));
    ASSERT_FALSE(check_scenario(*replay.controller.scenario(), replay.sheet));
    replay.startpro();
    // The replay gives the same CSV and the same number of log rows as the live run.
    EXPECT_EQ(results_csv(replay.controller.history()), csv);
    EXPECT_EQ(replay.controller.log().rows().size(), rows.size());

    // A fault on a run that plays no scenario shows in the results' events too.
    ChainRig plain;
    plain.host.during_events = [&] {
        // Asking only while the pump has no fault instructs the trip once, even though second 4
        // has several passes.
        if (plain.controller.process_seconds() == 4 &&
            plain.controller.fault(pump) == FaultKind::None)
            plain.controller.instruct(pump, FaultKind::Trip);
    };
    plain.startpro();
    // An events column appears for a run with no scenario once an instructor's fault has fired.
    EXPECT_NE(results_csv(plain.controller.history()).find(",Pump 0 trip began\r\n"),
              std::string::npos);
    EXPECT_EQ(plain.values("Pump 0 Flow Out").back(), 0);
}

} // namespace
} // namespace flowrig::testing
