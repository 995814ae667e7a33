// The item steps: rules, hand-on, line colours, messages and the loop guard.

#include "fakes.h"

#include "simulation/steps.h"

#include <gtest/gtest.h>

namespace flowrig::testing {
namespace {

class StepsTest : public ::testing::Test {
protected:
    // steps is built from the five members declared above it, and members are constructed in
    // declaration order. Moving steps above any of them would hand it an object not yet
    // constructed.
    StepsTest() : steps(sheet, messages, painter, clock, state) {}

    // F0 (start, set flow 100, manual 100 %) -> P0 (manual 50 %) -> V0 (end item,
    // capacity 10000, outlet flow 1).
    void build_chain()
    {
        design.start_flowmeter(0, 100);
        design.place(Kind::Pump, 0);
        design.pump_manual(0, 50);
        design.place(Kind::Vessel, 0, kPositionEnd);
        design.vessel(0, 10000, 90, 1);
        design.link(Kind::Flowmeter, 0, Kind::Pump, 0);
        design.link(Kind::Pump, 0, Kind::Vessel, 0);
    }
    // Reads a cell through its leading number, so each expectation compares a plain double
    // whatever kind of cell the step wrote.
    double number(int attribute, int slot) { return sheet.at(attribute, slot).leading_number(); }

