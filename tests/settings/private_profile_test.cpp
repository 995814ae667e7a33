/*
 * Reads and writes INI-style profile text the way the Windows private profile service does, then
 * loads and stores the program's settings through it. Lookups ignore the case of section and key,
 * trim padded values and fall back to a default; writes replace a key in place or append it to its
 * section or to the file. A per-test temporary directory holds the settings file, whose parent
 * directory does not exist until a write creates it. Anything that is not a regular file within
 * kSettingsFileLimit bytes must read as the defaults and must not be written over, and shutdown
 * writes stop at the first value that is no number.
 */
#include "model/run_error.h"
#include "settings/private_profile.h"
#include "settings/settings_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

using namespace flowrig;
namespace fs = std::filesystem;

namespace {

// A file as Windows writes one: CRLF, padded values, keys in other capitals.
const char* kWindowsFile = "[Settings]\r\n"
                           "Width= 12000               \r\n"
                           "HEIGHT= 8000                \r\n"
                           "time_int= 5                 \r\n"
                           "Time=\" 2 \"\r\n"
                           "datasave=d:\\results\\plant-a\\run-data.dat\r\n"
                           "\r\n"
                           "[GRID]\r\n"
                           "width= 9000                \r\n"
                           "Save= 1                   \r\n";

// One lookup: the section and key as the caller spells them, and the value expected back, where
// "dflt" means the default was returned.
struct GetCase {
    const char* section;
    const char* key;
    const char* expected;
};

class ProfileGet : public testing::TestWithParam<GetCase> {};

TEST_P(ProfileGet, ReadsLikeTheWindowsService)
{
    EXPECT_EQ(
        PrivateProfile::get_from_text(kWindowsFile, GetParam().section, GetParam().key, "dflt"),
        GetParam().expected);
}

// Sections and keys match in any case; values lose their padding, quotes are removed while the
// spaces inside them stay, backslashes are kept, and a key missing from its section or a missing
// section gives the default.
INSTANTIATE_TEST_SUITE_P(
    Keys, ProfileGet,
    testing::Values(GetCase{"settings", "width", "12000"}, GetCase{"SETTINGS", "height", "8000"},
                    GetCase{"settings", "time", " 2 "}, GetCase{"grid", "save", "1"},
                    GetCase{"settings", "datasave", "d:\\results\\plant-a\\run-data.dat"},
                    GetCase{"grid", "height", "dflt"}, GetCase{"nosection", "width", "dflt"},
                    GetCase{"grid", "time", "dflt"}));

TEST(ProfileWrite, UpdatesInPlaceAndKeepsOtherLines)
{
    // The existing key is rewritten with the caller's spelling, "time_INT", and its old line goes;
    // other lines keep their padding and CRLF endings.
    std::string out = PrivateProfile::write_to_text(kWindowsFile, "SETTINGS", "time_INT", " 9");
    EXPECT_NE(out.find("time_INT= 9\r\n"), std::string::npos);
    EXPECT_EQ(out.find("time_int= 5"), std::string::npos);
    EXPECT_NE(out.find("HEIGHT= 8000                \r\n"), std::string::npos);
    // A new key goes to the end of its section, before the blank line and next section.
    out = PrivateProfile::write_to_text(out, "settings", "background", " 0");
    EXPECT_NE(out.find("run-data.dat\r\nbackground= 0\r\n\r\n[GRID]"), std::string::npos);
    // A new section goes to the end of the file.
    out = PrivateProfile::write_to_text(out, "extra", "k", "v");
    EXPECT_NE(out.find("[extra]\r\nk=v\r\n"), std::string::npos);
}

class SettingsFile : public testing::Test {
protected:
    void SetUp() override
    {
        // The random seed and the test name make the directory unique per test and run, and it is
        // emptied first so a leftover from an earlier run cannot be read.
        dir_ = fs::temp_directory_path() /
               ("flowrig-settings-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        // The "sub" level is not created here, so a read sees no file and a write has to create
        // the directory itself.
        path_ = (dir_ / "sub" / "flowrig.ini").string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write_file(const std::string& text)
    {
        fs::create_directories(fs::path(path_).parent_path());
        // Binary mode keeps CRLF and NUL bytes exactly as given.
        std::ofstream(path_, std::ios::binary) << text;
    }
    std::string read_file()
    {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
    std::string path_;
};

TEST_F(SettingsFile, MissingFileGivesTheDefaults)
{
    SettingsTable t;
    WindowSettings w = read_settings(PrivateProfile(path_), t);
    // With no file, the window sizes and the background take their built-in values, and the table
    // gets its start values, among them the data path and the "##.00" format; cell (0, 0) is left
    // empty.
    EXPECT_EQ(w.window_width, 9660);
    EXPECT_EQ(w.window_height, 7000);
    EXPECT_EQ(w.grid_width, 9528);
    EXPECT_EQ(w.grid_height, 1788);
    EXPECT_EQ(w.background, 16777215u);
    EXPECT_TRUE(t.at(1, 0).equals_number(1));
    EXPECT_TRUE(t.at(1, 1).equals_number(0));
    EXPECT_EQ(t.at(2, 2).text(), "c:\\data.dat");
    EXPECT_TRUE(t.at(2, 3).equals_number(1350));
    EXPECT_EQ(t.at(0, 4).text(), "##.00");
    EXPECT_TRUE(t.at(1, 4).equals_number(0));
    EXPECT_TRUE(t.at(0, 0).is_empty());
}

TEST_F(SettingsFile, WindowsFileIsReadWithLongPathsWhole)
{
    write_file(kWindowsFile);
    SettingsTable t;
    WindowSettings w = read_settings(PrivateProfile(path_), t);
    EXPECT_EQ(w.window_width, 12000);
    EXPECT_EQ(w.window_height, 8000);
    // The quoted time " 2 " reads as the number 2 and time_int as 5; cell (1, 4) becomes 1 from
    // this file, where the default is 0.
    EXPECT_TRUE(t.at(1, 0).equals_number(2));
    EXPECT_TRUE(t.at(1, 1).equals_number(5));
    // Longer than 19 characters and still whole.
    EXPECT_EQ(t.at(2, 2).text(), "d:\\results\\plant-a\\run-data.dat");
    EXPECT_TRUE(t.at(1, 4).equals_number(1));
}

TEST_F(SettingsFile, BadContentStartsWithDefaultsOrLeadingNumbers)
{
    // Junk bytes, a 5000-character line and a key with nothing after '=' must not stop the read:
    // "abc" gives 0, "123px" gives its leading 123, and the empty cell_width gives 0 in (2, 3),
    // while a wholly empty file gives the defaults.
    std::string binary("\0\xff\xfe\n", 4);
    binary += "[settings]\nwidth=abc\nheight=123px\n";
    binary += std::string(5000, 'x') + "\n[grid]\ncell_width=\n";
    for (const std::string& text : {std::string(), binary}) {
        write_file(text);
        SettingsTable t;
        WindowSettings w = read_settings(PrivateProfile(path_), t);
        if (text.empty()) {
            EXPECT_EQ(w.window_width, 9660);
        } else {
            EXPECT_EQ(w.window_width, 0);
            EXPECT_EQ(w.window_height, 123);
            EXPECT_TRUE(t.at(2, 3).equals_number(0));
        }
    }
}

TEST_F(SettingsFile, OnlyARegularFileOfSaneSizeIsRead)
{
    // Each read must return at once: a pipe without a writer would block in open()
    // and /dev/zero would never end.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }},
        {"over the size limit",
         [](const fs::path& p) {
             std::ofstream(p, std::ios::binary) << "[settings]\nwidth=12000\n"
                                                << std::string(kSettingsFileLimit, ';') << "\n";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(fs::path(path_).parent_path());
        c.make(path_);
        // symlink_status looks at the entry itself, so in the link case it is the link, not
        // /dev/zero, that must still be there after the write.
        auto type_before = fs::symlink_status(path_).type();
        SettingsTable t;
        WindowSettings w = read_settings(PrivateProfile(path_), t);
        EXPECT_EQ(w.window_width, 9660);
        EXPECT_EQ(t.at(2, 2).text(), "c:\\data.dat");
        // Nor is it replaced by a settings file at shutdown.
        try {
            // Writing to such a path must fail with error code 75 and leave the path as it was.
            PrivateProfile(path_).write("settings", "width", " 1");
            ADD_FAILURE() << "written over";
        } catch (const RunError& e) {
            EXPECT_EQ(e.code(), 75);
        }
        EXPECT_EQ(fs::symlink_status(path_).type(), type_before);
    }
    // Just under the limit is still a settings file.
    fs::remove_all(dir_);
    std::string text = "[settings]\nwidth=12000\n";
    // The padding makes the file exactly kSettingsFileLimit bytes: the text, then the limit minus
    // its size minus 1 semicolons, then the newline; the over-limit case above has the text plus
    // the limit in semicolons plus a newline.
    write_file(text + std::string(kSettingsFileLimit - text.size() - 1, ';') + "\n");
    SettingsTable t;
    EXPECT_EQ(read_settings(PrivateProfile(path_), t).window_width, 12000);
}

TEST_F(SettingsFile, ShutdownWritesPaddedValuesInOrderAndRoundTrips)
{
    SettingsTable t;
    read_settings(PrivateProfile(path_), t);
    t.at(1, 0) = Cell("15");
    t.at(2, 2) = Cell("/home/someone/very/long/results/path/data.dat");
    t.at(1, 4) = Cell(1.0);
    // The read of a missing file leaves the defaults in the table before three cells change, and
    // the write must then create the "sub" directory.
    write_settings(PrivateProfile(path_), t, 9660, 7000, 9528, "##.000");
    std::string text = read_file();
    // Keys go out under [settings] in a fixed order with CRLF; each value is padded to 20
    // characters and numbers get a leading space, so " 9660" has 15 spaces after it.
    EXPECT_NE(text.find("[settings]\r\nwidth= 9660               \r\nheight= 7000"),
              std::string::npos);
    EXPECT_NE(text.find("time= 15                 \r\n"), std::string::npos);
    EXPECT_NE(text.find("background= 0                  \r\n"), std::string::npos);
    // The number format passed to write_settings, not the table's "##.00", is what goes out as
    // decimals.
    EXPECT_NE(text.find("decimals=##.000              \r\n"), std::string::npos);

    // A fresh table read back gets the long path whole and the stored text "15" as the number 15.
    SettingsTable again;
    read_settings(PrivateProfile(path_), again);
    EXPECT_EQ(again.at(2, 2).text(), "/home/someone/very/long/results/path/data.dat");
    EXPECT_TRUE(again.at(1, 0).equals_number(15));
    EXPECT_TRUE(again.at(1, 4).equals_number(1));
}

TEST_F(SettingsFile, NonNumericSettingStopsTheWriteWithError13)
{
    SettingsTable t;
    read_settings(PrivateProfile(path_), t);
    // The time cell holds text that is no number, so writing it must throw kTypeMismatch.
    t.at(1, 0) = Cell("abc");
    try {
        write_settings(PrivateProfile(path_), t, 9660, 7000, 9528, "##.00");
        FAIL();
    } catch (const RunError& e) {
        EXPECT_EQ(e.code(), err::kTypeMismatch);
    }
    std::string text = read_file();
    // Keys written before the failing one stay in the file.
    EXPECT_NE(text.find("time_int="), std::string::npos);
    EXPECT_EQ(text.find("datasave"), std::string::npos); // keys after the failing one
}

TEST_F(SettingsFile, UnwritableLocationIsAnError)
{
    // This creates dir_, so the blocker file can be made inside it.
    write_file("");
    fs::path blocker = dir_ / "file";
    std::ofstream(blocker) << "x";
    PrivateProfile p((blocker / "flowrig.ini").string()); // a file where a directory should be
    EXPECT_THROW(p.write("settings", "width", " 1"), RunError);
}

TEST(SettingsPath, FollowsXdgConfigHome)
{
    // The variable is saved first and put back at the end, because the test changes the process
    // environment.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(default_settings_path(), "/tmp/xdg-test/flowrig/flowrig.ini");
    unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // Without XDG_CONFIG_HOME the path falls under HOME's .config, and under "." if HOME is unset
    // too.
    EXPECT_EQ(default_settings_path(),
              std::string(home ? home : ".") + "/.config/flowrig/flowrig.ini");
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST(IniText, NumbersAndPadding)
{
    // Non-negative numbers get a leading space and negative ones none, matching the values in the
    // file.
    EXPECT_EQ(ini_number_text(9660), " 9660");
    EXPECT_EQ(ini_number_text(-3), "-3");
    // Shorter values are padded to 20 characters; longer ones are left as they are.
    EXPECT_EQ(ini_padded(" 1").size(), 20u);
    std::string longer(25, 'p');
    EXPECT_EQ(ini_padded(longer), longer);
}

TEST(NamedValues, ColoursAndStyles)
{
    // Colour and style names match only in their exact case, and "Auto." names no colour.
    EXPECT_EQ(colour_from_name("Light blue"), (std::array<int, 3>{255, 255, 0}));
    EXPECT_EQ(colour_from_name("Dark green"), (std::array<int, 3>{0, 64, 0}));
    EXPECT_FALSE(colour_from_name("white").has_value());
    EXPECT_FALSE(colour_from_name("Auto.").has_value());
    EXPECT_EQ(style_from_name("Dash-Dot"), 3);
    EXPECT_EQ(style_from_name("Inside Solid"), 6);
    EXPECT_FALSE(style_from_name("solid").has_value());
}

} // namespace
