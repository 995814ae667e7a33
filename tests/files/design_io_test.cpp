/*
 * Exercises saving and opening design files in a real temporary directory. Each fixture test gets
 * its own directory, named after the process id and the test, which is emptied before the test and
 * removed after it. Saves go through save_design_file, sometimes with a SaveSeam whose create,
 * write and sync calls FailingSeam overrides to inject errno values and short writes. save_error
 * turns a thrown RunError into its code, or 0 on success. Failure cases check the reported code
 * and that the previous file's bytes and the directory's entry count stay unchanged. A last test
 * checks how resolve_data_path maps drive-letter paths onto HOME.
 */
#include "files/data_path.h"
#include "files/design_io.h"

#include "design_samples.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace flowrig;
using namespace flowrig::test;
namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode; when the file cannot be opened, inserting the unopened
// buffer copies nothing and the result is an empty string.
std::string read_all(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class DesignFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pid and the test name keep parallel runs and separate tests out of each other's
        // directories; remove_all first clears anything a previous run left when it did not reach
        // TearDown.
        dir_ = fs::temp_directory_path() /
               ("flowrig-files-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Save a previous design at `name` and return its bytes.
    std::string previous_file(const std::string& name)
    {
        // A single flowmeter plus a label "previous", so its bytes differ from the designs the
        // tests later save over it.
        Flowsheet old;
        place(old, Kind::Flowmeter);
        add_label(old, "previous");
        SettingsTable settings = default_settings();
        save_design_file((dir_ / name).string(), old, settings);
        return read_all(dir_ / name);
    }

    size_t files_in_dir() const
    {
        // Counts every entry directly in dir_, so a temporary file left by a save shows up as an
        // extra entry.
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }

    fs::path dir_;
};

// Saves with the fresh-start settings through the given seam and reports the RunError code it
// throws, or 0 when the save succeeds.
int save_error(const std::string& path, Flowsheet& sheet, SaveSeam& seam)
{
    SettingsTable settings = default_settings();
    try {
        save_design_file(path, sheet, settings, seam);
    } catch (const RunError& e) {
        return e.code();
    }
    return 0;
}

TEST_F(DesignFileOnDisk, SavedFileOpensAgain)
{
    Flowsheet sheet = maximal_design();
    SettingsTable settings = default_settings();
    std::string path = (dir_ / "plant.pro").string();
    save_design_file(path, sheet, settings);
    // The file on disk must equal the in-memory writer's output byte for byte.
    EXPECT_EQ(read_all(path), write_design(sheet, settings));
    EXPECT_EQ(files_in_dir(), 1u) << "no temporary file left behind";

    Flowsheet read;
    DesignSettings got = read_design_file(path, read);
    EXPECT_TRUE(got.found);
    EXPECT_EQ(read.counts, sheet.counts);
    // 216 is the last index among the 217 labels maximal_design adds.
    EXPECT_EQ(read.labels.entry(216), sheet.labels.entry(216));
}

TEST_F(DesignFileOnDisk, SavingOverAFileKeepsItsMode)
{
    previous_file("a.pro");
    // The expectation is that a save replacing an existing file gives the new file this same mode.
    fs::permissions(dir_ / "a.pro",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Flowsheet sheet;
    SettingsTable settings = default_settings();
    save_design_file((dir_ / "a.pro").string(), sheet, settings);
    EXPECT_EQ(fs::status(dir_ / "a.pro").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(DesignFileOnDisk, OpeningFailsWithTheFileErrors)
{
    fs::create_directories(dir_ / "sub");
    std::ofstream(dir_ / "plain") << "x";
    // A missing file and a missing directory give different codes, and a path below a regular file
    // counts as a missing path; a directory and a character device both fail with 75; the empty
    // name has its own code.
    struct Case {
        fs::path path;
        int error;
    } cases[] = {
        {dir_ / "missing.pro", err::kFileNotFound},
        {dir_ / "no" / "such" / "dir.pro", err::kPathNotFound},
        {dir_ / "plain" / "below_a_file.pro", err::kPathNotFound},
        {dir_ / "sub", 75},
        {"/dev/zero", 75},
        {"", err::kBadFileName},
    };
    for (const Case& c : cases) {
        Flowsheet sheet;
        try {
            read_design_file(c.path.string(), sheet);
            ADD_FAILURE() << c.path;
        } catch (const RunError& e) {
            EXPECT_EQ(e.code(), c.error) << c.path;
        }
    }
    EXPECT_EQ(open_failure_message(RunError(err::kFileNotFound)), "Can not find file");
}

// A seam that fails after a number of bytes, or refuses to create files.
class FailingSeam : public SaveSeam {
public:
    // Non-zero makes create fail with this errno instead of creating the file.
    int create_errno = 0;
    // Total bytes accepted before every later write fails with ENOSPC; SIZE_MAX means the disk
    // never fills.
    size_t bytes_before_full = SIZE_MAX;
    int sync_errno = 0;
    // Running total of the bytes the real write accepted.
    size_t written = 0;

    int create(const std::string& path) override
    {
        if (create_errno) {
            errno = create_errno;
            return -1;
        }
        return SaveSeam::create(path);
    }
    ssize_t write(int fd, const char* data, std::size_t size) override
    {
        if (written >= bytes_before_full) {
            errno = ENOSPC;
            return -1;
        }
        // Short writes, as a filling disk gives them.
        size_t n = std::min({size, bytes_before_full - written, size_t{1000}});
        ssize_t got = SaveSeam::write(fd, data, n);
        // Only positive counts are added, so a -1 result cannot wrap the unsigned total.
        if (got > 0)
            written += static_cast<size_t>(got);
        return got;
    }
    int sync(int fd) override
    {
        if (sync_errno) {
            errno = sync_errno;
            return -1;
        }
        return SaveSeam::sync(fd);
    }
};

TEST_F(DesignFileOnDisk, FailedSaveLeavesThePreviousFileIntact)
{
    // Covers each stage that can fail: create, where EACCES and EROFS both map to permission
    // denied; write, at the first byte or midway; and sync, where ENOSPC still maps to disk full
    // but EIO gets 57.
    struct Case {
        const char* name;
        int create_errno;
        size_t bytes_before_full;
        int sync_errno;
        int error;
    } cases[] = {
        {"directory refuses new files", EACCES, SIZE_MAX, 0, err::kPermissionDenied},
        {"read-only file system", EROFS, SIZE_MAX, 0, err::kPermissionDenied},
        {"disk full at once", 0, 0, 0, err::kDiskFull},
        {"disk full mid-save", 0, 5000, 0, err::kDiskFull},
        {"flush fails", 0, SIZE_MAX, EIO, 57},
        {"flush finds the disk full", 0, SIZE_MAX, ENOSPC, err::kDiskFull},
    };
    for (const Case& c : cases) {
        // Saved again normally for every case, so each case starts from the same previous file.
        std::string before = previous_file("design.pro");
        FailingSeam seam;
        seam.create_errno = c.create_errno;
        seam.bytes_before_full = c.bytes_before_full;
        seam.sync_errno = c.sync_errno;
        Flowsheet sheet = maximal_design();
        EXPECT_EQ(save_error((dir_ / "design.pro").string(), sheet, seam), c.error) << c.name;
        EXPECT_EQ(read_all(dir_ / "design.pro"), before) << c.name;
        // A single entry means the failed save removed any temporary file it had made.
        EXPECT_EQ(files_in_dir(), 1u) << c.name << ": the partial file is removed";
    }
    EXPECT_EQ(save_failure_message(RunError(err::kDiskFull)), "File Error1Disk full");
}

TEST_F(DesignFileOnDisk, ReadOnlyDirectoryKeepsThePreviousFile)
{
    // Root ignores permission bits, so a refusing directory cannot be provoked here.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes everywhere; the seam cases cover a refusing directory";
    std::string before = previous_file("design.pro");
    // Read and search but no write: the existing file stays readable, but no new entry can be
    // created beside it.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    Flowsheet sheet = maximal_design();
    SaveSeam seam;
    int error = save_error((dir_ / "design.pro").string(), sheet, seam);
    // Write permission comes back before the checks, so TearDown can still remove the directory's
    // contents.
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(error, err::kPermissionDenied);
    EXPECT_EQ(read_all(dir_ / "design.pro"), before);
}

TEST_F(DesignFileOnDisk, ReadOnlyFileIsNotReplaced)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    std::string before = previous_file("design.pro");
    // Only the file is read-only while the directory stays writable; the save must fail with 75
    // and leave the bytes as they were.
    fs::permissions(dir_ / "design.pro", fs::perms::owner_read);
    Flowsheet sheet = maximal_design();
    SaveSeam seam;
    EXPECT_EQ(save_error((dir_ / "design.pro").string(), sheet, seam), 75);
    EXPECT_EQ(read_all(dir_ / "design.pro"), before);
}

TEST_F(DesignFileOnDisk, SaveIntoMissingOrUnusablePlaces)
{
    std::ofstream(dir_ / "plain") << "x";
    fs::create_directories(dir_ / "sub");
    // The 300-character name is expected to be reported as a bad file name, like the empty path.
    struct Case {
        fs::path path;
        int error;
    } cases[] = {
        {dir_ / "no" / "dir" / "a.pro", err::kPathNotFound},
        {dir_ / "plain" / "a.pro", err::kPathNotFound},
        {dir_ / "sub", 75},
        {"", err::kBadFileName},
        {dir_ / std::string(300, 'n'), err::kBadFileName},
    };
    for (const Case& c : cases) {
        Flowsheet sheet;
        SaveSeam seam;
        EXPECT_EQ(save_error(c.path.string(), sheet, seam), c.error) << c.path;
    }
    // The failed saves must neither change the regular file nor put anything into the directory.
    EXPECT_EQ(read_all(dir_ / "plain"), "x");
    EXPECT_TRUE(fs::is_empty(dir_ / "sub"));
}

TEST_F(DesignFileOnDisk, SaveThroughALinkReplacesItsTarget)
{
    std::string before = previous_file("real.pro");
    // link.pro points at real.pro; the save must write the target's contents and leave the link
    // itself a symlink.
    fs::create_symlink(dir_ / "real.pro", dir_ / "link.pro");
    Flowsheet sheet;
    place(sheet, Kind::Pump);
    SettingsTable settings = default_settings();
    save_design_file((dir_ / "link.pro").string(), sheet, settings);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.pro"));
    EXPECT_NE(read_all(dir_ / "real.pro"), before);
    EXPECT_EQ(read_all(dir_ / "real.pro"), write_design(sheet, settings));
}

TEST(DataPath, DriveLetterPathsLeadToTheHomeDirectory)
{
    // HOME is copied here and restored after the loop, or unset again if it was unset, so the
    // change does not reach other tests.
    const char* old = std::getenv("HOME");
    std::string saved = old ? old : "";
    ::setenv("HOME", "/home/ann", 1);
    // A letter and a colon, followed by backslashes, forward slashes or nothing, map onto HOME
    // with backslashes turned into slashes, and a bare drive root gives HOME itself. Paths without
    // that prefix, including a digit before the colon, come back unchanged, backslashes included.
    struct Case {
        const char* path;
        const char* resolved;
    } cases[] = {
        {"c:\\data.dat", "/home/ann/data.dat"},
        {"C:\\designs\\a.pro", "/home/ann/designs/a.pro"},
        {"d:/runs/x.dat", "/home/ann/runs/x.dat"},
        {"c:data.dat", "/home/ann/data.dat"},
        {"c:\\", "/home/ann"},
        {"/tmp/data.dat", "/tmp/data.dat"},
        {"data.dat", "data.dat"},
        {"relative\\name.dat", "relative\\name.dat"},
        {"1:\\x", "1:\\x"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve_data_path(c.path), c.resolved) << c.path;
    if (old)
        ::setenv("HOME", saved.c_str(), 1);
    else
        ::unsetenv("HOME");
}

} // namespace
