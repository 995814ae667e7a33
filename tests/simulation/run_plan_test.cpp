// The run plan against the cell-by-cell steps: on random designs, with every kind
// of odd cell a design file or a dialog can leave, both make the same cells,
// messages, errors and line colours, step after step, also when the design changes
// between steps. Then the faults, which only the plan knows.

#include "fakes.h"

#include "../../bench/maximal_design.h"
#include "simulation/run_plan.h"
#include "simulation/steps.h"

#include <gtest/gtest.h>

#include <random>

namespace flowrig::testing {
namespace {

// One engine over its own copy of a design.
template <class Engine> struct Bench {
    Flowsheet sheet;
    RecordingMessages messages;
    RecordingPainter painter;
    SimulatedClock clock{WallTime{10, 58, 0}};
    RunState state;
    // The engine is declared after every member it is handed, since members are built in the order
    // they are declared.
    Engine engine{sheet, messages, painter, clock, state};
    std::vector<std::string> errors; // of the starting step, which the run reports

    // A false return is recorded as "flowmeter" and a RunError as its code and description, so the
    // two engines must agree on both.
    void step(int start)
    {
        try {
            if (!engine.starting_step(start))
                errors.push_back("flowmeter");
        } catch (const RunError& e) {
            errors.push_back(std::to_string(e.code()) + e.description());
        }
    }
};

// Runs the same design through the cell-by-cell steps and through the run plan, each on its own
// copy.
struct Both {
    Bench<FlowSteps> reference;
    Bench<RunPlan> plan;

    // Compares messages, errors, every drawn line with its ends and colour, the stop state, the
    // current slot and every cell of every slot. The ASSERTs only leave this function, so the
    // caller checks HasFatalFailure.
    void compare(int step) const
    {
        SCOPED_TRACE(::testing::Message() << "after step " << step);
        ASSERT_EQ(plan.messages.texts(), reference.messages.texts());
        ASSERT_EQ(plan.errors, reference.errors);
        ASSERT_EQ(plan.painter.lines.size(), reference.painter.lines.size());
        for (size_t i = 0; i < plan.painter.lines.size(); ++i) {
            const DrawnLine &a = plan.painter.lines[i], &b = reference.painter.lines[i];
            ASSERT_TRUE(a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 &&
                        a.colour == b.colour)
                << "line " << i;
        }
        ASSERT_EQ(plan.state.stop_requested, reference.state.stop_requested);
        ASSERT_EQ(plan.state.stop_message, reference.state.stop_message);
        ASSERT_EQ(plan.state.current_slot, reference.state.current_slot);
        for (int s = 0; s < kSlotCount; ++s)
            for (int a = 0; a < kAttributeCount; ++a)
                ASSERT_TRUE(plan.sheet.at(a, s) == reference.sheet.at(a, s))
                    << "slot " << s << " attribute " << a << ": plan '"
                    << plan.sheet.at(a, s).text() << "', cells '" << reference.sheet.at(a, s).text()
                    << "'";
    }
};

// Random designs: every kind, links good and bad, rules on and off, values of every
// form a cell can hold.
class DesignMaker {
public:
    explicit DesignMaker(unsigned seed) : random_(seed) {}

