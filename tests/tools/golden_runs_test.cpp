// The runs of tests/data/golden: flowrig-run makes exactly the captures, CSV, JSON
// and messages it made before the steps ran on a compiled plan.

#include "run_main.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace flowrig {
namespace {

namespace fs = std::filesystem;

// The golden files sit under the test data directory that the FLOWRIG_TEST_DATA macro names.
const fs::path kGolden = fs::path(FLOWRIG_TEST_DATA) / "golden";

// A file that cannot be opened reads as "(missing)", so a missing output matches only a missing
// golden file.
std::string bytes_of(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "(missing)";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct GoldenRun {
    std::string name, minutes, capture;
    int status = 0;
};

// Each line of runs.txt that is not blank and does not start with '#' gives a name, minutes,
// capture interval and expected exit status, separated by whitespace.
std::vector<GoldenRun> golden_runs()
{
    std::vector<GoldenRun> runs;
    std::ifstream list(kGolden / "runs.txt");
    std::string line;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        GoldenRun run;
        words >> run.name >> run.minutes >> run.capture >> run.status;
        runs.push_back(run);
    }
    return runs;
}

// Runs in a directory of its own, as the runs were made: the names are relative.
class InDirectory {
public:
    // Clears and enters a fresh directory so the run's relative file names land there. The
    // destructor returns to the directory that was current before.
    explicit InDirectory(const fs::path& dir) : before_(fs::current_path())
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    ~InDirectory() { fs::current_path(before_); }

private:
    fs::path before_;
};

TEST(GoldenRunsTest, SameBytesAsBeforeThePlan)
{
    const std::vector<GoldenRun> runs = golden_runs();
    // Catches an unreadable runs.txt, which would otherwise leave the loop with nothing to check
    // and the test passing.
    ASSERT_GE(runs.size(), 10u);
    const fs::path dir =
        fs::temp_directory_path() / ("flowrig-golden-" + std::to_string(::getpid()));
    for (const GoldenRun& run : runs) {
        SCOPED_TRACE(run.name);
        InDirectory here(dir / run.name);
        fs::copy_file(kGolden / (run.name + ".pro"), run.name + ".pro");
        std::ostringstream out, err;
        // All runs share these options and differ only in length and capture interval, matching
        // how the golden files were made.
        int status = run_main({"--minutes", run.minutes, "--capture", run.capture, "--data",
                               run.name + ".dat", "--decimals", "2", "--start", "10:58:30", "--csv",
                               run.name + ".csv", "--json", run.name + ".pro"},
                              out, err);
        EXPECT_EQ(status, run.status);
        EXPECT_EQ(out.str(), bytes_of(kGolden / (run.name + ".json")));
        EXPECT_EQ(err.str(), bytes_of(kGolden / (run.name + ".err")));
        EXPECT_EQ(bytes_of(run.name + ".csv"), bytes_of(kGolden / (run.name + ".csv")));
        // A run that has no golden .dat must not create one.
        if (fs::exists(kGolden / (run.name + ".dat")))
            EXPECT_EQ(bytes_of(run.name + ".dat"), bytes_of(kGolden / (run.name + ".dat")));
        else
            EXPECT_FALSE(fs::exists(run.name + ".dat"));
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace flowrig
