// flowrig-run on the largest design for 60 minutes of process time, as a separate
// process, with and without captures; and the processor share of a --realtime run.

#include "maximal_design.h"

#include "files/design_file.h"
#include "settings/settings_table.h"

#include <benchmark/benchmark.h>

#include <chrono>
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

// Runs flowrig-run with `args`; its exit status, or -1.
int spawn_runner(const std::vector<std::string>& args)
{
    std::string program = runner_path().string();
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_RunnerSixtyMinutes(benchmark::State& state)
{
    const std::string capture = std::to_string(state.range(0));
    const std::string design = (work_dir() / "maximal.pro").string();
    const std::string data = (work_dir() / "data.dat").string();
    for (auto _ : state) {
        if (spawn_runner({"--minutes", "60", "--capture", capture, "--data", data, "--start",
                          "10:00:00", design}) != 0) {
            state.SkipWithError("flowrig-run failed");
            break;
        }
    }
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