    Flowsheet sheet;
    RecordingMessages messages;
    RecordingPainter painter;
    // The clock reads 10:00:00 unless a test replaces it, as the rules test does to put it at
    // minute 10.
    SimulatedClock clock{WallTime{10, 0, 0}};
    RunState state;
    FlowSteps steps;
    // design is declared after sheet and writes into that same sheet, so everything it places is
    // what steps reads.
    DesignBuilder design{sheet};
};

TEST_F(StepsTest, ChainAfterOneStep)
{
    build_chain();
    // starting_step is expected to return true here. It also returns true in the loop tests below,
    // after a loop box has been shown.
    EXPECT_TRUE(steps.starting_step(slot_of(Kind::Flowmeter, 0)));
    EXPECT_DOUBLE_EQ(number(attr::kFlowOut, slot_of(Kind::Flowmeter, 0)), 100);
    // The pump's manual 50 % of the flowmeter's 100 gives 50.
    EXPECT_DOUBLE_EQ(number(attr::kFlowOut, slot_of(Kind::Pump, 0)), 50);
    // The vessel starts empty, takes the pump's 50 and loses its outlet flow of 1: 0 + 50 − 1 =
    // 49.
    EXPECT_DOUBLE_EQ(number(attr::kVolume, slot_of(Kind::Vessel, 0)), 49);
    // Attribute 5 of a vessel is volume over capacity times 100, as the correction test checks: 49
    // / 10000 × 100 = 0.49.
    EXPECT_DOUBLE_EQ(number(5, slot_of(Kind::Vessel, 0)), 0.49);
    // Every box a step shows is recorded, so an empty list means no step reported an error.
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(StepsTest, ChainAfterClearDataPassesNothing)
{
    build_chain();
    // Clearing the run values before the step takes away the flowmeter's set flow, so it passes on
    // 0.
    sheet.equipment.clear_run_values();
    steps.starting_step(slot_of(Kind::Flowmeter, 0));
    EXPECT_DOUBLE_EQ(number(attr::kFlowOut, slot_of(Kind::Flowmeter, 0)), 0);
    EXPECT_DOUBLE_EQ(number(attr::kFlowOut, slot_of(Kind::Pump, 0)), 0);
    // The vessel's step still runs and subtracts its outlet flow of 1 from an empty vessel, giving
    // −1 rather than 0.
    EXPECT_DOUBLE_EQ(number(attr::kVolume, slot_of(Kind::Vessel, 0)), -1);
}

TEST_F(StepsTest, DivertValveSplitsByManualPercent)
{
    design.start_flowmeter(0, 100);
    design.place(Kind::DivertValve, 0);
    // With manual 30 the valve sends 30 % to output 1 and the rest to output 2. Its volume cell
    // holds the output-1 share and its flow out holds the output-2 share.
    design.valve_manual(0, 30);
    design.place(Kind::Vessel, 0, kPositionEnd);
    design.place(Kind::Vessel, 1, kPositionEnd);
    design.vessel(0, 1000, 90, 0);
    design.vessel(1, 1000, 90, 0);
    design.link(Kind::Flowmeter, 0, Kind::DivertValve, 0);
    // The last argument of link picks the valve's output, 1 or 2.
    design.link(Kind::DivertValve, 0, Kind::Vessel, 0, 1);
    design.link(Kind::DivertValve, 0, Kind::Vessel, 1, 2);
    steps.starting_step(slot_of(Kind::Flowmeter, 0));
    int d = slot_of(Kind::DivertValve, 0);
    EXPECT_DOUBLE_EQ(number(attr::kVolume, d), 30);
    EXPECT_DOUBLE_EQ(number(attr::kFlowOut, d), 70);
    // Both vessels have outlet 0, so each volume equals what arrived: 30 on output 1 and 70 on
    // output 2.
    EXPECT_DOUBLE_EQ(number(attr::kVolume, slot_of(Kind::Vessel, 0)), 30);
    EXPECT_DOUBLE_EQ(number(attr::kVolume, slot_of(Kind::Vessel, 1)), 70);
}

// F0 -> P0 -> D0 -> (output 1: V0 -> C0, end item; output 2: F1, end item).
TEST_F(StepsTest, BranchedDesignStepsDepthFirst)
{
    design.start_flowmeter(0, 100);
    design.place(Kind::Pump, 0);
    design.pump_manual(0, 100);
    design.place(Kind::DivertValve, 0);
    design.valve_manual(0, 50);
    design.place(Kind::Vessel, 0);
    design.vessel(0, 10000, 90, 10);
    design.place(Kind::ControlValve, 0, kPositionEnd);
    design.control_manual(0, 100);
    design.place(Kind::Flowmeter, 1, kPositionEnd);
    sheet.at(5, slot_of(Kind::Flowmeter, 1)) = Cell::boolean(true);
    // Attribute 18 of a flowmeter scales its flow out as a percentage of its flow in (the last
    // test turns 107 into 53.5 with 50). At 100, F1 passes on all 50 it gets from D0.
    sheet.at(18, slot_of(Kind::Flowmeter, 1)) = Cell(100.0);
    design.place(Kind::Pump, 1); // the end items feed P1, whose step must not run
    design.place(Kind::Vessel, 1, kPositionEnd);
    design.vessel(1, 1000, 90, 0);
    design.link(Kind::Flowmeter, 0, Kind::Pump, 0);
    design.link(Kind::Pump, 0, Kind::DivertValve, 0);
    design.link(Kind::DivertValve, 0, Kind::Vessel, 0, 1);
    design.link(Kind::DivertValve, 0, Kind::Flowmeter, 1, 2);
    design.link(Kind::Vessel, 0, Kind::ControlValve, 0);
    design.link(Kind::ControlValve, 0, Kind::Pump, 1);
    design.link(Kind::Flowmeter, 1, Kind::Vessel, 1); // a flowmeter at position 2 runs it

    // The walk is depth first: D0's output-1 branch (V0, then C0) is drawn in full before output
    // 2's F1.
    steps.starting_step(slot_of(Kind::Flowmeter, 0));
    std::vector<double> order;
    for (const DrawnLine& l : painter.lines)
        order.push_back(l.x1);
    // Each line is expected to start at x = 1000 + 100 × the slot of the item that drew it, so the
    // x1 values name the items in drawing order. D0 appears twice, once per output.
    auto x = [](Kind k, int n) { return 1000.0 + 100 * slot_of(k, n); };
    std::vector<double> expected = {x(Kind::Flowmeter, 0),   x(Kind::Pump, 0),
                                    x(Kind::DivertValve, 0), x(Kind::DivertValve, 0),
                                    x(Kind::Vessel, 0),      x(Kind::ControlValve, 0),
                                    x(Kind::Flowmeter, 1)};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(messages.boxes.empty());
    // C0 is an end item: P1 got its flow in, but P1's step did not run.
    EXPECT_DOUBLE_EQ(number(attr::kFlowIn, slot_of(Kind::Pump, 1)), 10);
    EXPECT_DOUBLE_EQ(number(attr::kFlowOut, slot_of(Kind::Pump, 1)), 0);
    // F1 is an end item too, but a flowmeter hands on all the same.
    EXPECT_DOUBLE_EQ(number(attr::kVolume, slot_of(Kind::Vessel, 1)), 50);
}

TEST_F(StepsTest, LineColourFollowsTheSignOfTheFlow)
{
    struct Case {
        double flow;
        size_t lines;
        std::uint32_t colour;
    };
    // Zero flow draws no line at all, so no colour is checked for it; 5 expects green and −5 grey.
    const Case cases[] = {{5, 1, kFlowGreen}, {-5, 1, kFlowGrey}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flow);
        painter.lines.clear();
        design.place(Kind::Vessel, 0, kPositionEnd);
        design.place(Kind::Pump, 0);
        // The last argument of vessel is the outlet flow, whose sign the line colour follows.
        design.vessel(0, 100, 90, c.flow);
        design.link(Kind::Vessel, 0, Kind::Pump, 0);
        sheet.at(attr::kInputKind, slot_of(Kind::Vessel, 0)) = Cell("Pump");
        // The *_start methods take the item number, while the sheet is addressed by slot through
        // slot_of.
        steps.vessel_start(0);
        // ASSERT ends the test when the count differs, so lines[0] is read only when exactly one
        // line was expected and drawn.
        ASSERT_EQ(painter.lines.size(), c.lines);
        if (c.lines) {
            EXPECT_EQ(painter.lines[0].colour, c.colour);
        }
    }
}

TEST_F(StepsTest, MessagesOfTheSteps)
{
    struct Case {
        const char* name;
        std::function<void()> build;
        std::function<void()> run;
        std::string message;
    };
    // The cases share one sheet and run in order without a reset. Items from earlier cases stay
    // placed, each case uses its own item numbers, and only the box list is cleared between cases.
    const Case cases[] = {
        {"pump without input", [&] { design.place(Kind::Pump, 3); }, [&] { steps.pump_start(3); },
         "Pump No. 3 has no input process can not proceed !"},
        {"vessel without input", [&] { design.place(Kind::Vessel, 4); },
         [&] { steps.vessel_start(4); }, "Vessel No. 4 has no input, process can not proceed !"},
        {"control valve without input", [&] { design.place(Kind::ControlValve, 5); },
         [&] { steps.control_start(5); },
         "Control Valve No. 5 has no input, process can not proceed !"},
        {"divert valve without input", [&] { design.place(Kind::DivertValve, 6); },
         [&] { steps.valve_start(6); },
         "Divert Valve No. 6 has no input, process can not proceed !"},
        {"flowmeter with lower-case select",
         [&] {
             design.place(Kind::Flowmeter, 7);
             // Input kind "select" in lower case counts as no input for a flowmeter.
             sheet.at(attr::kInputKind, slot_of(Kind::Flowmeter, 7)) = Cell("select");
         },
         [&] { steps.flowmeter_start(7); },
         "Floemeter No. 7 has no input process can not proceed !"},
        {"flowmeter feeding a flowmeter",
         [&] {
             design.place(Kind::Flowmeter, 8);
             design.place(Kind::Flowmeter, 9);
             design.link(Kind::Flowmeter, 8, Kind::Flowmeter, 9);
             // F8 names Pump as its input, yet feeding another flowmeter is expected to bring the
             // no-input box naming F8.
             sheet.at(attr::kInputKind, slot_of(Kind::Flowmeter, 8)) = Cell("Pump");
         },
         [&] { steps.flowmeter_start(8); },
         "Flowmeter No. 8 has no input process can not proceed !"},
        {"pump feeding a pump",
         [&] {
             design.place(Kind::Pump, 1);
             design.place(Kind::Pump, 2);
             design.link(Kind::Pump, 1, Kind::Pump, 2);
             sheet.at(attr::kInputKind, slot_of(Kind::Pump, 1)) = Cell("Vessel");
         },
         [&] { steps.pump_start(1); }, kTwoInARow},
        {"vessel overfill",
         [&] {
             design.place(Kind::Vessel, 9, kPositionEnd);
             design.vessel(9, 100, 50, 0);
             sheet.at(attr::kInputKind, slot_of(Kind::Vessel, 9)) = Cell("Pump");
             // A flow in of 60 into vessel 9, built with capacity 100 and 50, is expected to bring
             // the overfill box.
             sheet.at(attr::kFlowIn, slot_of(Kind::Vessel, 9)) = Cell(60.0);
         },
         [&] { steps.vessel_start(9); }, "Vessel Number : 9 has overfilled !, Process will stop !"},
        {"capacity 0 divides by zero",
         [&] {
             design.place(Kind::Vessel, 10, kPositionEnd);
             sheet.at(attr::kInputKind, slot_of(Kind::Vessel, 10)) = Cell("Pump");
             // The capacity is never set, so it is 0, and the volume over capacity becomes 5 / 0.
             sheet.at(attr::kFlowIn, slot_of(Kind::Vessel, 10)) = Cell(5.0);
         },
         [&] { steps.vessel_start(10); },
         "Error : Calculation division by zero has occured, adjust data"},
        {"capacity 0 and volume 0 is an overflow",
         [&] {
             design.place(Kind::Vessel, 11, kPositionEnd);
             // With no flow in as well, the 0 / 0 case is reported as an overflow, not as a
             // division by zero.
             sheet.at(attr::kInputKind, slot_of(Kind::Vessel, 11)) = Cell("Pump");
         },
         [&] { steps.vessel_start(11); }, "Error : Calculation overflow has occured, adjust data"},
        {"rule flag that is no number",
         [&] {
             design.place(Kind::Pump, 12);
             int s = slot_of(Kind::Pump, 12);
             sheet.at(attr::kInputKind, s) = Cell("Vessel");
             sheet.at(attr::kFlowIn, s) = Cell(5.0);
             // The flag cell holds the text "yes" rather than a boolean, and the incompatible-data
             // box is expected.
             sheet.at(9, s) = Cell("yes");
         },
         [&] { steps.pump_start(12); }, "Error : Incompatable data error has occured, adjust data"},
        {"empty text as a check box",
         [&] {
             design.place(Kind::Pump, 13);
             int s = slot_of(Kind::Pump, 13);
             sheet.at(attr::kInputKind, s) = Cell("Vessel");
             sheet.at(attr::kFlowIn, s) = Cell(5.0);
             // An empty text cell read as a check box gives the same incompatible-data box.
             sheet.at(1, s) = Cell("");
         },
         [&] { steps.pump_start(13); }, "Error : Incompatable data error has occured, adjust data"},
        {"followed control valve without flow",
         [&] {
             design.place(Kind::Pump, 14);
             int s = slot_of(Kind::Pump, 14);
             sheet.at(attr::kInputKind, s) = Cell("Vessel");
             sheet.at(attr::kFlowIn, s) = Cell(5.0);
             sheet.at(11, s) = Cell::boolean(true);
             sheet.at(16, s) = Cell("0");
             sheet.at(17, s) = Cell(1);
             sheet.at(attr::kFlowIn, slot_of(Kind::ControlValve, 0)) = Cell(3.0);
         },
         [&] { steps.pump_start(14); },
         "Error : Calculation division by zero has occured, adjust data"},
        {"flow beyond the double range",
         [&] {
             design.place(Kind::Pump, 15);
             design.pump_manual(15, 1e300);
             int s = slot_of(Kind::Pump, 15);
             sheet.at(attr::kInputKind, s) = Cell("Vessel");
             // The text with a trailing unit still yields its leading number, 1e300. Times the
             // manual 1e300 % this is 1e300 × 1e300 / 100 = 1e598, beyond the double maximum of
             // about 1.8e308, so the overflow box is expected.
             sheet.at(attr::kFlowIn, s) = Cell("1e300 litres");
         },
         [&] { steps.pump_start(15); }, "Error : Calculation overflow has occured, adjust data"},
        {"item number outside the table",
         [&] {
             design.place(Kind::Pump, 16);
             int s = slot_of(Kind::Pump, 16);
             sheet.at(attr::kInputKind, s) = Cell("Vessel");
             sheet.at(attr::kOutputKind, s) = Cell("Vessel");
             // An output number of −3 lies outside the item table and ends in the
             // undetermined-error box.
             sheet.at(attr::kOutputNumber, s) = Cell(-3.0);
         },
         [&] { steps.pump_start(16); },
         "Error : Undetermined error has occured 9Index outside the table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.boxes.clear();
        c.build();
        c.run();
        // The expected vector holds one text, so any extra box fails the case.
        ASSERT_EQ(messages.texts(), std::vector<std::string>{c.message});
        // Every box carries the program's title.
        EXPECT_EQ(messages.boxes[0].title, "Flowrig");
    }
}

TEST_F(StepsTest, ErrorEndsOnlyItsOwnStep)
{
    // P0 -> V0 with capacity 0: V0's error is reported, P0 finishes its step.
    design.place(Kind::Pump, 0);
    design.pump_manual(0, 50);
    design.place(Kind::Vessel, 0, kPositionEnd);
    design.link(Kind::Pump, 0, Kind::Vessel, 0);
    // The cells of slot 0 are the pump's here; the flow-out check at the end reads the same slot.
    sheet.at(attr::kInputKind, 0) = Cell("Flowmeter");
    sheet.at(attr::kFlowIn, 0) = Cell(10.0);
    // The pump takes 10 in at manual 50 % and hands 5 to V0. V0's capacity of 0 brings the
    // division-by-zero box, yet the pump's own flow out stays 5.
    steps.pump_start(0);
    EXPECT_EQ(
        messages.texts(),
        std::vector<std::string>{"Error : Calculation division by zero has occured, adjust data"});
    EXPECT_DOUBLE_EQ(number(attr::kFlowOut, 0), 5);
}

TEST_F(StepsTest, RulesRunInOrderAndTheLastWins)
{
    struct Case {
        const char* name;
        std::function<void(int)> rules;
        double expected_out;
    };
    // Control valve with in 100, watched vessel 0 at level 40 %, clock minute 10,
    // run started at minute 0.
    const Case cases[] = {
        {"no rule keeps the last out", [](int) {}, 7},
        {"manual",
         [&](int s) {
             sheet.at(34, s) = Cell::boolean(true);
             sheet.at(35, s) = Cell(20.0);
         },
         20},
        {"time rule due",
         [&](int s) {
             sheet.at(9, s) = Cell::boolean(true);
             // The due time may be text: "10" is due at clock minute 10 with the run started at
             // minute 0, so the rule's 30 applies.
             sheet.at(10, s) = Cell("10");
             sheet.at(11, s) = Cell(30.0);
         },
         30},
        {"time rule not yet due",
         [&](int s) {
             sheet.at(9, s) = Cell::boolean(true);
             // At 11 the time rule is not yet due, and the out becomes the in, 100, rather than
             // the preset 7.
             sheet.at(10, s) = Cell(11.0);
             sheet.at(11, s) = Cell(30.0);
         },
         100},
        {"manual then level, the level wins",
         [&](int s) {
             sheet.at(34, s) = Cell::boolean(true);
             sheet.at(35, s) = Cell(20.0);
             sheet.at(1, s) = Cell::boolean(true);
             // The level rule runs after the manual rule. With the threshold equal to the watched
             // level, 40, it fires and replaces the manual 20 with 60.
             sheet.at(3, s) = Cell(40.0);
             sheet.at(4, s) = Cell(60.0);
         },
         60},
        {"level below, out = in",
         [&](int s) {
             sheet.at(34, s) = Cell::boolean(true);
             sheet.at(35, s) = Cell(20.0);
             sheet.at(1, s) = Cell::boolean(true);
             // With the threshold at 41, the level of 40 is below it, and the out falls back to
             // the in, 100, overriding the manual 20.
             sheet.at(3, s) = Cell(41.0);
             sheet.at(4, s) = Cell(60.0);
         },
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unlike the earlier case loops, each case here starts from a reset sheet, so no rule
        // cells leak from one case into the next.
        sheet.reset();
        int s = design.place(Kind::ControlValve, 0, kPositionEnd);
        sheet.at(attr::kInputKind, s) = Cell("Pump");
        sheet.at(attr::kFlowIn, s) = Cell(100.0);
        // The preset flow out of 7 shows whether any rule rewrote it: with no rule on it stays 7.
        sheet.at(attr::kFlowOut, s) = Cell(7.0);
        // The watched vessel's level is written straight into its attribute 5, the
        // volume-over-capacity percentage.
        sheet.at(5, slot_of(Kind::Vessel, 0)) = Cell(40.0);
        // Wall-clock minute 10 against a run that started at minute 0.
        clock = SimulatedClock(WallTime{10, 10, 0});
        state.run_start_minute = 0;
        c.rules(s);
        steps.control_start(0);
        EXPECT_DOUBLE_EQ(number(attr::kFlowOut, s), c.expected_out);
    }
}

TEST_F(StepsTest, VesselCorrectsItsVolumeByWhatItsOutputTook)
{
    struct Case {
        Kind output;
        double taken1, taken2;
        double expected_volume;
    };
    // Volume 100, in 10, outlet 5: 105 after step 2, then the correction.
    const Case cases[] = {
        {Kind::Pump, 4, 0, 111},         {Kind::Pump, 0, 0, 115},
        {Kind::ControlValve, 4, 0, 111}, {Kind::DivertValve, 3, 2, 110},
        {Kind::DivertValve, 0, 0, 115},  {Kind::Flowmeter, 4, 0, 105},
        {Kind::Flowmeter, -1, 0, 115},
    };
    // With nothing taken the volume ends at 115. A pump or control valve that took 4 leaves 111,
    // and a divert valve whose shares are 3 and 2 leaves 110. A flowmeter that took 4 leaves 105,
    // while one showing −1 leaves 115.
    for (const Case& c : cases) {
        SCOPED_TRACE(kind_name(c.output));
        sheet.reset();
        int v = design.place(Kind::Vessel, 0, kPositionEnd);
        design.vessel(0, 1000, 90, 5);
        design.place(c.output, 0);
        design.link(Kind::Vessel, 0, c.output, 0);
        sheet.at(attr::kInputKind, v) = Cell("Pump");
        sheet.at(attr::kFlowIn, v) = Cell(10.0);
        sheet.at(attr::kVolume, v) = Cell(100.0);
        int d = slot_of(c.output, 0);
        // A divert valve holds what it took across its volume cell (output 1) and its flow out
        // (output 2), so both are set; the other kinds hold it in flow out alone.
        if (c.output == Kind::DivertValve) {
            sheet.at(attr::kVolume, d) = Cell(c.taken1);
            sheet.at(attr::kFlowOut, d) = Cell(c.taken2);
        } else {
            sheet.at(attr::kFlowOut, d) = Cell(c.taken1);
        }
        steps.vessel_start(0);
        EXPECT_DOUBLE_EQ(number(attr::kVolume, v), c.expected_volume);
        // The level percentage follows the corrected volume, for example 111 / 1000 × 100 = 11.1.
        EXPECT_DOUBLE_EQ(number(5, v), c.expected_volume / 1000 * 100);
        // Whatever the output's kind, the vessel hands its outlet flow of 5 to that item's flow
        // in.
        EXPECT_DOUBLE_EQ(number(attr::kFlowIn, d), 5);
    }
}

TEST_F(StepsTest, LoopIsReportedWhereItClosesAndTheStepGoesOn)
{
    // F0 -> D0; D0 output 1 -> P0 -> D0 again (the loop), output 2 -> V0 (end item).
    design.start_flowmeter(0, 100);
    design.place(Kind::DivertValve, 0);
    // D0 sends 40 % of 100 to the pump on output 1 and 60 to V0 on output 2.
    design.valve_manual(0, 40);
    design.place(Kind::Pump, 0);
    design.pump_manual(0, 100);
    design.place(Kind::Vessel, 0, kPositionEnd);
    design.vessel(0, 1000, 90, 0);
    design.link(Kind::Flowmeter, 0, Kind::DivertValve, 0);
    design.link(Kind::DivertValve, 0, Kind::Pump, 0, 1);
    design.link(Kind::DivertValve, 0, Kind::Vessel, 0, 2);
    // This link closes the loop: P0 feeds D0 while D0's step is still in progress.
    design.link(Kind::Pump, 0, Kind::DivertValve, 0);
    sheet.at(attr::kInputKind, slot_of(Kind::DivertValve, 0)) = Cell("Flowmeter");

    // The loop box does not end the run; starting_step still returns true.
    EXPECT_TRUE(steps.starting_step(slot_of(Kind::Flowmeter, 0)));
    // The box names D0, the item where the loop closes, not the pump that leads back to it.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{link_loop_message(Kind::DivertValve, 0)});
    EXPECT_NE(messages.texts()[0].find("Divert Valve No. 0"), std::string::npos);
    // V0 receives the 60 from output 2, so D0's step went on after the loop was reported.
    EXPECT_DOUBLE_EQ(number(attr::kVolume, slot_of(Kind::Vessel, 0)), 60);
    // The pump's flow went into the valve's flow in, as the walk writes it.
    EXPECT_DOUBLE_EQ(number(attr::kFlowIn, slot_of(Kind::DivertValve, 0)), 40);
}

TEST_F(StepsTest, LoopBackToTheStartingFlowmeter)
{
    design.start_flowmeter(0, 10);
    design.place(Kind::Pump, 0);
    design.pump_manual(0, 100);
    design.link(Kind::Flowmeter, 0, Kind::Pump, 0);
    // The pump feeds the starting flowmeter, so the loop closes at F0 itself and the box names F0.
    design.link(Kind::Pump, 0, Kind::Flowmeter, 0);
    EXPECT_TRUE(steps.starting_step(slot_of(Kind::Flowmeter, 0)));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{link_loop_message(Kind::Flowmeter, 0)});
}

TEST_F(StepsTest, ItemReachedTwiceWithoutLoopRunsEachTime)
{
    // Both outputs of D0 name V0; V0 is not in progress when output 2 reaches it.
    design.start_flowmeter(0, 100);
    design.place(Kind::DivertValve, 0);
    design.valve_manual(0, 30);
    design.place(Kind::Vessel, 0, kPositionEnd);
    design.vessel(0, 1000, 90, 0);
    design.link(Kind::Flowmeter, 0, Kind::DivertValve, 0);
    design.link(Kind::DivertValve, 0, Kind::Vessel, 0, 1);
    // Both outputs name V0: the 30 arrives first and V0's step completes, then the 70 arrives, and
    // no loop is reported.
    design.link(Kind::DivertValve, 0, Kind::Vessel, 0, 2);
    steps.starting_step(slot_of(Kind::Flowmeter, 0));
    EXPECT_TRUE(messages.boxes.empty());
    // V0 ends with 30 + 70 = 100, since its outlet flow is 0.
    EXPECT_DOUBLE_EQ(number(attr::kVolume, slot_of(Kind::Vessel, 0)), 100);
}

TEST_F(StepsTest, StartingFlowmeterAddsItsInputItemsOut)
{
    int f = design.start_flowmeter(0, 100);
    sheet.at(attr::kInputKind, f) = Cell("Vessel");
    // The input number may be text: "2" picks vessel 2, whose flow out of 7 is added to the set
    // flow of 100.
    sheet.at(attr::kInputNumber, f) = Cell("2");
    sheet.at(attr::kFlowOut, slot_of(Kind::Vessel, 2)) = Cell(7.0);
    sheet.at(18, f) = Cell(50.0);
    steps.starting_step(f);
    EXPECT_DOUBLE_EQ(number(attr::kFlowIn, f), 107);
    // Attribute 18 scales the flow out as a percentage of the flow in: 107 × 50 / 100 = 53.5.
    EXPECT_DOUBLE_EQ(number(attr::kFlowOut, f), 53.5);
}

} // namespace
} // namespace flowrig::testing
