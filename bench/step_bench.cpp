// One whole step of the largest design: every item's step and the grid refresh.

#include "maximal_design.h"

#include "model/services.h"
#include "simulation/results_grid.h"
#include "simulation/run_host.h"
#include "simulation/sim_clock.h"
#include "simulation/steps.h"

#include <benchmark/benchmark.h>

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

void BM_WholeStepOfMaximalDesign(benchmark::State& state)
{
    Flowsheet sheet;
    bench::build_maximal_design(sheet);
    CountingMessages messages;
    CountingPainter painter;
    SimulatedClock clock(WallTime{10, 0, 0});
    RunState run_state;
    FlowSteps steps(sheet, messages, painter, clock, run_state);
    ResultsGrid grid;
    grid.setup(sheet.grid_row_count(), 1350);
    auto visible = [&](int slot) { return icon_shown_by_mark(sheet, slot); };
    const int start = slot_of(Kind::Flowmeter, 0);
    for (auto _ : state) {
        clock.advance_by(1);
        steps.starting_step(start);
        grid.refresh(sheet, visible, "##.00");
        benchmark::DoNotOptimize(grid.cell(2, 1).data());
    }
    if (messages.count != 0)
        state.SkipWithError("the design raised messages");
    state.counters["lines"] =
        static_cast<double>(painter.count) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeStepOfMaximalDesign)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