    // Places one to five items of each kind, about one in six at the end position; the starting
    // flowmeter gets no flow one time in four.
    void make(Flowsheet& sheet)
    {
        DesignBuilder d(sheet);
        for (Kind kind : kAllKinds) {
            int count = pick(1, 5);
            for (int n = 0; n < count; ++n)
                d.place(kind, n, pick(0, 5) == 0 ? kPositionEnd : kPositionBetween);
        }
        d.start_flowmeter(0, pick(0, 3) == 0 ? 0 : pick(1, 200));
        for (int s = 0; s < kSlotCount; ++s) {
            // Only items whose drag mark is "y" get cells, and the link kinds are left to links().
            if (sheet.at(attr::kDragMark, s).text() != "y")
                continue;
            for (int a = 1; a <= 18; ++a)
                if (a != attr::kInputKind && a != attr::kOutputKind && pick(0, 2) > 0)
                    sheet.at(a, s) = a % 4 == 1 ? flag() : value();
            sheet.at(attr::kControlManual, s) = flag();
            sheet.at(attr::kControlManualOpen, s) = value();
            links(sheet, s);
            // About one placed item in 31 gets a position that is text or the number 2.
            if (pick(0, 30) == 0)
                sheet.at(attr::kPosition, s) = pick(0, 1) ? Cell("x") : Cell(2.0);
            for (int a : {attr::kFlowIn, attr::kVolume, attr::kFlowOut, attr::kVesselLevel})
                if (pick(0, 6) == 0)
                    sheet.at(a, s) = value();
        }
        // Flowmeter 0 always gets position "1"; three times in four its rules, manual setting and
        // vessel are set so that it passes flow on.
        int f = slot_of(Kind::Flowmeter, 0);
        sheet.at(attr::kPosition, f) = Cell("1");
        sheet.at(attr::kFlowmeterManual, f) = flag();
        // Mostly a starting flowmeter that passes its flow on, so that chains run long.
        if (pick(0, 3) > 0) {
            for (int a : {attr::kFlowmeterLevelRule, attr::kFlowmeterTimeRule})
                sheet.at(a, f) = Cell::boolean(pick(0, 2) == 0);
            sheet.at(attr::kFlowmeterManual, f) = Cell::boolean(true);
            sheet.at(attr::kFlowmeterManualOpen, f) = Cell(static_cast<double>(pick(20, 100)));
            sheet.at(attr::kFlowmeterVessel, f) = Cell(0.0);
        }
    }

    // Rules switched and values changed at random on a design that holds together.
    void perturb(Flowsheet& sheet)
    {
        // Changes one attribute from 1 to 11 on about one item in four; the watched vessel is
        // changed only one time in six when chosen.
        for (int s = 0; s < kSlotCount; ++s) {
            if (sheet.at(attr::kDragMark, s).text() != "y" || pick(0, 3) > 0)
                continue;
            int a = pick(1, 11);
            if (a != attr::kWatchedVessel || pick(0, 5) == 0)
                sheet.at(a, s) = a % 4 == 1 || a == 8 || a == 9 ? flag() : value();
        }
    }

    // A change an event could make between steps: one cell of one item.
    void change(Flowsheet& sheet)
    {
        // Picks one of the first five items of a kind and one attribute; a link kind rewrites all
        // of that item's links.
        int s = slot_of(kAllKinds[static_cast<size_t>(pick(0, 4))], pick(0, 4));
        int a = pick(1, 18);
        if (a == attr::kInputKind || a == attr::kOutputKind || a == attr::kOutput2Kind)
            links(sheet, s);
        else
            sheet.at(a, s) = value();
    }

private:
    // Both ends of the range can be drawn.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // Mostly a real boolean, but now and then 1, 0, the text "-1" or the text "on".
    Cell flag()
    {
        switch (pick(0, 12)) {
        case 0: return Cell::boolean(false);
        case 1: return Cell(1.0);
        case 2: return Cell(0.0);
        case 3: return Cell("-1");
        case 4: return pick(0, 3) ? Cell::boolean(true) : Cell("on");
        default: return Cell::boolean(pick(0, 1) == 0);
        }
    }

    // Three times in four a number or numeric text; otherwise one of the odd forms: text, empty
    // text, an empty cell, 1e308, a negative number, "1e400", a flag or a decimal as text.
    Cell value()
    {
        if (pick(0, 3) > 0)
            return pick(0, 1) ? Cell(static_cast<double>(pick(0, 120)))
                              : Cell(std::to_string(pick(0, 100)));
        switch (pick(0, 16)) {
        case 0: return Cell("abc");
        case 1: return Cell("");
        case 2: return Cell();
        case 3: return Cell(1e308);
        case 4: return Cell(-7.0);
        case 5: return Cell("1e400");
        case 6: return Cell(0.0);
        case 7: return Cell(25.0);
        case 8: return flag();
        case 9: return Cell(std::to_string(pick(0, 100)));
        case 10: return Cell(std::to_string(pick(0, 4)) + ".5");
        default: return Cell(static_cast<double>(pick(0, 120)));
        }
    }

