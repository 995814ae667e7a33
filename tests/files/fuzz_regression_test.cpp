#include "files/design_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace flowrig;
namespace fs = std::filesystem;

// Inputs that once made the reader fail: each must end in a loaded design or in
// an error the open reports, and what was loaded must save and open again.
TEST(FuzzRegression, KeptInputsOpenOrFailWithAMessage)
{
    fs::path dir = fs::path(FLOWRIG_TEST_DATA) / "designs" / "fuzz";
    if (!fs::exists(dir))
        GTEST_SKIP() << "no kept inputs";
    for (const fs::directory_entry& file : fs::directory_iterator(dir)) {
        std::ifstream in(file.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        Flowsheet sheet;
        try {
            read_design(bytes.str(), sheet);
        } catch (const RunError& e) {
            EXPECT_TRUE(open_failure_message(e).has_value()) << file.path();
        }
        SettingsTable settings;
        std::string saved = write_design(sheet, settings);
        Flowsheet again;
        read_design(saved, again);
        EXPECT_EQ(write_design(again, settings), saved) << file.path();
    }
}
