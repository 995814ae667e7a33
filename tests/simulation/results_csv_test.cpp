// A run's history and its CSV.

#include "fakes.h"

#include "model/run_error.h"
#include "simulation/results_csv.h"

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>

namespace flowrig::testing {
namespace {

// Gives the shortest text that reads back as the same double, so expected numbers carry the CSV's
// exact digits; 64 characters hold any double in this form.
std::string shortest(double v)
{
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

// F0 (start, 100) -> P0 (manual 50 %) -> V0 (end item), three steps.
void three_steps(RunRig& rig)
{
    rig.design.start_flowmeter(0, 100);
    rig.design.place(Kind::Pump, 0);
    rig.design.pump_manual(0, 50);
    rig.design.place(Kind::Vessel, 0, kPositionEnd);
    rig.design.vessel(0, 10000, 90, 1);
    rig.design.link(Kind::Flowmeter, 0, Kind::Pump, 0);
    rig.design.link(Kind::Pump, 0, Kind::Vessel, 0);
    // An unlinked divert valve whose blank cell must come out as an empty field, the middle of the
    // ",0,,0" tail in expected_csv.
    rig.design.place(Kind::DivertValve, 0);
    rig.sheet.at(attr::kVolume, slot_of(Kind::DivertValve, 0)) = Cell(); // a blank cell
    // 3/60 of a minute is three seconds, giving the three rows 00:00:01 to 00:00:03.
    rig.host.process_time = minutes_text(3 / 60.0);
    rig.startpro();
}

std::string expected_csv()
{
    // The header comes first, then one row per step, each ending in CRLF.
    std::string out = "time,Flowmeter 0 Flow In,Flowmeter 0 Flow Out,Pump 0 Flow In,Pump 0 Flow "
                      "Out,Vessel 0 Flow In,Vessel 0 Flow Out,Vessel 0 Total Volume,Vessel 0 % "
                      "Volume,Valve 0 Flow In,Valve 0 Flow Out 1,Valve 0 Flow Out 2\r\n";
    for (int step = 1; step <= 3; ++step) {
        // Each second the vessel takes in 50 and lets out 1, so it holds 49 more: step 2 gives 98
        // and 98 / 10000 * 100 percent. Both are worked in double and written with shortest.
        double volume = 49.0 * step;
        out += "00:00:0" + std::to_string(step) + ",100,100,100,50,50,1," + shortest(volume) + "," +
               shortest(volume / 10000.0 * 100.0) + ",0,,0\r\n";
    }
    return out;
}

TEST(ResultsCsvTest, AKnownRun)
{
    RunRig rig;
    three_steps(rig);
    EXPECT_EQ(results_csv(rig.controller.history()), expected_csv());
}

// Some desktops write 1,5 for one and a half; the file never does.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(ResultsCsvTest, APointWhateverTheLocale)
{
    // Installing a comma-decimal global locale returns the previous one. That locale is put back
    // before any assertion, so a failing ASSERT cannot leave the comma locale in force for later
    // tests.
    std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    std::ostringstream probe;
    // A stream made after the switch picks up the new locale, which shows the switch took effect.
    probe << 1.5;
    RunRig rig;
    three_steps(rig);
    std::string csv = results_csv(rig.controller.history());
    std::locale::global(old);
    ASSERT_EQ(probe.str(), "1,5"); // the locale took effect
    EXPECT_EQ(csv, expected_csv());
}

// A field is quoted only when it holds a comma, a quote or a line break, with inner quotes
// doubled; plain and empty text stay bare.
TEST(ResultsCsvTest, FieldsAreQuotedOnlyWhenTheyMustBe)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Pump 0 Flow In", "Pump 0 Flow In"},
        {"a,b", "\"a,b\""},
        {"say \"x\"", "\"say \"\"x\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(csv_field(in), out) << in;
}

TEST(ResultsCsvTest, SavedThroughATemporaryFile)
{
    RunRig rig;
    three_steps(rig);
    auto dir = std::filesystem::temp_directory_path() / "flowrig_csv_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string path = (dir / "run.csv").string();
    {
        // The old file is longer than the CSV, so any tail left past the new contents would show
        // in the byte comparison.
        std::ofstream(path) << "older and longer contents than the run's";
    }
    save_results_csv(path, rig.controller.history());
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, expected_csv());
    // Only run.csv remains in the directory after the save, so no temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1); // no leftovers
    // Saving under a directory that does not exist throws RunError.
    EXPECT_THROW(save_results_csv((dir / "missing" / "run.csv").string(), rig.controller.history()),
                 RunError);
    std::filesystem::remove_all(dir);
}

// 100 items: 20 of each kind.
void hundred_items(Flowsheet& sheet)
{
    DesignBuilder design(sheet);
    for (Kind kind : kAllKinds)
        for (int n = 0; n < 20; ++n)
            design.place(kind, n);
}

TEST(RunHistoryTest, AnHourOfAHundredItemsFitsInItsRoomTakenUpFront)
{
    Flowsheet sheet;
    hundred_items(sheet);
    RunHistory history;
    // Room for 3601 rows is taken by begin, before any step is recorded.
    history.begin(
        sheet, [](int) { return true; }, 3601);
    // One series per recorded quantity: in expected_csv's header a flowmeter has 2, a pump 2, a
    // vessel 4 and a divert valve 3.
    EXPECT_EQ(history.series().size(), 20u * (2 + 2 + 4 + 3 + 2));
    const size_t room = history.memory_bytes();
    for (int s = 1; s <= 3600; ++s)
        history.record(s, sheet);
    // An unchanged memory_bytes after 3600 records shows that recording stayed inside the room
    // taken at begin.
    EXPECT_EQ(history.memory_bytes(), room); // no step allocated
    EXPECT_LE(room, 30u * 1024 * 1024);
    EXPECT_EQ(history.row_count(), 3600u);
}

TEST(RunHistoryTest, ARunLongerThanEightHoursKeepsItsLatestEightHours)
{
    Flowsheet sheet;
    DesignBuilder(sheet).place(Kind::Pump, 0);
    RunHistory history;
    history.begin(
        sheet, [](int) { return true; }, 10);
    // Five rows past the limit drop the oldest five, seconds 1 to 5. The first kept row is
    // therefore second 6, with its flow set to 6.0, while recorded() still counts every row.
    const std::int64_t last = RunHistory::kKeptRows + 5;
    for (std::int64_t s = 1; s <= last; ++s) {
        sheet.at(attr::kFlowIn, 0) = Cell(static_cast<double>(s));
        history.record(s, sheet);
    }
    ASSERT_EQ(history.row_count(), static_cast<size_t>(RunHistory::kKeptRows));
    EXPECT_EQ(history.seconds(0), 6);
    EXPECT_EQ(history.value(0, 0), 6.0);
    EXPECT_EQ(history.seconds(history.row_count() - 1), last);
    EXPECT_EQ(history.value(history.row_count() - 1, 0), static_cast<double>(last));
    EXPECT_EQ(history.recorded(), static_cast<std::uint64_t>(last));
}

TEST(RunHistoryTest, OnlyItemsShownAtTheStartAreRecorded)
{
    Flowsheet sheet;
    DesignBuilder design(sheet);
    design.place(Kind::Pump, 0);
    design.place(Kind::Pump, 1);
    design.place(Kind::Vessel, 0);
    RunHistory history;
    history.begin(
        sheet, [](int slot) { return slot != slot_of(Kind::Pump, 1); }, 10);
    std::vector<std::string> names;
    for (const auto& s : history.series())
        names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Pump 0 Flow In", "Pump 0 Flow Out",
                                               "Vessel 0 Flow In", "Vessel 0 Flow Out",
                                               "Vessel 0 Total Volume", "Vessel 0 % Volume"}));
    EXPECT_EQ(history.find(slot_of(Kind::Vessel, 0), Quantity::Level), 5);
    EXPECT_EQ(history.find(slot_of(Kind::Pump, 1), Quantity::FlowIn), -1);
}

} // namespace
} // namespace flowrig::testing
