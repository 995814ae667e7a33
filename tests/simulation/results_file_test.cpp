// The results data file on the disk: a capture is written whole or not at all.

#include "simulation/capture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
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

// Runs `body` in a child and gives its exit status, or -1 when it did not end
// within five seconds (it is killed then): a write that blocks for good fails the
// test instead of hanging it.
int in_child(const std::function<int()>& body)
{
    pid_t child = fork();
    if (child == 0)
        _exit(body());
    for (int waited = 0; waited < 500; ++waited) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

TEST(ResultsFileTest, APipeIsWrittenWhenReadAndRefusedWithoutAReader)
{
    TempDir dir;
    const fs::path fifo = dir.path / "data.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    // Nobody reads: the capture fails at once and says why.
    for (bool append : {false, true})
        EXPECT_EQ(in_child([&] {
                      DiskResultsFile file;
                      bool written = file.write(fifo.string(), "\"line\"\r\n", append);
                      return !written && file.failure_reason() == "no program reads the pipe" ? 0
                                                                                              : 1;
                  }),
                  0)
            << (append ? "appending" : "from empty");

    // A reader gets the capture; once it has gone the next capture fails.
    EXPECT_EQ(in_child([&] {
                  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
                  DiskResultsFile file;
                  if (!file.write(fifo.string(), "\"one\"\r\n", false))
                      return 1;
                  char got[16] = {};
                  if (read(reader, got, sizeof got) != 7 || std::string(got) != "\"one\"\r\n")
                      return 2;
                  close(reader);
                  bool written = file.write(fifo.string(), "\"two\"\r\n", true);
                  return !written && file.failure_reason() == "no program reads the pipe" ? 0 : 3;
              }),
              0);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(ResultsFileTest, TheFailureTextNamesFileReasonAndTime)
{
    EXPECT_EQ(capture_failure_text({"/data/x.dat", "No space left on device", "10:00:07"}),
              "results file /data/x.dat: No space left on device; captures from 10:00:07 on were "
              "not written");
}

} // namespace
} // namespace flowrig