    // Each link is left as it is one time in four; otherwise it gets a kind name, a number and an
    // end point. The number is mostly 0 to 4 but 30 one time in 13, stored as a number or as text,
    // and the end x is -500 to 1500 in steps of 500.
    void links(Flowsheet& sheet, int s)
    {
        static const char* const kKinds[] = {"Pump",      "Vessel", "Control Valve", "Valve",
                                             "Flowmeter", "Select", "select",        ""};
        for (int a : {attr::kInputKind, attr::kOutputKind, attr::kOutput2Kind}) {
            if (pick(0, 3) == 0)
                continue;
            // Three times in four the kind is one of the first five names; otherwise also
            // "Select", lower-case "select" or an empty text.
            sheet.at(a, s) = Cell(kKinds[pick(0, 3) ? pick(0, 4) : pick(0, 7)]);
            int n = pick(0, 12) == 0 ? 30 : pick(0, 4);
            sheet.at(a + 1, s) = pick(0, 1) ? Cell(n) : Cell(std::to_string(n));
            int end = a == attr::kOutputKind    ? attr::kOutputEndX
                      : a == attr::kOutput2Kind ? attr::kOutput2EndX
                                                : attr::kInputEndX;
            sheet.at(end, s) = Cell(static_cast<double>(pick(-1, 3) * 500));
            sheet.at(end + 1, s) = Cell(700.0);
        }
    }

    std::mt19937 random_;
};

// 400 seeds of 12 steps each; both engines see the same elapsed minutes and clock, and every
// fourth step both sheets get the same one-cell change.
TEST(RunPlanTest, SameAsTheCellByCellStepsOnRandomDesigns)
{
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        Both both;
        DesignMaker maker(seed);
        maker.make(both.reference.sheet);
        both.plan.sheet = both.reference.sheet;
        both.plan.engine.compile();
        const int start = slot_of(Kind::Flowmeter, 0);
        for (int step = 1; step <= 12; ++step) {
            for (auto* state : {&both.reference.state, &both.plan.state})
                state->elapsed_minutes = step / 60.0 * 13;
            both.reference.clock.advance_by(17);
            both.plan.clock.advance_by(17);
            both.reference.step(start);
            both.plan.step(start);
            both.compare(step);
            // Stops at the first failing step, since later steps would only repeat it.
            if (::testing::Test::HasFatalFailure())
                return;
            if (step % 4 == 0) {
                // Both makers start from the same seed, so both sheets get the same change.
                const unsigned change_seed = seed * 100 + static_cast<unsigned>(step);
                DesignMaker(change_seed).change(both.reference.sheet);
                DesignMaker(change_seed).change(both.plan.sheet);
                // Only the plan is told of the change; the cell-by-cell steps read the cells anew
                // at each step.
                both.plan.engine.refresh();
            }
        }
    }
}

// The largest design, unchanged for seed 1 and perturbed for the others, runs 40 steps; unchanged,
// it draws 99 lines a step, 3960 in all.
TEST(RunPlanTest, SameAsTheCellByCellStepsOnTheLargestDesign)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        Both both;
        bench::build_maximal_design(both.reference.sheet);
        if (seed > 1)
            DesignMaker(seed).perturb(both.reference.sheet);
        both.plan.sheet = both.reference.sheet;
        both.plan.engine.compile();
        const int start = slot_of(Kind::Flowmeter, 0);
        for (int step = 1; step <= 40; ++step) {
            for (auto* state : {&both.reference.state, &both.plan.state})
                state->elapsed_minutes = step * 0.75;
            both.reference.clock.advance_by(23);
            both.plan.clock.advance_by(23);
            both.reference.step(start);
            both.plan.step(start);
            both.compare(step);
            if (::testing::Test::HasFatalFailure())
                return;
        }
        if (seed == 1)
            EXPECT_EQ(both.plan.painter.lines.size(), 40u * 99u);
    }
}

