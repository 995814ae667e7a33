// The results data file on the disk: a capture is written whole or not at all.

#include "simulation/capture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace flowrig {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    TempDir() : path(fs::temp_directory_path() / ("flowrig_results_" + std::to_string(getpid())))
    {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

std::string contents(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(ResultsFileTest, FilesThatCannotBeWrittenAreRefusedWithTheirReason)
{
    TempDir dir;
    struct Case {
        const char* name;
        fs::path path;
        const char* reason;
    };
    const Case cases[] = {
        {"a directory", dir.path, "Is a directory"},
        {"a missing directory", dir.path / "missing" / "data.dat", "No such file or directory"},
    };
    for (const Case& c : cases) {
        for (bool append : {false, true}) {
            SCOPED_TRACE(c.name);
            DiskResultsFile file;
            EXPECT_FALSE(file.write(c.path.string(), "\"line\"\r\n", append));
            EXPECT_EQ(file.failure_reason(), c.reason);
        }
    }
}

TEST(ResultsFileTest, AppendsAndStartsFromEmpty)
{
    TempDir dir;
    fs::path p = dir.path / "data.dat";
    {
        std::ofstream(p) << "old";
    }
    DiskResultsFile file;
    ASSERT_TRUE(file.write(p.string(), "one\r\n", false));
    ASSERT_TRUE(file.write(p.string(), "two\r\n", true));
    EXPECT_EQ(contents(p), "one\r\ntwo\r\n");
}

// A disk that fills up half way through a capture: the file size limit makes the
// write stop part way. Run in a child, so the limit stays there.
TEST(ResultsFileTest, ACaptureCutShortIsTakenBackWhole)
{
    TempDir dir;
    fs::path p = dir.path / "data.dat";
    const std::string first(100, 'a');
    {
        std::ofstream(p, std::ios::binary) << first;
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{150, 150};
        setrlimit(RLIMIT_FSIZE, &limit);
        DiskResultsFile file;
        bool written = file.write(p.string(), std::string(100, 'b'), true);
        _exit(!written && file.failure_reason() == "File too large" ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(contents(p), first); // not a byte of the failed capture
}

TEST(ResultsFileTest, TheFailureTextNamesFileReasonAndTime)
{
    EXPECT_EQ(capture_failure_text({"/data/x.dat", "No space left on device", "10:00:07"}),
              "results file /data/x.dat: No space left on device; captures from 10:00:07 on were "
              "not written");
}

} // namespace
} // namespace flowrig
