// The window's run between steps: the share of one core a run on the real clock
// uses while it waits for its steps (three steps of the largest design).

#include "../maximal_design.h"

#include "app/run_window_host.h"
#include "settings/settings_table.h"
#include "simulation/capture.h"
#include "simulation/run_controller.h"
#include "simulation/run_settings.h"
#include "simulation/sim_clock.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace {

using namespace flowrig;

// Answers every message box with Ok without showing anything, so no box can stop the run while it
// is being measured.
class SilentMessages : public Messages {
public:
    MsgAnswer show(std::string_view, std::string_view, MsgIcon, MsgButtons) override
    {
        return MsgAnswer::Ok;
    }
};

// Reports every write as done without touching any file.
class NoFile : public ResultsFile {
public:
    bool write(const std::string&, std::string_view, bool) override { return true; }
};

// Processor time of the whole process, summed over all its threads, in seconds. For example, 2 s
// and 500000000 ns gives 2.5.
double cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_WindowRunCpuShare(benchmark::State& state)
{
    Flowsheet sheet;
    bench::build_maximal_design(sheet);
    SettingsTable settings;
    settings.at(1, 1) = Cell(0.0);
    settings.at(2, 3) = Cell(1350.0);
    settings.at(0, 4) = Cell("##.00");
    SilentMessages messages;
    SystemClock clock;
    QTableWidget grid;
    QLabel start, end, now;
    NullFlowPainter painter;
    NoFile file;
    RunController controller(sheet, messages, clock, painter, file);
    RunWindowHost host(controller, &grid, {nullptr, &start, nullptr, &end, nullptr, &now});
    RunSettings run = run_settings_of(settings);
    run.process_time_text = "0.05";
    run.icons = IconRule::Marked;
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        double c0 = cpu_seconds();
        auto t0 = std::chrono::steady_clock::now();
        QEventLoop loop;
        // The loop blocks until the host emits run_ended, and only then does the iteration read
        // its clocks.
        QObject::connect(&host, &RunWindowHost::run_ended, &loop, &QEventLoop::quit);
        // When start refuses the settings, no loop runs and the iteration times only the attempt.
        if (controller.start(run)) {
            host.drive();
            loop.exec();
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += cpu_seconds() - c0;
    }
    // Processor time over wall time: 0.3 s of processor time over 3 s of wall time gives 10. A
    // zero wall time reports 0 rather than dividing by it.
    state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
}
BENCHMARK(BM_WindowRunCpuShare)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Keeps any platform already set in QT_QPA_PLATFORM and falls back to offscreen, so the
    // benchmark needs no display.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The application object must exist before the benchmark builds its widgets.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
