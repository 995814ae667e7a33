/*
 * Tests save_file_safely and remove_stale_temporaries against pipes with and without a reader,
 * /dev/fd and /proc/self/fd names, symlinks, device nodes, leftover temporary files and a full
 * disk. Each test works in a fresh directory under the system temp directory: SetUp makes it and
 * TearDown removes it. Most tests then use names() to check that nothing but the expected entries
 * sits beside the target. save_error turns the RunError a save throws into its code, so the tests
 * can compare it with the codes they expect. A result of 0 means the save returned without
 * throwing.
 */
#include "files/safe_save.h"
#include "model/run_error.h"

#include "support/small_disk.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace flowrig;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF endings intact, so the contents compare byte for byte with what was
// saved.
std::string read_all(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Only RunError is caught; any other exception escapes and fails the test. 0 stands for a save
// that returned normally.
int save_error(const std::string& path, std::string_view bytes)
{
    try {
        save_file_safely(path, bytes);
        return 0;
    } catch (const RunError& e) {
        return e.code();
    }
}

std::string read_fd_to_end(int fd)
{
    std::string out;
    char buf[4096];
    ssize_t n = 0;
    // The loop stops when read returns 0, which for a pipe happens only once every write end is
    // closed, or -1, which ends it like end of file.
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    return out;
}

// A process id that is certainly not running: a child that has ended and been reaped.
pid_t ended_process()
{
    // The child leaves through _exit so it skips the runner's exit handlers and stream flushes
    // copied from the parent. waitpid reaps it, so its pid no longer names even a zombie.
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class SafeSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pid and the test name keep parallel runs and separate tests out of each other's
        // directory. remove_all clears one left behind by an earlier crashed run.
        dir_ = fs::temp_directory_path() /
               ("flowrig-safe-save-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string at(const std::string& name) const { return (dir_ / name).string(); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_))
            out.push_back(e.path().filename().string());
        // Sorted, so comparisons do not depend on the order directory iteration happens to give.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir_;
};

TEST_F(SafeSave, APipeWithAReaderGetsTheBytesAndStaysAPipe)
{
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    // Opening a fifo for reading blocks until a writer opens it, so this thread waits on the save.
    auto reader = std::async(std::launch::async, [&] {
        int fd = ::open(at("fifo").c_str(), O_RDONLY);
        std::string got = read_fd_to_end(fd);
        ::close(fd);
        return got;
    });
    // The reader may not have opened yet: a save that finds none fails, so try again.
    int error = 57;
    // Up to 500 tries 2 ms apart gives the reader about a second to open. error stays 57 if it
    // never does.
    for (int attempt = 0; attempt < 500 && error == 57; ++attempt) {
        error = save_error(at("fifo"), "time,Pump 0 flow\r\n");
        if (error == 57)
            ::usleep(2000);
    }
    EXPECT_EQ(error, 0);
    EXPECT_EQ(reader.get(), "time,Pump 0 flow\r\n");
    // The target is still a fifo and has not been swapped for a regular file.
    EXPECT_TRUE(fs::is_fifo(at("fifo")));
    EXPECT_EQ(names(), std::vector<std::string>{"fifo"});
}

TEST_F(SafeSave, APipeNobodyReadsFailsAtOnceAndStaysAPipe)
{
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    // The call returns at all, so the save does not wait in open for a reader that never comes.
    EXPECT_EQ(save_error(at("fifo"), "bytes"), 57);
    EXPECT_TRUE(fs::is_fifo(at("fifo")));
    EXPECT_EQ(names(), std::vector<std::string>{"fifo"});
}

TEST_F(SafeSave, DescriptorNamesWriteIntoWhatTheDescriptorIs)
{
    // A pipe as standard output would be: /dev/fd/N, /proc/self/fd/N and a link to one.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // fds[1] is the write end. All three paths name it, so each successful save adds one row to
    // the same pipe.
    const std::string n = std::to_string(fds[1]);
    fs::create_symlink("/dev/fd/" + n, dir_ / "out-link");
    for (const std::string& path : {"/dev/fd/" + n, "/proc/self/fd/" + n, at("out-link")}) {
        EXPECT_EQ(save_error(path, "row\r\n"), 0) << path;
    }
    ::close(fds[1]);
    // The write end has to be closed first, or read_fd_to_end would block waiting for more. Three
    // rows show that each path was written into.
    EXPECT_EQ(read_fd_to_end(fds[0]), "row\r\nrow\r\nrow\r\n");
    ::close(fds[0]);
    EXPECT_TRUE(fs::is_symlink(dir_ / "out-link"));

    // A file the shell opened for appending (>>) keeps what it had.
    std::ofstream(at("log")) << "before\n";
    // O_APPEND puts the saved bytes after the existing line instead of over it.
    int log = ::open(at("log").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(log, 0);
    EXPECT_EQ(save_error("/dev/fd/" + std::to_string(log), "after\n"), 0);
    ::close(log);
    EXPECT_EQ(read_all(dir_ / "log"), "before\nafter\n");

    // A descriptor that is not open names nothing: refused, nothing made.
    EXPECT_EQ(save_error("/dev/fd/987", "x"), 75);

    // A reader that went away is a failed write, not the end of the program.
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    // Writing to a pipe with no reader raises SIGPIPE unless it is ignored. The test reaches the
    // check only if the save survives that and reports 57.
    EXPECT_EQ(save_error("/dev/fd/" + std::to_string(fds[1]), "lost"), 57);
    ::close(fds[1]);
}

TEST_F(SafeSave, ALinkToAMissingFileMakesTheFileAndStaysALink)
{
    // A relative link target resolves against the link's own directory, so made.csv is created
    // next to link.csv.
    fs::create_symlink("made.csv", dir_ / "link.csv");
    ASSERT_EQ(save_error(at("link.csv"), "rows"), 0);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.csv"));
    EXPECT_EQ(read_all(dir_ / "made.csv"), "rows");
}

TEST_F(SafeSave, DeviceNodesAreWrittenIntoOrRefusedNeverReplaced)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making device nodes needs root (CI runs as root)";
    // Nodes of our own, never the machine's: a null device and a disk device.
    ASSERT_EQ(::mknod(at("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(::mknod(at("disk").c_str(), S_IFBLK | 0600, makedev(7, 250)), 0);
    fs::create_symlink(dir_ / "null", dir_ / "null-link");
    // Each case names a node, the code expected from saving into it, and a check that the node
    // kept its kind.
    struct Case {
        const char* name;
        int error;
        bool (*still)(const fs::path&);
    } cases[] = {
        {"null", 0, [](const fs::path& p) { return fs::is_character_file(p); }},
        {"null-link", 0, [](const fs::path& p) { return fs::is_symlink(p); }},
        {"disk", 75, [](const fs::path& p) { return fs::is_block_file(p); }},
    };
    for (const Case& c : cases) {
        // The null node and the link to it take the bytes. The block node is refused with 75 and
        // stays a block node.
        EXPECT_EQ(save_error(at(c.name), std::string(300, 'x')), c.error) << c.name;
        EXPECT_TRUE(c.still(dir_ / c.name)) << c.name;
    }
    EXPECT_TRUE(fs::is_character_file(dir_ / "null"));
    // No temporary file is left beside any of the three.
    EXPECT_EQ(names(), (std::vector<std::string>{"disk", "null", "null-link"}));
}

TEST_F(SafeSave, StaleTemporariesOfEndedProcessesGo)
{
    const std::string dead = std::to_string(ended_process());
    const std::string alive = std::to_string(::getpid());
    const std::vector<std::string> left = {
        ".a.csv." + dead + "-0.tmp",  // a save of a.csv killed half way
        ".a.csv." + alive + "-7.tmp", // a save going on in this process
        ".b.csv." + dead + "-2.tmp",  // another target's
        ".a.csv.backup.tmp",          // not one of ours
        "a.csv." + dead + "-0.tmp",   // not hidden: not one of ours
    };
    for (const std::string& name : left)
        std::ofstream(at(name)) << "partial";

    // Saving a.csv removes only hidden .a.csv.<pid>-<n>.tmp entries whose pid is not running. This
    // process's entry, b.csv's entry and the names outside that pattern all stay.
    ASSERT_EQ(save_error(at("a.csv"), "new"), 0);
    EXPECT_EQ(read_all(dir_ / "a.csv"), "new");
    std::vector<std::string> after = {"." + std::string("a.csv.") + alive + "-7.tmp",
                                      ".a.csv.backup.tmp", ".b.csv." + dead + "-2.tmp", "a.csv",
                                      "a.csv." + dead + "-0.tmp"};
    std::sort(after.begin(), after.end());
    EXPECT_EQ(names(), after) << "only a.csv's stale temporary goes when a.csv is saved";

    // At start the state directory is swept of every target's.
    remove_stale_temporaries(dir_.string());
    // The sweep also takes b.csv's dead-process temporary, but still spares the live one and the
    // names that do not match.
    after.erase(std::find(after.begin(), after.end(), ".b.csv." + dead + "-2.tmp"));
    EXPECT_EQ(names(), after);
}

TEST_F(SafeSave, AFullDiskKeepsThePreviousFile)
{
    test::SmallDisk disk("safe-save", 64);
    // When the small disk cannot be mounted, the test is skipped with the reason it gives.
    if (!disk.mounted())
        GTEST_SKIP() << disk.why_not();
    const std::string target = disk.file("results.csv");
    std::ofstream(target) << "the previous results";
    disk.fill();
    // Every size, from one byte to well past a single buffer, fails with kDiskFull and leaves the
    // old contents in place.
    for (size_t size : {size_t{1}, size_t{100}, size_t{70000}}) {
        EXPECT_EQ(save_error(target, std::string(size, 'r')), err::kDiskFull) << size;
        EXPECT_EQ(read_all(target), "the previous results") << size;
    }
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(fs::path(target).parent_path()))
        ++files;
    EXPECT_EQ(files, 2) << "the target and the filler; no temporary file is left";
    // Once space is freed, the same save succeeds, so the failed attempts left nothing in its way.
    disk.empty();
    EXPECT_EQ(save_error(target, "new results"), 0);
    EXPECT_EQ(read_all(target), "new results");
}

} // namespace
