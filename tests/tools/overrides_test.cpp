// flowrig-run --set: each kind's fields, settings, links, refusals and their
// messages, and the inputs the JSON echoes.

#include "simulation/fakes.h"

#include "files/design_file.h"
#include "run_main.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace flowrig::testing {
namespace {

namespace fs = std::filesystem;

// F0 (start, 100) -> P0 (manual 50 %) -> D0 (manual 30 %): output 1 to V0 (end),
// output 2 to C0 (end, manual 100 %). Pump 1 is counted but was never dragged on.
class OverridesTest : public ::testing::Test {
protected:
    // Writes one design and its settings to design.pro. Each test then changes it only through
    // --set.
    OverridesTest()
    {
        dir = fs::temp_directory_path() /
              ("flowrig-set-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        Flowsheet sheet;
        DesignBuilder design{sheet};
        design.start_flowmeter(0, 100);
        design.place(Kind::Pump, 0);
        design.pump_manual(0, 50);
        design.place(Kind::Pump, 1);
        sheet.at(attr::kDragMark, slot_of(Kind::Pump, 1)) = Cell(0.0);
        design.place(Kind::DivertValve, 0);
        design.valve_manual(0, 30);
        design.place(Kind::Vessel, 0, kPositionEnd);
        design.vessel(0, 10000, 90, 1);
        design.place(Kind::ControlValve, 0, kPositionEnd);
        design.control_manual(0, 100);
        design.link(Kind::Flowmeter, 0, Kind::Pump, 0);
        design.link(Kind::Pump, 0, Kind::DivertValve, 0);
        design.link(Kind::DivertValve, 0, Kind::Vessel, 0, 1);
        design.link(Kind::DivertValve, 0, Kind::ControlValve, 0, 2);
        SettingsTable settings;
        // A stored length of 1/60 minute is one step, so each case's JSON shows the state after a
        // single step. The interval of 0 means no captures, and RefusedValuesStopBeforeTheRun
        // checks that data.dat never appears.
        settings.at(1, 0) = Cell(1 / 60.0);
        settings.at(1, 1) = Cell(0.0);
        settings.at(2, 2) = Cell((dir / "data.dat").string());
        settings.at(2, 3) = Cell(1350.0);
        settings.at(0, 4) = Cell("##.00");
        path = (dir / "design.pro").string();
        std::ofstream(path, std::ios::binary) << write_design(sheet, settings);
    }
    ~OverridesTest() override { fs::remove_all(dir); }

    // Every run adds --json and start 10:00:00, then each override as its own --set pair, then any
    // extra options, with the design path last.
    int run(std::vector<std::string> sets, std::vector<std::string> options = {})
    {
        std::vector<std::string> args = {"--json", "--start", "10:00:00"};
        for (const std::string& s : sets) {
            args.push_back("--set");
            args.push_back(s);
        }
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(path);
        std::ostringstream o, e;
        int status = run_main(args, o, e);
        out = o.str();
        err = e.str();
        return status;
    }

    fs::path dir;
    std::string path;
    std::string out, err;
};

constexpr const char* kBelowZero = "One or more values are set to below zero, adjust the value(s)";
constexpr const char* kWrongInput = "Flowrig: Wrong input, try again!\n";
// 2 followed by 308 zeros: beyond the largest double.
const std::string kHuge = "2" + std::string(308, '0');
constexpr const char* kAboveNineteen = "One or more Equipment numbers is set to greater then 19, 0 "
                                       "to 19 is the allowed equipment numbers";

TEST_F(OverridesTest, AcceptedValuesChangeTheRun)
{
    struct Case {
        std::vector<std::string> sets;
        std::string json_part; // in the results after one step
        std::string err = "";
    };
    // Worked numbers: the baseline pump passes 50 of 100. Valve 0 at 80 % sends 40 of that 50 to
    // output 1 and 10 to output 2. At its own 30 % it sends 15 to vessel 0 and 35 to control valve
    // 0, which at 25 % passes 8.75. Vessel 0 with an output of 7 holds 15 - 7 = 8.
    const Case cases[] = {
        {{}, "{\"kind\": \"Pump\", \"number\": 0, \"flow_in\": 100, \"flow_out\": 50}"},
        {{"Pump 0.manual=40"},
         "{\"kind\": \"Pump\", \"number\": 0, \"flow_in\": 100, "
         "\"flow_out\": 40}"},
        {{"Flowmeter 0.flow_in=60"},
         "{\"kind\": \"Flowmeter\", \"number\": 0, \"flow_in\": 60, "
         "\"flow_out\": 60}"},
        {{"Flowmeter 0.manual_open=50"},
         "{\"kind\": \"Flowmeter\", \"number\": 0, "
         "\"flow_in\": 100, \"flow_out\": 50}"},
        {{"Valve 0.manual_open=80"}, "\"flow_in\": 50, \"out1\": 40, \"out2\": 10}"},
        {{"Control Valve 0.manual_open=25"},
         "{\"kind\": \"Control Valve\", \"number\": 0, "
         "\"flow_in\": 35, \"flow_out\": 8.75}"},
        {{"Vessel 0.output_flow=7"}, "\"flow_in\": 15, \"flow_out\": 7, \"volume\": 8"},
        // The last --set of a field wins; other fields keep theirs.
        {{"Pump 0.manual=10", "Pump 0.manual=20", "Valve 0.manual_open=50"},
         "\"flow_in\": 20, \"out1\": 10, \"out2\": 10}"},
        // An option group: the pump follows control valve 0, which has no flow yet to
        // be proportional to.
        {{"Pump 0.flow_rate_output_control=control_valve"},
         "{\"kind\": \"Pump\", \"number\": 0, \"flow_in\": 100, \"flow_out\": 0}",
         "Flowrig: Error : Calculation overflow has occured, adjust data\n"},
        // A link, both sides: the flowmeter now feeds vessel 0, the pump nothing.
        {{"Vessel 0.input=Flowmeter 0"},
         "{\"kind\": \"Vessel\", \"number\": 0, "
         "\"flow_in\": 100, \"flow_out\": 1, \"volume\": 99"},
        {{"Vessel 0.input=Flowmeter 0"},
         "{\"kind\": \"Pump\", \"number\": 0, \"flow_in\": 0, "
         "\"flow_out\": 0}"},
        // A kind alone keeps the number the record holds (0 here).
        {{"Vessel 0.input=Flowmeter"},
         "{\"kind\": \"Vessel\", \"number\": 0, \"flow_in\": 100, \"flow_out\": 1, \"volume\": 99"},
        // Position 1 is the flowmeter's; two starts are then the run's refusal (below).
        {{"Flowmeter 0.position=1"}, "\"ended_by\": \"time\""},
        {{"settings.process_time=0.05"}, "{\"steps\": 3, "},
        {{"Pump 0.manual=40"},
         "\"inputs\": {\"design\": \"DESIGN\", \"overrides\": "
         "[\"Pump 0.manual=40\"], \"start\": \"10:00:00\", "
         "\"minutes\": 0.016666666666666666, \"capture\": 0}}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.sets));
        EXPECT_EQ(run(c.sets), 0);
        EXPECT_EQ(err, c.err);
        std::string part = c.json_part;
        // The DESIGN placeholder is swapped for the fixture's design path; 6 is the placeholder's
        // length.
        if (size_t at = part.find("DESIGN"); at != std::string::npos)
            part.replace(at, 6, path);
        EXPECT_NE(out.find(part), std::string::npos) << out;
    }
}

// Every refusal leaves stdout empty, and no case ever creates the data file.
TEST_F(OverridesTest, RefusedValuesStopBeforeTheRun)
{
    auto usage = [](const std::string& text) {
        return "flowrig-run: " + text + "\nTry 'flowrig-run --help'.\n";
    };
    struct Case {
        std::vector<std::string> sets;
        int status;
        std::string err;
    };
    // All cases exit 64 except the last, exit 2: there the override is accepted, but the run then
    // finds no flowmeter at position 1. A good override placed before a refused one does not save
    // the run.
    const Case cases[] = {
        // The dialogs' Apply checks, each box titled with the kind name.
        {{"Pump 0.manual=-1"}, 64, std::string("Pump: ") + kBelowZero + "\n"},
        {{"Pump 0.position=1"},
         64,
         "Pump: Position of Pump is incorrect, position can be 0 or 2 only\n"},
        {{"Vessel 0.position=3"},
         64,
         "Vessel: Position of Vessel is incorrect, position can be 0 or 2 only\n"},
        {{"Vessel 0.volume=-10"}, 64, std::string("Vessel: ") + kBelowZero + "\n"},
        {{"Flowmeter 0.tank_level_number=20"},
         64,
         std::string("Flowmeter: ") + kAboveNineteen + "\n"},
        {{"Control Valve 0.input=Vessel 20"},
         64,
         std::string("Control Valve: ") + kAboveNineteen + "\n"},
        {{"Valve 0.position=1"},
         64,
         "Valve: Position of Valve is incorrect, position can be 0 or 2 only\n"},
        {{"Pump 0.input=Pump 1"},
         64,
         "Flowrig: Error : Cannot have same equipment type connected !\n"},
        {{"Vessel 0.volume=1e999"},
         64,
         "Flowrig: Error : Calculation overflow has occured, adjust data\n"},
        // What the field's keys refuse, were the value typed there: after Apply's checks,
        // the dialog's warning.
        {{"Pump 0.manual=abc"}, 64, kWrongInput},
        {{"Pump 0.manual=4O"}, 64, kWrongInput},
        {{"Pump 0.manual= 40"}, 64, kWrongInput},
        {{"Pump 0.tank_number=1.5"}, 64, kWrongInput},
        {{"Flowmeter 0.flow_in=-5"}, 64, kWrongInput},
        {{"Flowmeter 0.flow_in=1e3"}, 64, kWrongInput},
        {{"Control Valve 0.tank_level_level=-5"}, 64, kWrongInput},
        {{"Vessel 0.input=Flowmeter 0.5"}, 64, kWrongInput},
        {{"Vessel 0.input=Flowmeter x"}, 64, kWrongInput},
        // A good override before a refused one is no help: nothing runs.
        {{"Pump 0.manual=40", "Pump 0.manual=-1"}, 64, std::string("Pump: ") + kBelowZero + "\n"},
        // Names and shapes --set does not know, read before the design.
        {{"Pump 0.speed=40"},
         64,
         usage("unknown field 'Pump 0.speed' (see flowrig-run --help-fields)")},
        {{"Vessel 0.manual=1"},
         64,
         usage("unknown field 'Vessel 0.manual' (see flowrig-run --help-fields)")},
        {{"settings.speed=1"},
         64,
         usage("unknown setting 'settings.speed' (see flowrig-run --help-fields)")},
        {{"settings.decimals=3"},
         64,
         usage("settings.decimals takes .00, .000, .0000, .00000 or .000000, not '3'")},
        // A number beyond the number range, which every use of the setting would stop at.
        {{"settings.process_time=" + kHuge},
         64,
         usage("settings.process_time takes a number between -1.8e308 and 1.8e308, not '" + kHuge +
               "'")},
        {{"settings.capture_interval=1e999"},
         64,
         usage("settings.capture_interval takes a number between -1.8e308 and 1.8e308, not "
               "'1e999'")},
        {{"settings.cell_width=-1e400"},
         64,
         usage("settings.cell_width takes a number between -1.8e308 and 1.8e308, not '-1e400'")},
        {{"Pump 0.high_level=yes"}, 64, usage("Pump 0.high_level takes 0 or 1, not 'yes'")},
        {{"Valve 0.adjustments=auto"},
         64,
         usage("Valve 0.adjustments takes tank_level, time or manual, not 'auto'")},
        {{"Pump 0.input=vessel 0"},
         64,
         usage("Pump 0.input takes \"Select\" or a kind and a number, as \"Vessel 0\", not "
               "'vessel 0'")},
        {{"Pump 0.manual"},
         64,
         usage("option --set takes KIND N.FIELD=VALUE or settings.NAME=VALUE, not "
               "'Pump 0.manual'")},
        {{"pump 0.manual=4"},
         64,
         usage("option --set takes KIND N.FIELD=VALUE, KIND as Pump, Vessel, Control Valve, "
               "Valve or Flowmeter and N 0 to 19, not 'pump 0.manual=4'")},
        {{"Pump 20.manual=4"},
         64,
         usage("option --set takes KIND N.FIELD=VALUE, KIND as Pump, Vessel, Control Valve, "
               "Valve or Flowmeter and N 0 to 19, not 'Pump 20.manual=4'")},
        // Items the design does not place: beyond the count, or never dragged on.
        {{"Vessel 1.volume=5"},
         64,
         "flowrig-run: Vessel 1 is not placed in the design (--set \"Vessel 1.volume=5\")\n"},
        {{"Pump 1.manual=5"},
         64,
         "flowrig-run: Pump 1 is not placed in the design (--set \"Pump 1.manual=5\")\n"},
        // The run's own checks still come after the overrides.
        {{"Flowmeter 0.position=0"},
         2,
         "Flowrig: Error : There is no Flowmeter to commence the process.  Process must start "
         "with a Flowmeter at position 1. !\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.sets));
        EXPECT_EQ(run(c.sets), c.status);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(out, "");
    }
    EXPECT_FALSE(fs::exists(dir / "data.dat"));
}

// Settings take the dialogs' texts: decimals as ".000" and the data file as a path. A 1-second
// interval over 0.05 minutes (3 steps) captures a row at 10:00:02 with three decimals, and the
// JSON echoes minutes 0.05 and capture 1.
TEST_F(OverridesTest, SettingsTakeTheDialogsTexts)
{
    fs::path data = dir / "other.dat";
    ASSERT_EQ(run({"settings.capture_interval=1", "settings.data_file=" + data.string(),
                   "settings.decimals=.000", "settings.process_time=0.05"}),
              0);
    std::ifstream in(data, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(bytes.find("\"10:00:02"), std::string::npos);
    EXPECT_NE(bytes.find("100.000 "), std::string::npos);
    EXPECT_NE(out.find("\"minutes\": 0.05, \"capture\": 1}"), std::string::npos) << out;

    // --set comes after the options it overlaps.
    EXPECT_EQ(run({"settings.process_time=0.05"}, {"--minutes", "1"}), 0);
    // The --set value of 0.05 minutes wins over --minutes 1, giving 3 steps rather than 60.
    EXPECT_EQ(out.rfind("{\"steps\": 3, ", 0), 0u);
}

TEST_F(OverridesTest, HelpFieldsListsEveryKindAndTheSettings)
{
    std::ostringstream o, e;
    // --help-fields prints each kind's heading, then each field with what it takes and its dialog
    // label. The two position lines show that some kinds take 0 or 2 and one also takes 1.
    EXPECT_EQ(run_main({"--help-fields"}, o, e), 0);
    for (const char* line :
         {"\nPump\n", "\nVessel\n", "\nFlowmeter\n", "\nControl Valve\n", "\nValve\n",
          "  manual                  a number                    \"Manually  (100)%\"\n",
          "  output_2                Select | KIND N             \"Output item 2 :\"\n",
          // What each field takes, as its keys and Apply's checks let it.
          "  position                0 or 2                      \"Position :\"\n",
          "  position                0, 1 or 2                   \"Position :\"\n",
          "  tank_number             a whole number, 0 to 19     \"Tank Number :\"\n",
          "  time_minute             a whole number              \"Time : / Minute\"\n",
          "  manual_open             any text                    \"Manually (100%): / Open %\"\n",
          "  high_level              0 or 1                      \"High Level \"\n",
          "  capture_interval        seconds                     "
          "\"Capture results intervals (seconds):\"\n"})
        EXPECT_NE(o.str().find(line), std::string::npos) << line;
    // Listing the fields writes nothing to stderr.
    EXPECT_EQ(e.str(), "");
}

} // namespace
} // namespace flowrig::testing
