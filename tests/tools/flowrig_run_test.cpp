// flowrig-run's interface: options, exit status, messages, JSON and captures.

#include "simulation/fakes.h"

#include "files/design_file.h"
#include "run_main.h"
#include "simulation/results_csv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace flowrig::testing {
namespace {

namespace fs = std::filesystem;

// Fixture that runs the tool in-process: each test gets its own temporary directory, a flowsheet
// built through DesignBuilder, and a settings table that save() writes with the sheet into one
// design file.
class HeadlessRunnerTest : public ::testing::Test {
protected:
    HeadlessRunnerTest()
    {
        // The name joins the process id and the test's name, so no two tests share files;
        // remove_all first clears anything an earlier crashed run left behind.
        dir = fs::temp_directory_path() /
              ("flowrig-run-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Stored defaults used when no option overrides them. The tests that change them show
        // (1,0) as the run length in minutes and (1,1) as the capture interval in seconds, where 0
        // means no captures.
        settings.at(1, 0) = Cell(1.0);
        settings.at(1, 1) = Cell(0.0);
        // (2,2) names the data file that captures go to when --data is absent. It lies inside dir,
        // so the destructor removes it.
        settings.at(2, 2) = Cell((dir / "stored.dat").string());
        settings.at(0, 3) = Cell(1788.0);
        settings.at(1, 3) = Cell(9528.0);
        settings.at(2, 3) = Cell(1350.0);
        // (0,4) is the decimals pattern: "##.00" gives two places, and
        // StoredSettingsAreTheDefaults changes it to "##.000" to get three.
        settings.at(0, 4) = Cell("##.00");
        settings.at(1, 4) = Cell(0.0);
    }
    ~HeadlessRunnerTest() override { fs::remove_all(dir); }

    // F0 (start, 100) -> P0 (manual 50 %) -> V0 (end item, capacity 10000, outlet 1).
    void build_chain(double overfill = 90)
    {
        // A single path for flow: flowmeter 0 starts at 100, the pump passes its manual share, and
        // the vessel keeps its inflow less an outlet of 1 per step. After one step that is 50 in
        // and 49 held, a level of 0.49 % of 10000.
        design.start_flowmeter(0, 100);
        design.place(Kind::Pump, 0);
        design.pump_manual(0, 50);
        design.place(Kind::Vessel, 0, kPositionEnd);
        design.vessel(0, 10000, overfill, 1);
        design.link(Kind::Flowmeter, 0, Kind::Pump, 0);
        design.link(Kind::Pump, 0, Kind::Vessel, 0);
    }
    // Writes the sheet and settings as they are now, so all building must come before the call.
    // Each call rewrites the file.
    std::string save(const std::string& name = "design.pro")
    {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << write_design(sheet, settings);
        return path;
    }
    // String streams stand in for stdout and stderr. out and err keep the last run's text until
    // the next call replaces them.
    int run(std::vector<std::string> args)
    {
        std::ostringstream o, e;
        int status = run_main(args, o, e);
        out = o.str();
        err = e.str();
        return status;
    }
    // Reads the whole file as bytes. A file that cannot be opened reads as an empty string rather
    // than failing.
    static std::string read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir;
    Flowsheet sheet;
    SettingsTable settings;
    DesignBuilder design{sheet};
    std::string out, err;
};

// Exit 64 is the usage status. Every case must print something on stderr and nothing on stdout.
TEST_F(HeadlessRunnerTest, BadArgumentsExit64)
{
    build_chain();
    std::string path = save();
    // Each case breaks one rule: no arguments, an unknown option, a missing or non-number value
    // for --minutes, an empty capture value, 7 or 2.5 decimals, a start past 23:59:59 or without
    // seconds, a value given to --json, and two design names.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--frobnicate", path},
        {"--minutes", "abc", path},
        {"--minutes", path},
        {"--capture", "", path},
        {"--decimals", "7", path},
        {"--decimals", "2.5", path},
        {"--start", "25:00:00", path},
        {"--start", "10:00", path},
        {"--json=yes", path},
        {path, path},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        EXPECT_EQ(run(args), 64);
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(err.empty());
    }
}

// The complaint about the first fault in the order given, whatever the parser's own
// reading of values after '=' or of words that look like options.
TEST_F(HeadlessRunnerTest, FirstFaultInTheOrderGiven)
{
    build_chain();
    std::string path = save();
    struct Case {
        std::vector<std::string> args;
        std::string complaint;
    };
    // Each case gives the text expected after "flowrig-run: ". The first bad word from the left
    // decides the message, even when a later word would also be refused or would have ended the
    // reading.
    const Case cases[] = {
        {{"--minutes=", path}, "option --minutes needs a number, not ''"},
        {{"--minutes"}, "option --minutes needs a value"},
        {{"--minutes", "--json", path}, "option --minutes needs a number, not '--json'"},
        {{"--minutes", "--json=yes", path}, "option --minutes needs a number, not '--json=yes'"},
        {{"--data", "--minutes=", path, "--start", "1"}, "option --start takes HH:MM:SS, not '1'"},
        {{"--data=", "--json", path}, "option --data needs a file name"},
        {{"--json=true", path}, "option --json takes no value"},
        {{"--realtime=", path}, "option --realtime takes no value"},
        {{"--minutes", "x", "--json=yes", path}, "option --minutes needs a number, not 'x'"},
        {{"--json=yes", "--minutes", "x", path}, "option --json takes no value"},
        {{"--frob=1", "--minutes", "x", path}, "unknown option --frob"},
        {{"--minutes", "x", "--frob", path}, "option --minutes needs a number, not 'x'"},
        {{"-x", path}, "only one design file may be given"},
        {{path, path, "--minutes", "x"}, "only one design file may be given"},
        {{"--frob", "--help"}, "unknown option --frob"},
        {{"--minutes", "abc", "--version"}, "option --minutes needs a number, not 'abc'"},
        {{"--", path, "--json"}, "only one design file may be given"},
        {{"--"}, "no design file given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(run(c.args), 64);
        // Every usage error has the same two-line shape: program name and complaint, then a
        // pointer to --help.
        EXPECT_EQ(err, "flowrig-run: " + c.complaint + "\nTry 'flowrig-run --help'.\n");
        EXPECT_TRUE(out.empty());
    }

    // Help and version end the reading where they stand; after "--" every word is
    // the design's name.
    EXPECT_EQ(run({"--help=x", "--minutes", "abc"}), 0);
    // Parsing stops at --help or --version, so the words after them are never checked. Words
    // before them still are, as the --frob and --minutes abc cases above show.
    EXPECT_EQ(run({"--version", "--frob"}), 0);
    // After "--", "--json" is a file name. No such file exists, so this is the open failure with
    // exit 3.
    EXPECT_EQ(run({"--", "--json"}), 3);
    EXPECT_EQ(err, "Flowrig: Can not find file\n");
    // Options before "--" still apply: 0.05 minutes at one step per second gives 3 steps.
    EXPECT_EQ(run({"--json", "--start=10:00:00", "--minutes=0.05", "--", path}), 0);
    EXPECT_EQ(out.rfind("{\"steps\": 3, ", 0), 0u);
}

TEST_F(HeadlessRunnerTest, HelpAndVersion)
{
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(out.find("flowrig-run [OPTIONS] DESIGN.pro"), std::string::npos);
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(out.rfind("flowrig-run ", 0), 0u);
}

// Every option in each of its spellings, alone and together, on a design that runs.
TEST_F(HeadlessRunnerTest, EveryOptionKeepsItsExitStatus)
{
    // Every case must exit 0 with an empty stderr. --json may repeat, the design may come before
    // the options, and --help or --version succeed beside words that would otherwise be refused.
    build_chain();
    std::string path = save();
    std::string data = (dir / "out.dat").string();
    const std::vector<std::vector<std::string>> ran = {
        {path},
        {"--minutes", "0.05", path},
        {"--minutes=0.05", path},
        {"--capture", "1", "--minutes", "0.05", path},
        {"--capture=0", path},
        {"--data", data, path},
        {"--data=" + data, path},
        {"--decimals", "6", path},
        {"--decimals=2", path},
        {"--start", "23:59:59", path},
        {"--start=00:00:00", path},
        {"--json", path},
        {path, "--json", "--minutes", "0.05"},
        {"--json", "--json", path},
        {"--", path},
        {"--minutes", "0.05", "--capture", "1", "--data", data, "--decimals", "4", "--start",
         "10:00:00", "--json", path},
        {"--help"},
        {"--version"},
        {"--help", "--frobnicate"},
        {"--version", path, path},
    };
    for (const auto& args : ran) {
        SCOPED_TRACE(::testing::PrintToString(args));
        EXPECT_EQ(run(args), 0);
        EXPECT_EQ(err, "");
    }
}

TEST_F(HeadlessRunnerTest, UnreadableDesignExits3WithTheOpenMessage)
{
    // Exit 3 covers designs that cannot be opened; a missing file gives the fixed not-found text.
    EXPECT_EQ(run({(dir / "missing.pro").string()}), 3);
    EXPECT_EQ(err, "Flowrig: Can not find file\n");

    build_chain();
    std::string bytes = write_design(sheet, settings);
    std::string path = (dir / "cut.pro").string();
    // Only half the bytes of a valid design, so the reader runs out of input partway. The expected
    // text is whatever open_failure_message gives for input past the end.
    std::ofstream(path, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    EXPECT_EQ(run({"--json", path}), 3);
    EXPECT_EQ(err, "Flowrig: " + *open_failure_message(RunError(err::kInputPastEnd)) + "\n");
    EXPECT_TRUE(out.empty());
}

// A vessel with no starting flowmeter: the file opens, but the run refuses before any step. That
// is exit 2, with the refusal on stderr and no JSON.
TEST_F(HeadlessRunnerTest, RefusedRunExits2)
{
    design.place(Kind::Vessel, 0, kPositionEnd);
    EXPECT_EQ(run({"--json", save()}), 2);
    EXPECT_EQ(err, std::string("Flowrig: ") + kNoFlowmeterStart + "\n");
    EXPECT_TRUE(out.empty());
}

TEST_F(HeadlessRunnerTest, JsonAfterOneStep)
{
    build_chain();
    // Pump 1 is placed but its drag mark is cleared, so the JSON lists only the three dragged
    // items and pump 1 does not appear.
    design.place(Kind::Pump, 1); // never dragged: no icon, not listed
    sheet.at(attr::kDragMark, slot_of(Kind::Pump, 1)) = Cell(0.0);
    // minutes_text(1 / 60.0) asks for a sixtieth of a minute, a single one-second step.
    EXPECT_EQ(run({"--json", "--start", "10:00:00", "--minutes", minutes_text(1 / 60.0), save()}),
              0);
    // Worked numbers: 100 enters, the 50 % pump passes 50, and the vessel takes 50, lets 1 out and
    // holds 49, which is 0.49 % of 10000. The inputs block echoes the design path, no overrides,
    // the start, full-precision minutes and capture 0.
    EXPECT_EQ(out, "{\"steps\": 1, \"ended_by\": \"time\", \"start\": \"10:00:00\", \"items\": ["
                   "{\"kind\": \"Flowmeter\", \"number\": 0, \"flow_in\": 100, \"flow_out\": 100}, "
                   "{\"kind\": \"Pump\", \"number\": 0, \"flow_in\": 100, \"flow_out\": 50}, "
                   "{\"kind\": \"Vessel\", \"number\": 0, \"flow_in\": 50, \"flow_out\": 1, "
                   "\"volume\": 49, \"level\": 0.49}], \"inputs\": {\"design\": \"" +
                       (dir / "design.pro").string() +
                       "\", \"overrides\": [], \"start\": \"10:00:00\", "
                       "\"minutes\": 0.016666666666666666, \"capture\": 0}}\n");
    EXPECT_TRUE(err.empty());
}

// The divert valve at manual 30 splits its 100 into 30 on output 1 (the vessel) and 70 on output 2
// (the control valve). That valve has no opening set, so it passes 0. In JSON the divert valve is
// named "Valve".
TEST_F(HeadlessRunnerTest, DivertValveInJson)
{
    design.start_flowmeter(0, 100);
    design.place(Kind::DivertValve, 0);
    design.valve_manual(0, 30);
    design.place(Kind::Vessel, 0, kPositionEnd);
    design.place(Kind::ControlValve, 0, kPositionEnd);
    design.vessel(0, 1000, 90, 0);
    design.link(Kind::Flowmeter, 0, Kind::DivertValve, 0);
    design.link(Kind::DivertValve, 0, Kind::Vessel, 0, 1);
    design.link(Kind::DivertValve, 0, Kind::ControlValve, 0, 2);
    EXPECT_EQ(run({"--json", "--minutes", minutes_text(1 / 60.0), save()}), 0);
    EXPECT_NE(
        out.find("{\"kind\": \"Valve\", \"number\": 0, \"flow_in\": 100, \"out1\": 30, "
                 "\"out2\": 70}, {\"kind\": \"Control Valve\", \"number\": 0, \"flow_in\": 70, "
                 "\"flow_out\": 0}"),
        std::string::npos)
        << out;
}

// Every way a run ends still exits 0. What differs is ended_by, the step count and the message on
// stderr.
TEST_F(HeadlessRunnerTest, EndsOfTheRun)
{
    struct Case {
        const char* name;
        std::function<void()> build;
        std::vector<std::string> options;
        std::string json_head;
        std::string err;
    };
    // time: 0.05 minutes is 3 steps. end-time: 61.5 minutes would be 3690 steps from 10:00:00, but
    // the run ends by its end time after 3660, and the overfill of 1e9 keeps the vessel from
    // stopping it first. stop: with overfill 0.5 the level is 0.49 after step 1 and 0.98 after
    // step 2, past the limit.
    const Case cases[] = {
        {"time",
         [&] { build_chain(); },
         {"--minutes", "0.05"},
         "{\"steps\": 3, \"ended_by\": \"time\"",
         ""},
        {"end-time",
         [&] { build_chain(1e9); },
         {"--minutes", "61.5", "--start", "10:00:00"},
         "{\"steps\": 3660, \"ended_by\": \"end-time\"",
         ""},
        {"stop",
         [&] { build_chain(0.5); },
         {"--minutes", "5"},
         "{\"steps\": 2, \"ended_by\": \"stop\"",
         "Flowrig: Vessel Number : 0 has overfilled !, Process will stop !\n"},
        {"flowmeter",
         [&] {
             // Two flowmeters linked directly: the run ends after one step with ended_by
             // "flowmeter", and the message names flowmeter 0.
             design.start_flowmeter(0, 100);
             design.place(Kind::Flowmeter, 1, kPositionEnd);
             design.link(Kind::Flowmeter, 0, Kind::Flowmeter, 1);
         },
         {},
         "{\"steps\": 1, \"ended_by\": \"flowmeter\"",
         "Flowrig: Flowmeter No. 0 has no input process can not proceed !\n"},
        {"error",
         [&] {
             build_chain();
             // Text put in attribute 5 of flowmeter 0's slot ends the run after one step with the
             // data error.
             sheet.at(5, slot_of(Kind::Flowmeter, 0)) = Cell("on");
         },
         {},
         "{\"steps\": 1, \"ended_by\": \"error\"",
         "Flowrig: Error : Incompatable data error has occured, adjust data\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sheet is shared by all cases, so it is reset before each build. The settings table
        // is not reset and keeps the fixture's values.
        sheet.reset();
        c.build();
        std::vector<std::string> args = c.options;
        args.push_back("--json");
        // save() rewrites design.pro, so each case runs only its own design.
        args.push_back(save());
        EXPECT_EQ(run(args), 0);
        EXPECT_EQ(out.rfind(c.json_head, 0), 0u) << out;
        EXPECT_EQ(err, c.err);
    }
}

TEST_F(HeadlessRunnerTest, StoredSettingsAreTheDefaults)
{
    build_chain();
    // A stored length of 0.05 minutes (3 steps) and a capture every second. Starting at 08:00:00,
    // the data file gets rows at 08:00:02 and 08:00:03 with three decimals.
    settings.at(1, 0) = Cell(0.05);
    settings.at(1, 1) = Cell(1.0);
    settings.at(0, 4) = Cell("##.000");
    std::string path = save();
    EXPECT_EQ(run({"--json", "--start", "08:00:00", path}), 0);
    EXPECT_EQ(out.rfind("{\"steps\": 3,", 0), 0u);
    std::string data = read(dir / "stored.dat");
    EXPECT_NE(data.find("\"08:00:02"), std::string::npos);
    EXPECT_NE(data.find("\"08:00:03"), std::string::npos);
    EXPECT_NE(data.find("100.000 "), std::string::npos);

    // The options override them.
    EXPECT_EQ(run({"--minutes", "0.1", "--capture", "2", "--decimals", "5", "--data",
                   (dir / "other.dat").string(), "--start", "08:00:00", path}),
              0);
    // Capture 2 over 0.1 minutes (6 steps) puts rows at 08:00:03 and 08:00:05 but not at 08:00:04.
    // Five decimals turn 100 into 100.00000.
    std::string other = read(dir / "other.dat");
    EXPECT_NE(other.find("\"08:00:03"), std::string::npos);
    EXPECT_NE(other.find("\"08:00:05"), std::string::npos);
    EXPECT_EQ(other.find("\"08:00:04"), std::string::npos);
    EXPECT_NE(other.find("100.00000 "), std::string::npos);
}

TEST_F(HeadlessRunnerTest, CapturesMatchTheWindowsRunByteForByte)
{
    build_chain();
    std::string path = save();
    fs::path data = dir / "data.dat";
    // The data file already holds a line before the run. The tool's capture must end with exactly
    // the bytes the run controller leaves in its fake file system for the same design, start,
    // length and interval.
    std::ofstream(data, std::ios::binary) << "old results\r\n";
    ASSERT_EQ(run({"--minutes", "0.05", "--capture", "1", "--data", data.string(), "--start",
                   "09:30:00", path}),
              0);

    // The same design through the run controller with the window's capture.
    RunRig rig({9, 30, 0});
    build_chain();
    rig.sheet = sheet;
    rig.settings.at(1, 1) = Cell(1.0);
    rig.host.process_time = "0.05";
    rig.host.data_file = data.string();
    // The rig's runs give rows to the items a design file shows.
    rig.startpro();
    // A byte-for-byte match, including line endings, with the file the rig wrote under the same
    // path.
    EXPECT_EQ(read(data), rig.file.files.at(data.string()));
}

TEST_F(HeadlessRunnerTest, RunWithoutCaptureLeavesTheDataFile)
{
    // No --capture and a stored interval of 0 mean nothing is captured, so the existing data file
    // keeps its bytes.
    build_chain();
    fs::path data = dir / "data.dat";
    std::ofstream(data, std::ios::binary) << "old results\r\n";
    EXPECT_EQ(run({"--minutes", "0.05", "--data", data.string(), save()}), 0);
    EXPECT_EQ(read(data), "old results\r\n");
}

TEST_F(HeadlessRunnerTest, LinkLoopIsReportedAtEveryStep)
{
    // The pump feeds back into flowmeter 0, forming a loop. The run still exits 0 and reports the
    // loop once per step: three identical lines for 3 steps.
    design.start_flowmeter(0, 10);
    design.place(Kind::Pump, 0);
    design.pump_manual(0, 100);
    design.place(Kind::Vessel, 0, kPositionEnd);
    design.link(Kind::Flowmeter, 0, Kind::Pump, 0);
    design.link(Kind::Pump, 0, Kind::Flowmeter, 0);
    EXPECT_EQ(run({"--minutes", "0.05", save()}), 0);
    std::string line = "Flowrig: " + link_loop_message(Kind::Flowmeter, 0) + "\n";
    EXPECT_EQ(err, line + line + line);
}

} // namespace
} // namespace flowrig::testing

namespace flowrig::testing {
namespace {

// The --csv output over 2 minutes must equal results_csv of the controller's history for the same
// design at Max speed. The header begins with the time column, then flowmeter 0's flow in.
TEST_F(HeadlessRunnerTest, CsvIsTheWindowsExportOfTheSameRun)
{
    build_chain();
    std::string path = save();
    fs::path csv = dir / "run.csv";
    ASSERT_EQ(run({"--minutes", "2", "--start", "09:30:00", "--csv", csv.string(), path}), 0);

    // The same design through the run session at Max, as the window runs it.
    RunRig rig({9, 30, 0});
    rig.sheet = sheet;
    rig.host.process_time = "2";
    // The rig's runs give rows to the items a design file shows.
    rig.controller.set_speed(ProcessClock::kMax);
    rig.startpro();
    EXPECT_EQ(read(csv), results_csv(rig.controller.history()));
    EXPECT_EQ(read(csv).substr(0, 25), "time,Flowmeter 0 Flow In,");

    // --help must document --csv and exit status 4.
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(out.find("  --csv FILE         write every step's values"), std::string::npos);
    EXPECT_NE(out.find("4 the run ran but its captures"), std::string::npos);
}

// Exit 4 means the run finished but its captures could not be saved. Cases: /dev/full, a
// directory, and a path under a missing directory.
TEST_F(HeadlessRunnerTest, CapturesThatCannotBeWrittenExit4AndSaySoOnce)
{
    build_chain();
    std::string path = save();
    struct Case {
        const char* name;
        std::string data;
        std::string reason;
    };
    const Case cases[] = {
        {"a full disk", "/dev/full", "No space left on device"},
        {"a directory", dir.string(), "Is a directory"},
        {"a missing directory", (dir / "missing" / "data.dat").string(),
         "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run({"--minutes", "0.1", "--capture", "2", "--data", c.data, "--start",
                       "09:30:00", "--json", path}),
                  4);
        // The message names the file and the system's reason, once, with the time of the first
        // lost capture. 09:30:03 is the first capture of a 2-second interval from 09:30:00, as in
        // StoredSettingsAreTheDefaults.
        EXPECT_EQ(err, "flowrig-run: results file " + c.data + ": " + c.reason +
                           "; captures from 09:30:03 on were not written\n");
        // The JSON still shows a run that ended by time.
        EXPECT_NE(out.find("\"ended_by\": \"time\""), std::string::npos); // the run ran
    }
}

TEST_F(HeadlessRunnerTest, ACsvFileThatCannotBeWrittenExits4)
{
    // A CSV path under a missing directory gives exit 4, with a message that begins with that
    // path. An empty --csv name is a usage error, exit 64.
    build_chain();
    std::string csv = (dir / "missing" / "run.csv").string();
    EXPECT_EQ(run({"--minutes", "0.05", "--csv", csv, save()}), 4);
    EXPECT_EQ(err.rfind("flowrig-run: CSV file " + csv + ": ", 0), 0u);
    EXPECT_EQ(run({"--csv", "", save()}), 64);
}

// --scenario: the design it names beside it, its events in the JSON and the CSV, the
// same bytes on every run, and every way a scenario is refused before anything runs.
TEST_F(HeadlessRunnerTest, ScenarioPlaysItsEventsToTheSameBytesEveryTime)
{
    // The design lives in a subdirectory that the scenario names relatively, so the name resolves
    // against the scenario's own directory. play() gives no design on the command line.
    build_chain();
    fs::create_directories(dir / "lesson");
    save("lesson/line.pro");
    const std::string scenario = (dir / "lesson" / "trip.frs").string();
    // Events are at mm:ss or plain seconds: a manual set at 2 s, a trip at 4 s, a clear between 5
    // and 8 s, and at 9 s a note that asks to pause.
    std::ofstream(scenario, std::ios::binary) << R"({"design": "line.pro", "seed": 7, "events": [
        {"at": "00:02", "set": "Pump 0.manual=40"},
        {"at": "00:04", "fault": "trip", "item": "Pump 0"},
        {"between": ["00:05", "00:08"], "clear": "Pump 0"},
        {"at": 9, "note": "Watch the vessel level", "pause": true}]})";
    auto play = [&](const std::string& csv) {
        return run({"--scenario", scenario, "--minutes", "0.2", "--start", "10:00:00", "--json",
                    "--csv", (dir / csv).string()});
    };
    // Playing twice with the same seed must give identical JSON and identical CSV bytes.
    ASSERT_EQ(play("first.csv"), 0) << err;
    const std::string json = out;
    EXPECT_EQ(err, "");
    ASSERT_EQ(play("second.csv"), 0);
    EXPECT_EQ(out, json);
    EXPECT_EQ(read(dir / "first.csv"), read(dir / "second.csv"));

    // The headless run does not wait at a note.
    EXPECT_NE(json.find("\"steps\": 12"), std::string::npos) << json;
    EXPECT_NE(json.find("\"events\": [{\"at\": \"00:02\", \"item\": \"Pump 0\", \"event\": "
                        "\"set manual=40\"}, {\"at\": \"00:04\", \"item\": \"Pump 0\", "
                        "\"event\": \"trip began\"}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"scenario\": \"" + scenario + "\""), std::string::npos);
    std::string csv = read(dir / "first.csv");
    EXPECT_NE(csv.find(",Vessel 0 % Volume,events\r\n"), std::string::npos);
    // At 2 s the pump's manual is 40, so its two columns read 40. At 4 s the trip drops them to 0,
    // while the flowmeter columns stay at 100.
    EXPECT_NE(csv.find("\r\n00:00:02,100,100,100,40,40,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n00:00:04,100,100,100,0,0,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",Pump 0 trip began\r\n"), std::string::npos);
    EXPECT_NE(csv.find(",Watch the vessel level\r\n"), std::string::npos);

    // A design given on the command line takes the place of the one it names.
    std::string other = save("other.pro");
    // The design path given here replaces line.pro, and the JSON echoes it.
    EXPECT_EQ(run({"--scenario", scenario, "--minutes", "0.05", "--json", other}), 0);
    EXPECT_NE(out.find("\"design\": \"" + other + "\""), std::string::npos);
}

// Each broken scenario stops before the run. Exit 3 is for a scenario or design that cannot be
// read, exit 64 for a refused event or an item not placed. stdout stays empty, and the data file
// named for captures is never created.
TEST_F(HeadlessRunnerTest, ABadScenarioRunsNothing)
{
    build_chain();
    std::string design = save("line.pro");
    struct Case {
        const char* name;
        std::string text; // none: no file
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"no file", "", 3, "flowrig-run: scenario SCENARIO could not be read\n"},
        {"a bad event",
         "{\"design\": \"line.pro\", \"events\": [\n{\"at\": 1, \"note\": \"ok\"},\n"
         "{\"at\": 2, \"set\": \"Pump 0.manual=abc\"}]}",
         64,
         "flowrig-run: scenario SCENARIO: line 3: \"set\" Pump 0.manual=abc is refused: Wrong "
         "input, try again!\n"},
        {"an item not placed",
         "{\"design\": \"line.pro\", \"events\": [\n{\"at\": 2, \"fault\": \"stick\", "
         "\"item\": \"Valve 4\"}]}",
         64, "flowrig-run: scenario SCENARIO: line 2: Valve 4 is not placed in the design\n"},
        {"a design that is not there", "{\"design\": \"gone.pro\", \"events\": []}", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same path serves every case, so it is removed first. In the "no file" case nothing
        // is written and the file stays absent.
        std::string scenario = (dir / "s.frs").string();
        fs::remove(scenario);
        if (!c.text.empty())
            std::ofstream(scenario, std::ios::binary) << c.text;
        std::string data = (dir / "never.dat").string();
        fs::remove(data);
        EXPECT_EQ(run({"--scenario", scenario, "--capture", "1", "--data", data, "--json"}),
                  c.status);
        EXPECT_EQ(out, "");
        std::string want = c.err;
        // The SCENARIO placeholder in the expected text is swapped for the real path; 8 is the
        // placeholder's length.
        if (auto at = want.find("SCENARIO"); at != std::string::npos)
            want.replace(at, 8, scenario);
        // Only the start of stderr is compared, so an empty expected text accepts any message.
        EXPECT_EQ(err.substr(0, want.size()), want) << err;
        EXPECT_FALSE(fs::exists(data));
    }
    // An empty scenario name is a usage error.
    EXPECT_EQ(run({"--scenario", ""}), 64);
}

} // namespace
} // namespace flowrig::testing
