// flowrig-run as a separate process: --version and the smallest design that runs (what
// a sweep pays per run besides the run), the largest design for 60 minutes of process
// time with and without captures (processor time and resident memory of each run), and
// the processor share of a --realtime run.

#include "maximal_design.h"

#include "files/design_file.h"
#include "settings/settings_table.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace flowrig;

// flowrig-run sits one directory above the benchmark programs in the build tree.
fs::path runner_path()
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "flowrig-run";
}

const fs::path& work_dir()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / "flowrig-runner-bench"; // one, reused by every run
        fs::create_directories(d);
        Flowsheet sheet;
        bench::build_maximal_design(sheet);
        SettingsTable settings;
        settings.at(1, 0) = Cell(60.0);
        settings.at(1, 1) = Cell(0.0);
        settings.at(2, 2) = Cell((d / "data.dat").string());
        settings.at(0, 3) = Cell(1788.0);
        settings.at(1, 3) = Cell(9528.0);
        settings.at(2, 3) = Cell(1350.0);
        settings.at(0, 4) = Cell("##.00");
        settings.at(1, 4) = Cell(0.0);
        std::ofstream(d / "maximal.pro", std::ios::binary) << write_design(sheet, settings);
        return d;
    }();
    return dir;
}

// Runs flowrig-run with `args`; its exit status, or -1. `usage` gets the run's
// processor time and peak resident memory.
int spawn_runner(const std::vector<std::string>& args, rusage* usage = nullptr)
{
    std::string program = runner_path().string();
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage own{};
    wait4(pid, &status, 0, usage ? usage : &own);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double cpu_seconds(const rusage& u)
{
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs flowrig-run `state.iterations()` times; reports the processor time of one run
// (user + system, ms) and the largest resident memory of any (MB).
void run_each_iteration(benchmark::State& state, const std::vector<std::string>& args)
{
    double cpu = 0;
    long max_rss_kb = 0;
    for (auto _ : state) {
        rusage usage{};
        if (spawn_runner(args, &usage) != 0) {
            state.SkipWithError("flowrig-run failed");
            break;
        }
        cpu += cpu_seconds(usage);
        max_rss_kb = std::max(max_rss_kb, usage.ru_maxrss);
    }
    state.counters["cpu_ms"] = state.iterations() ? 1000 * cpu / state.iterations() : 0;
    state.counters["max_rss_MB"] = static_cast<double>(max_rss_kb) / 1024;
}

// A starting flowmeter into an ending vessel: the least a run needs.
const fs::path& small_design()
{
    static const fs::path path = [] {
        Flowsheet sheet;
        sheet.count(Kind::Flowmeter) = 1;
        sheet.count(Kind::Vessel) = 1;
        int f = slot_of(Kind::Flowmeter, 0), v = slot_of(Kind::Vessel, 0);
        for (int s : {f, v}) {
            sheet.at(attr::kConfigured, s) = Cell::boolean(true);
            sheet.at(attr::kDragMark, s) = Cell("y");
            sheet.at(attr::kAnchorX, s) = Cell(600.0 + 400 * s);
            sheet.at(attr::kAnchorY, s) = Cell(2000.0);
        }
        sheet.at(attr::kPosition, f) = Cell("1");
        sheet.at(attr::kPosition, v) = Cell("2");
        sheet.at(attr::kFlowmeterSetFlow, f) = Cell("100");
        sheet.at(attr::kFlowIn, f) = Cell("100");
        sheet.at(attr::kFlowmeterManual, f) = Cell::boolean(true);
        sheet.at(attr::kFlowmeterManualOpen, f) = Cell("100");
        sheet.at(attr::kOutputKind, f) = Cell("Vessel");
        sheet.at(attr::kOutputNumber, f) = Cell("0");
        sheet.at(attr::kInputKind, v) = Cell("Flowmeter");
        sheet.at(attr::kInputNumber, v) = Cell(0);
        sheet.at(attr::kVesselCapacity, v) = Cell("1000000");
        sheet.at(attr::kVesselOverfill, v) = Cell("100");
        sheet.at(attr::kVesselOutlet, v) = Cell("1");
        SettingsTable settings;
        settings.at(settings::kProcessTime) = Cell(1.0);
        settings.at(settings::kCaptureInterval) = Cell(0.0);
        settings.at(settings::kDataFile) = Cell((work_dir() / "small.dat").string());
        settings.at(settings::kCellWidth) = Cell(1350.0);
        settings.at(settings::kNumberFormat) = Cell("##.00");
        fs::path p = work_dir() / "small.pro";
        std::ofstream(p, std::ios::binary) << write_design(sheet, settings);
        return p;
    }();
    return path;
}

void BM_RunnerVersion(benchmark::State& state) { run_each_iteration(state, {"--version"}); }
BENCHMARK(BM_RunnerVersion)->Iterations(200)->UseRealTime()->Unit(benchmark::kMillisecond);

// The smallest design for one minute (60 steps), its final state as JSON.
void BM_RunnerSmallDesign(benchmark::State& state)
{
    run_each_iteration(state, {"--json", "--start", "10:00:00", small_design().string()});
}
BENCHMARK(BM_RunnerSmallDesign)->Iterations(200)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RunnerSixtyMinutes(benchmark::State& state)
{
    const std::string capture = std::to_string(state.range(0));
    const std::string design = (work_dir() / "maximal.pro").string();
    const std::string data = (work_dir() / "data.dat").string();
    run_each_iteration(state, {"--minutes", "60", "--capture", capture, "--data", data, "--start",
                               "10:00:00", design});
    std::error_code ec;
    auto size = fs::file_size(data, ec);
    state.counters["data_MB"] = ec ? 0.0 : static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_RunnerSixtyMinutes)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

double children_cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Three real seconds of --realtime: the share of one core the runner used.
void BM_RealtimeCpuShare(benchmark::State& state)
{
    const std::string design = (work_dir() / "maximal.pro").string();
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        double cpu_before = children_cpu_seconds();
        auto t0 = std::chrono::steady_clock::now();
        spawn_runner({"--realtime", "--minutes", "0.05", "--capture", "0", design});
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += children_cpu_seconds() - cpu_before;
    }
    state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
}
BENCHMARK(BM_RealtimeCpuShare)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