// The grid a run keeps up to date against the grid refreshed whole, on the random
// designs' runs: also with rows too few for the items (error 9 after those that fit).
TEST(RunPlanTest, GridKeptUpToDateIsTheGridRefreshedWhole)
{
    // Every third seed uses three decimals, and every fifth has only 6 rows; check, a whole
    // refresh and the kept refresh must give the same error code or none, and the same cells.
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        Bench<RunPlan> run;
        DesignMaker maker(seed);
        maker.make(run.sheet);
        run.engine.compile();
        auto visible = [&](int slot) { return icon_shown_by_mark(run.sheet, slot); };
        const std::string picture = seed % 3 == 0 ? "##.000" : "##.00";
        const int rows = seed % 5 == 0 ? 6 : run.sheet.grid_row_count();
        ResultsGrid whole, kept;
        whole.setup(rows, 1350);
        kept.setup(rows, 1350);
        GridRefresher refresher;
        refresher.layout(run.sheet, visible, picture);
        for (int step = 1; step <= 8; ++step) {
            run.step(slot_of(Kind::Flowmeter, 0));
            std::string whole_error, kept_error, checked_error;
            // check runs on the kept grid before its refresh, so its verdict has to match the
            // refresh's error without having written anything first.
            try {
                refresher.check(kept);
            } catch (const RunError& e) {
                checked_error = std::to_string(e.code());
            }
            try {
                whole.refresh(run.sheet, visible, picture);
            } catch (const RunError& e) {
                whole_error = std::to_string(e.code());
            }
            try {
                refresher.refresh(kept);
            } catch (const RunError& e) {
                kept_error = std::to_string(e.code());
            }
            ASSERT_EQ(kept_error, whole_error) << "step " << step;
            ASSERT_EQ(checked_error, whole_error) << "step " << step;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < ResultsGrid::kColumns; ++c)
                    ASSERT_EQ(kept.cell(r, c), whole.cell(r, c))
                        << "step " << step << " row " << r << " column " << c;
            // At step 4 a cell changes and pump 0 is hidden, so both the engine and the
            // refresher's layout must be redone before the next step.
            if (step == 4) {
                DesignMaker(seed + 7).change(run.sheet);
                run.sheet.at(attr::kDragMark, slot_of(Kind::Pump, 0)) = Cell("n");
                run.engine.refresh();
                refresher.layout(run.sheet, visible, picture);
            }
            // At step 6 both grids are blanked and the refresher forgets what it wrote, so the
            // next kept refresh must rewrite every cell.
            if (step == 6) {
                whole.clear(rows);
                kept.clear(rows);
                refresher.forget();
            }
        }
    }
}

// refresh answers true only when a design cell changed since the last compile or refresh: a run
// value such as flow in does not count, and a second refresh with no new change answers false.
TEST(RunPlanTest, RefreshesOnlyWhenTheDesignChanged)
{
    Flowsheet sheet;
    RecordingMessages messages;
    RecordingPainter painter;
    SimulatedClock clock;
    RunState state;
    RunPlan plan(sheet, messages, painter, clock, state);
    DesignBuilder d(sheet);
    d.start_flowmeter(0, 100);
    plan.compile();
    sheet.at(attr::kFlowIn, slot_of(Kind::Flowmeter, 0)) = Cell(5.0); // a run value
    EXPECT_FALSE(plan.refresh());
    sheet.at(attr::kFlowmeterManualOpen, slot_of(Kind::Flowmeter, 0)) = Cell(50.0);
    EXPECT_TRUE(plan.refresh());
    EXPECT_FALSE(plan.refresh());
}

} // namespace
} // namespace flowrig::testing
