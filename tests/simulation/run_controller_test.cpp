// The run: start checks, end time, step scheduling, ends, captures.

#include "fakes.h"

#include <gtest/gtest.h>

namespace flowrig::testing {
namespace {

// F0 (start, 100) -> P0 (manual 50 %) -> V0 (end item).
void build_chain(RunRig& rig, double overfill = 90)
{
    // The flowmeter starts the chain with 100 and the pump, set by hand to 50 %, passes 50 on to
    // the vessel, which lets 1 out, so the vessel gains 49 a step (the grid test reads level .49
    // after one step). The overfill argument is what the overfill test lowers to 0.5 and the
    // end-time test raises to 1e9, so that no overfill ends those long runs.
    rig.design.start_flowmeter(0, 100);
    rig.design.place(Kind::Pump, 0);
    rig.design.pump_manual(0, 50);
    rig.design.place(Kind::Vessel, 0, kPositionEnd);
    rig.design.vessel(0, 10000, overfill, 1);
    rig.design.link(Kind::Flowmeter, 0, Kind::Pump, 0);
    rig.design.link(Kind::Pump, 0, Kind::Vessel, 0);
}

// Each case builds a design the start checks reject; a refused run makes no step, shows exactly
// one message box and does not redraw, yet the results grid is already set up.
TEST(RunControllerTest, StartChecksRefuse)
{
    struct Case {
        const char* name;
        std::function<void(RunRig&)> build;
        const char* message;
    };
    const Case cases[] = {
        {"empty design", [](RunRig&) {}, kNoEndingItem},
        {"no item at position 1", [](RunRig& r) { r.design.place(Kind::Vessel, 0, kPositionEnd); },
         kNoFlowmeterStart},
        {"a pump at position 1",
         [](RunRig& r) {
             r.design.place(Kind::Pump, 0, kPositionStart);
             r.design.place(Kind::Vessel, 0, kPositionEnd);
         },
         kNoFlowmeterStart},
        {"two starting flowmeters and no ending item",
         [](RunRig& r) {
             r.design.place(Kind::Flowmeter, 0, kPositionStart);
             r.design.place(Kind::Flowmeter, 1, kPositionStart);
         },
         kMoreThanOneStart},
        {"position held as the number 2",
         [](RunRig& r) {
             r.design.place(Kind::Pump, 0, kPositionStart);
             // A plain number 2 in the position cell of slot 5 is not read as position 1, so the
             // refusal is the same as when no flowmeter starts the process.
             r.sheet.at(attr::kPosition, 5) = Cell(2.0);
         },
         kNoFlowmeterStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunRig rig;
        c.build(rig);
        // startpro runs the whole run before it returns and reports how it ended and how many
        // steps it made.
        RunResult result = rig.startpro();
        EXPECT_EQ(result.ended_by, RunEnd::Refused);
        EXPECT_EQ(result.steps, 0);
        EXPECT_EQ(rig.messages.texts(), std::vector<std::string>{c.message});
        // The grid was set up before the checks.
        EXPECT_EQ(rig.controller.grid().row_count(), rig.sheet.grid_row_count());
        EXPECT_EQ(rig.controller.grid().cell(0, 1), "Flow In");
        EXPECT_EQ(rig.host.redraws, 0);
    }
}

// The refusal text is compared character for character, spelling and double space included.
TEST(RunControllerTest, RefusalTextsAreTheProgramsOwn)
{
    EXPECT_EQ(std::string(kNoFlowmeterStart),
              "Error : There is no Flowmeter to commence the process.  Process must start with a "
              "Flowmeter at position 1. !");
}

// One step runs per second of process time, so 1 minute gives 60 steps and 90 give 5400; panel 4
// shows the end time and panel 2 the start time. At 61.5 minutes from 10:00:00 the end time
// 11:01:00 is reached at step 3660, before the process time's 3690, so that run ends by EndTime.
// Zero and negative minutes make no step, and "2 minutes" is read as 2.
TEST(RunControllerTest, EndTimeAndSteps)
{
    struct Case {
        WallTime start;
        std::string minutes;
        std::string end_text;
        std::int64_t steps;
        RunEnd ended_by;
    };
    const Case cases[] = {
        {{10, 59, 30}, "1", "11:00:30", 60, RunEnd::Time},
        {{10, 45, 10}, "15", "11:00:10", 900, RunEnd::Time},
        {{10, 45, 0}, "90", "12:15:00", 5400, RunEnd::Time},
        {{10, 0, 0}, "65", "11:05:00", 3900, RunEnd::Time},
        // 61.5 minutes: the end time 11:01:00 comes before the process time.
        {{10, 0, 0}, "61.5", "11:01:00", 3660, RunEnd::EndTime},
        {{10, 45, 10}, "0.5", "10:46:10", 30, RunEnd::Time},
        // Across midnight the end hour is 24: the end-time check never matches.
        {{23, 59, 30}, "1", "24:00:30", 60, RunEnd::Time},
        {{10, 0, 0}, "0", "10:00:00", 0, RunEnd::Time},
        {{10, 0, 0}, "-3", "10:-03:00", 0, RunEnd::Time},
        {{10, 0, 0}, "2 minutes", "10:02:00", 120, RunEnd::Time},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        RunRig rig(c.start);
        // An overfill limit of 1e9 keeps the vessel from stopping runs of up to 5400 steps.
        build_chain(rig, 1e9);
        rig.host.process_time = c.minutes;
        RunResult result = rig.startpro();
        EXPECT_EQ(result.ended_by, c.ended_by);
        EXPECT_EQ(result.steps, c.steps);
        EXPECT_EQ(rig.host.panels[4], c.end_text);
        EXPECT_EQ(rig.host.panels[2], time_text(c.start));
        // Only a run that reaches its process time redraws, and only once; a run that ends by the
        // end time does not.
        EXPECT_EQ(rig.host.redraws, c.ended_by == RunEnd::Time ? 1 : 0);
    }
}

TEST(RunControllerTest, AppliedSettingsGiveTheProcessTime)
{
    RunRig rig;
    build_chain(rig);
    rig.settings.at(0, 0) = Cell::boolean(true);
    rig.settings.at(1, 0) = Cell("0.1");
    rig.host.process_time = "5";
    RunResult result = rig.startpro();
    EXPECT_EQ(rig.host.process_time, "0.1");
    EXPECT_EQ(result.steps, 6);
}

// The run starts with 0.05 minutes (3 steps) and the third event pass raises it to 0.1; because
// the limit is read again at every check, the run goes on to 6 steps.
TEST(RunControllerTest, ProcessTimeIsReadAtEveryCheck)
{
    RunRig rig;
    build_chain(rig);
    rig.host.process_time = "0.05";
    int passes = 0;
    rig.host.during_events = [&] {
        if (++passes == 3)
            rig.host.process_time = "0.1";
    };
    EXPECT_EQ(rig.startpro().steps, 6);
}

// The stop asked for on the fifth pass takes effect only once the next step has run, so three
// steps are made; a stopped run ends as Stop and does not redraw.
TEST(RunControllerTest, StopEndsTheRunAfterTheNextStep)
{
    RunRig rig;
    build_chain(rig);
    rig.host.process_time = "10";
    int passes = 0;
    rig.host.during_events = [&] {
        // Passes alternate: one sleeps until the step is due, the next runs it.
        if (++passes == 5)
            rig.controller.request_stop();
    };
    RunResult result = rig.startpro();
    EXPECT_EQ(result.ended_by, RunEnd::Stop);
    EXPECT_EQ(result.steps, 3);
    EXPECT_EQ(rig.host.redraws, 0);
}

// With a limit of 0.5 the first step's level 0.49 passes and the second's 0.98 does not, so the
// run stops after step two with the overfill message.
TEST(RunControllerTest, OverfillStopsTheRunAfterItsStep)
{
    RunRig rig;
    build_chain(rig, 0.5); // level 0.49 after one step, 0.98 after two
    rig.host.process_time = "10";
    RunResult result = rig.startpro();
    EXPECT_EQ(result.ended_by, RunEnd::Stop);
    EXPECT_EQ(result.steps, 2);
    EXPECT_EQ(rig.messages.texts(),
              std::vector<std::string>{"Vessel Number : 0 has overfilled !, Process will stop !"});
    // The grid was refreshed with the overfilled step.
    EXPECT_EQ(rig.controller.grid().cell(4, 5), ".98");
}

// The first step runs, then the flowmeter fed by the starting one reports that it has no input,
// and the run ends as Flowmeter after that one step.
TEST(RunControllerTest, StartingFlowmeterFeedingAFlowmeterEndsTheRun)
{
    RunRig rig;
    rig.design.start_flowmeter(0, 100);
    rig.design.place(Kind::Flowmeter, 1, kPositionEnd);
    rig.design.link(Kind::Flowmeter, 0, Kind::Flowmeter, 1);
    RunResult result = rig.startpro();
    EXPECT_EQ(result.ended_by, RunEnd::Flowmeter);
    EXPECT_EQ(result.steps, 1);
    EXPECT_EQ(rig.messages.texts(),
              std::vector<std::string>{"Flowmeter No. 0 has no input process can not proceed !"});
}

// Two pumps in a row give kTwoInARow at each of the 0.05 minutes' 3 steps, so three copies; the
// message does not end the run, which still ends by time.
TEST(RunControllerTest, MessagesDownTheChainComeAgainAtEveryStep)
{
    RunRig rig;
    rig.design.start_flowmeter(0, 100);
    rig.design.place(Kind::Pump, 0);
    rig.design.place(Kind::Pump, 1, kPositionEnd);
    rig.design.link(Kind::Flowmeter, 0, Kind::Pump, 0);
    rig.design.link(Kind::Pump, 0, Kind::Pump, 1);
    rig.host.process_time = "0.05";
    RunResult result = rig.startpro();
    EXPECT_EQ(result.ended_by, RunEnd::Time);
    EXPECT_EQ(rig.messages.texts(), std::vector<std::string>(3, kTwoInARow));
}

// Each spoilt cell ends the run as Error with one message; the steps show whether the error comes
// before any step (position text, process time 1e999) or during the first (the flowmeter's cells,
// the capture interval).
TEST(RunControllerTest, RunTimeErrorsThatLeaveTheRun)
{
    struct Case {
        const char* name;
        std::function<void(RunRig&)> spoil;
        std::int64_t steps;
        std::string message;
    };
    const Case cases[] = {
        {"a position that is no number",
         [](RunRig& r) { r.sheet.at(attr::kPosition, 40) = Cell("end"); }, 0,
         "Error : Incompatable data error has occured, adjust data"},
        {"the starting flowmeter's rule flag",
         [](RunRig& r) { r.sheet.at(5, slot_of(Kind::Flowmeter, 0)) = Cell("on"); }, 1,
         "Error : Incompatable data error has occured, adjust data"},
        {"the starting flowmeter's overflow",
         [](RunRig& r) { r.sheet.at(18, slot_of(Kind::Flowmeter, 0)) = Cell(1e308); }, 1,
         "Error : Calculation overflow has occured, adjust data"},
        {"a process time beyond the double range", [](RunRig& r) { r.host.process_time = "1e999"; },
         0, "Error : Calculation overflow has occured, adjust data"},
        {"a capture interval that is no number",
         [](RunRig& r) { r.settings.at(1, 1) = Cell("often"); }, 1,
         "Error : Incompatable data error has occured, adjust data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunRig rig;
        build_chain(rig);
        c.spoil(rig);
        RunResult result = rig.startpro();
        EXPECT_EQ(result.ended_by, RunEnd::Error);
        EXPECT_EQ(result.steps, c.steps);
        EXPECT_EQ(rig.messages.texts(), std::vector<std::string>{c.message});
        // The controller is no longer running after an error, so a later start is not ignored.
        EXPECT_FALSE(rig.controller.running());
    }
}

// Attributes 1 to 18, ten odd values and three slots make 540 runs; each must end in some way
// other than Ignored and leave the controller stopped.
TEST(RunControllerTest, BadCellsEndInMessagesNotCrashes)
{
    // Texts, empty texts, huge and negative numbers in the cells a step reads.
    const Cell values[] = {Cell("abc"), Cell(""),   Cell(),        Cell(1e308), Cell(-1e308),
                           Cell(-7.0),  Cell("99"), Cell("1e400"), Cell(21.0),  Cell(2.5)};
    for (int attribute = 1; attribute <= 18; ++attribute) {
        for (const Cell& value : values) {
            SCOPED_TRACE(::testing::Message() << attribute << " = '" << value.text() << "'");
            for (int slot : {0, 22, 88}) {
                RunRig rig;
                build_chain(rig);
                rig.host.process_time = "0.05";
                rig.sheet.at(attribute, slot) = value;
                RunResult result = rig.startpro();
                EXPECT_NE(result.ended_by, RunEnd::Ignored);
                EXPECT_FALSE(rig.controller.running());
            }
        }
    }
}

// With interval 3, a 10-step run captures after steps 4, 7 and 10, and a 9-step run after 4 and 7;
// interval 1 over 3 steps captures after 2 and 3. Intervals 0, -1 and 1.5 never capture.
TEST(RunControllerTest, CaptureTiming)
{
    struct Case {
        double interval;
        int steps;
        int captures;
    };
    // Interval N captures after steps N + 1, 2N + 1, ...
    const Case cases[] = {{0, 10, 0}, {3, 10, 3}, {3, 9, 2}, {1, 3, 2}, {1.5, 10, 0}, {-1, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.interval << " / " << c.steps);
        RunRig rig;
        build_chain(rig);
        rig.settings.at(1, 1) = Cell(c.interval);
        // minutes_text turns the wanted step count into a process time, one step per second.
        rig.host.process_time = minutes_text(c.steps / 60.0);
        RunResult result = rig.startpro();
        ASSERT_EQ(result.steps, c.steps);
        EXPECT_EQ(rig.file.writes, c.captures);
        if (c.captures) {
            const std::string& data = rig.file.files.at("/results/data.dat");
            size_t lines = 0;
            for (char ch : data)
                lines += ch == '\n';
            // Each capture writes one line per grid row.
            EXPECT_EQ(lines, static_cast<size_t>(c.captures * rig.sheet.grid_row_count()));
        }
    }
}

// Starting at 10:00:00 with interval 3, the captures after steps 4, 7 and 10 carry those steps'
// times, found by searching for each quoted time that begins with 10.
TEST(RunControllerTest, CaptureTimesAreThoseOfTheirSteps)
{
    RunRig rig({10, 0, 0});
    build_chain(rig);
    rig.settings.at(1, 1) = Cell(3.0);
    rig.host.process_time = minutes_text(10 / 60.0);
    rig.startpro();
    const std::string& data = rig.file.files.at("/results/data.dat");
    std::vector<std::string> times;
    for (size_t at = data.find("\"10:"); at != std::string::npos; at = data.find("\"10:", at + 1))
        times.push_back(data.substr(at + 1, 8));
    EXPECT_EQ(times, (std::vector<std::string>{"10:00:04", "10:00:07", "10:00:10"}));
}

// The old contents vanish at the first capture; a second run on the same rig appends the same text
// again, so the file grows to twice the first run's size.
TEST(RunControllerTest, FirstCaptureOfTheProgramEmptiesTheFileLaterOnesAppend)
{
    RunRig rig;
    build_chain(rig);
    rig.file.files["/results/data.dat"] = "old contents\r\n";
    rig.settings.at(1, 1) = Cell(1.0);
    rig.host.process_time = minutes_text(2 / 60.0);
    rig.startpro();
    std::string once = rig.file.files["/results/data.dat"];
    EXPECT_EQ(once.find("old"), std::string::npos);
    rig.startpro();
    EXPECT_EQ(rig.file.files["/results/data.dat"].size(), 2 * once.size());
}

// The first capture, after step 2, cannot open the file and is passed over without a message box;
// once 2.5 s have elapsed the hook allows opening again, the captures after steps 3 and 4 are
// written, and the first of them still empties the old contents.
TEST(RunControllerTest, CaptureThatCannotOpenIsSkippedAndTriedAgain)
{
    RunRig rig;
    build_chain(rig);
    rig.file.files["/results/data.dat"] = "old";
    rig.file.refuse["/results/data.dat"] = true;
    rig.settings.at(1, 1) = Cell(1.0);
    int captures_seen = 0;
    rig.host.process_time = minutes_text(4 / 60.0);
    rig.host.during_events = [&] {
        // Let the file open again after the first capture was refused.
        if (rig.controller.state().elapsed_minutes * 60 >= 2.5 && captures_seen++ == 0)
            rig.file.refuse.clear();
    };
    RunResult result = rig.startpro();
    EXPECT_EQ(result.ended_by, RunEnd::Time);
    EXPECT_TRUE(rig.messages.boxes.empty());
    EXPECT_EQ(rig.file.writes, 2); // after steps 3 and 4; step 2's was skipped
    EXPECT_EQ(rig.file.files["/results/data.dat"].find("old"), std::string::npos);
    EXPECT_TRUE(rig.controller.capture().started());
}

// A path with a drive letter is written to data.dat in the directory named by HOME, so the test
// needs HOME to be set.
TEST(RunControllerTest, DriveLetterPathsLeadToTheHomeDirectory)
{
    RunRig rig;
    build_chain(rig);
    rig.settings.at(1, 1) = Cell(1.0);
    rig.host.data_file = "c:\\data.dat";
    rig.host.process_time = minutes_text(2 / 60.0);
    rig.startpro();
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(rig.file.files.count(std::string(home) + "/data.dat"), 1u);
}

// The hook starts a second run during the first; nested begins as a Time result, so only a real
// Ignored answer passes, and the outer run still makes its 3 steps.
TEST(RunControllerTest, StartDuringARunIsIgnored)
{
    RunRig rig;
    build_chain(rig);
    rig.host.process_time = "0.05";
    RunResult nested{RunEnd::Time, 99, {}};
    rig.host.during_events = [&] { nested = rig.startpro(); };
    RunResult result = rig.startpro();
    EXPECT_EQ(nested.ended_by, RunEnd::Ignored);
    EXPECT_EQ(result.steps, 3);
}

// Rows 2 to 4 hold the three items: the flowmeter passes 100, the pump lets 50 % of it through,
// and the vessel takes 50, lets 1 out and holds 49, shown as level .49 with no leading zero. The
// rows after them stay blank.
TEST(RunControllerTest, GridAfterASingleStep)
{
    RunRig rig;
    build_chain(rig);
    rig.host.process_time = minutes_text(1 / 60.0);
    rig.startpro();
    const ResultsGrid& g = rig.controller.grid();
    ASSERT_EQ(g.row_count(), 3 + 7);
    std::vector<std::string> flowmeter_row, pump_row, vessel_row;
    for (int c = 0; c < ResultsGrid::kColumns; ++c) {
        flowmeter_row.push_back(g.cell(2, c));
        pump_row.push_back(g.cell(3, c));
        vessel_row.push_back(g.cell(4, c));
    }
    EXPECT_EQ(flowmeter_row, (std::vector<std::string>{"Flowmeter 0", "100.00", "100.00", "", "",
                                                       "", "Select", "Pump", ""}));
    EXPECT_EQ(pump_row, (std::vector<std::string>{"Pump 0", "100.00", "50.00", "", "", "",
                                                  "Flowmeter 0", "Vessel 0", ""}));
    EXPECT_EQ(vessel_row, (std::vector<std::string>{"Vessel 0", "50.00", "1.00", "", "49.00", ".49",
                                                    "Pump 0", "Select 0", ""}));
    for (int r = 5; r < g.row_count(); ++r)
        EXPECT_EQ(g.cell(r, 0), "");
}

// clear_data blanks the grid's headings and item rows and zeroes the vessel's volume and flow in,
// but the level of 0.49 is not reset.
TEST(RunControllerTest, ClearDataBlanksTheGridAndTheRunValues)
{
    RunRig rig;
    build_chain(rig);
    rig.host.process_time = minutes_text(1 / 60.0);
    rig.startpro();
    rig.controller.clear_data();
    const ResultsGrid& g = rig.controller.grid();
    EXPECT_EQ(g.cell(0, 1), "");
    EXPECT_EQ(g.cell(2, 0), "");
    int v = slot_of(Kind::Vessel, 0);
    EXPECT_DOUBLE_EQ(rig.number(attr::kVolume, v), 0);
    EXPECT_DOUBLE_EQ(rig.number(attr::kFlowIn, v), 0);
    EXPECT_DOUBLE_EQ(rig.number(5, v), 0.49); // the level stays
}

} // namespace
} // namespace flowrig::testing
