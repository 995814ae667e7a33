// One whole step of the largest design: every item's step and the grid refresh, by
// the cell-by-cell steps and by the run plan; and a step as a run makes it (the
// session's passes, the grid, the history) at Max without a window.

#include "maximal_design.h"

#include "model/services.h"
#include "simulation/results_grid.h"
#include "simulation/run_host.h"
#include "simulation/run_plan.h"
#include "simulation/run_session.h"
#include "simulation/sim_clock.h"
#include "simulation/steps.h"

#include <benchmark/benchmark.h>

#include <type_traits>

namespace {

using namespace flowrig;

class CountingMessages : public Messages {
public:
    MsgAnswer show(std::string_view, std::string_view, MsgIcon, MsgButtons) override
    {
        ++count;
        return MsgAnswer::Ok;
    }
    int count = 0;
};

class CountingPainter : public FlowPainter {
public:
    void flow_line(double, double, double, double, std::uint32_t) override { ++count; }
    long count = 0;
};

template <class Engine> void whole_step(benchmark::State& state, bool with_grid)
{
    Flowsheet sheet;
    bench::build_maximal_design(sheet);
    CountingMessages messages;
    CountingPainter painter;
    SimulatedClock clock(WallTime{10, 0, 0});
    RunState run_state;
    Engine steps(sheet, messages, painter, clock, run_state);
    if constexpr (std::is_same_v<Engine, RunPlan>)
        steps.compile();
    ResultsGrid grid;
    grid.setup(sheet.grid_row_count(), 1350);
    auto visible = [&](int slot) { return icon_shown_by_mark(sheet, slot); };
    GridRefresher rows;
    rows.layout(sheet, visible, "##.00");
    const int start = slot_of(Kind::Flowmeter, 0);
    for (auto _ : state) {
        clock.advance_by(1);
        steps.starting_step(start);
        // The cell-by-cell steps with the whole grid's refresh, the plan with the
        // grid a run keeps up to date.
        if (with_grid && std::is_same_v<Engine, RunPlan>)
            rows.refresh(grid);
        else if (with_grid)
            grid.refresh(sheet, visible, "##.00");
        benchmark::DoNotOptimize(grid.cell(2, 1).data());
    }
    if (messages.count != 0)
        state.SkipWithError("the design raised messages");
    state.counters["lines"] =
        static_cast<double>(painter.count) / static_cast<double>(state.iterations());
}
void BM_WholeStepOfMaximalDesign(benchmark::State& state) { whole_step<FlowSteps>(state, true); }
BENCHMARK(BM_WholeStepOfMaximalDesign)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PlanStepOfMaximalDesign(benchmark::State& state) { whole_step<RunPlan>(state, false); }
BENCHMARK(BM_PlanStepOfMaximalDesign)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PlanStepAndGridOfMaximalDesign(benchmark::State& state)
{
    whole_step<RunPlan>(state, true);
}
BENCHMARK(BM_PlanStepAndGridOfMaximalDesign)->Repetitions(5)->ReportAggregatesOnly(true);

class NoFile : public ResultsFile {
public:
    bool write(const std::string&, std::string_view, bool) override { return true; }
};

// A step as a run makes it at Max without a window: the passes around it, the grid,
// the history; 3,600 steps per run (what a 60-minute run costs is steps times this).
void BM_RunStepOfMaximalDesign(benchmark::State& state)
{
    Flowsheet sheet;
    bench::build_maximal_design(sheet);
    CountingMessages messages;
    NullFlowPainter painter;
    SimulatedClock clock(WallTime{10, 0, 0});
    NoFile file;
    RunSession session(sheet, messages, clock, painter, file);
    session.set_speed(ProcessClock::kMax);
    SettingsTable table;
    table.at(settings::kCellWidth) = Cell(1350.0);
    table.at(settings::kNumberFormat) = Cell("##.00");
    RunSettings settings = run_settings_of(table);
    settings.icons = IconRule::Marked;
    settings.process_time_text = "1000000";
    session.start(settings);
    std::int64_t first = session.result().steps;
    for (auto _ : state) {
        std::int64_t steps = session.result().steps;
        while (session.result().steps == steps && session.step()) {
        }
    }
    state.counters["steps"] = static_cast<double>(session.result().steps - first);
    if (messages.count != 0)
        state.SkipWithError("the design raised messages");
}
BENCHMARK(BM_RunStepOfMaximalDesign)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
