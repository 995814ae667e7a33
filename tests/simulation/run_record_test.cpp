// Kept runs: a copy of a run's history, and a reference read back from the CSV that
// File > Export results and flowrig-run --csv write.

#include "fakes.h"

#include "simulation/results_csv.h"
#include "simulation/run_record.h"

#include <gtest/gtest.h>

#include <cmath>

namespace flowrig::testing {
namespace {

// F0 (start, 100) -> P0 (manual 50 %) -> V0 (end item), and a valve with a blank cell.
void three_steps(RunRig& rig)
{
    rig.design.start_flowmeter(0, 100);
    rig.design.place(Kind::Pump, 0);
    rig.design.pump_manual(0, 50);
    rig.design.place(Kind::Vessel, 0, kPositionEnd);
    rig.design.vessel(0, 10000, 90, 1);
    rig.design.link(Kind::Flowmeter, 0, Kind::Pump, 0);
    rig.design.link(Kind::Pump, 0, Kind::Vessel, 0);
    rig.design.place(Kind::DivertValve, 0);
    // A default Cell is blank. Its value reaches the kept record as NaN, and it must come back
    // from the CSV as NaN too.
    rig.sheet.at(attr::kVolume, slot_of(Kind::DivertValve, 0)) = Cell();
    // Three seconds written as minutes gives one step a second, so seconds 1, 2 and 3.
    rig.host.process_time = minutes_text(3 / 60.0);
    rig.startpro();
}

// Labels are left out of the comparison, because a record read from a CSV takes the file's name as
// its label. Times must match exactly, and each value must match bit for bit.
void expect_same(const RunRecord& got, const RunRecord& want)
{
    EXPECT_EQ(got.seconds, want.seconds);
    // The ASSERT on each size stops the loops before they index past the shorter vector.
    ASSERT_EQ(got.series.size(), want.series.size());
    for (std::size_t i = 0; i < got.series.size(); ++i) {
        EXPECT_EQ(got.series[i].name, want.series[i].name);
        ASSERT_EQ(got.series[i].values.size(), want.series[i].values.size());
        for (std::size_t r = 0; r < got.series[i].values.size(); ++r) {
            double a = got.series[i].values[r];
            double b = want.series[i].values[r];
            // NaN never equals itself, so two blanks in the same place count as the same value
            // only through the isnan clause.
            EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b)))
                << want.series[i].name << " row " << r << ": " << a << " vs " << b;
        }
    }
}

TEST(RunRecordTest, TheExportedCsvReadsBackAsTheRun)
{
    RunRig rig;
    three_steps(rig);
    const RunHistory& history = rig.controller.history();
    // record_of copies the history under the given label. Later runs on the same controller leave
    // the kept copy as it is.
    RunRecord kept = record_of(history, "Run 1");
    EXPECT_EQ(kept.label, "Run 1");
    EXPECT_EQ(kept.seconds, (std::vector<std::int64_t>{1, 2, 3}));
    // The ASSERT keeps a negative result of find from being used as an index on the next lines.
    ASSERT_GE(kept.find("Vessel 0 Total Volume"), 0);
    EXPECT_EQ(kept.series[kept.find("Vessel 0 Total Volume")].values,
              (std::vector<double>{49, 98, 147}));
    EXPECT_TRUE(std::isnan(kept.series[kept.find("Valve 0 Flow Out 1")].values[0]));

    // Writing the CSV and reading it straight back is the round trip that the test title names.
    std::string csv = results_csv(history);
    CsvReading read = read_results_csv(csv, "ref.csv");
    ASSERT_TRUE(read.record) << read.line << ": " << read.error;
    EXPECT_EQ(read.record->label, "ref.csv");
    expect_same(*read.record, kept);

    // As an editor may leave it: a byte order mark, LF line ends, no last line end.
    std::string edited = "\xEF\xBB\xBF";
    // Dropping every '\r' turns CRLF line ends into LF.
    for (char c : csv)
        if (c != '\r')
            edited += c;
    // After the '\r' characters are gone the text ends in '\n', so pop_back removes the last line
    // end.
    edited.pop_back();
    read = read_results_csv(edited, "ref.csv");
    ASSERT_TRUE(read.record) << read.line << ": " << read.error;
    expect_same(*read.record, kept);
}

TEST(RunRecordTest, QuotedNamesAndLongRuns)
{
    // Doubled quotes inside a quoted header give one quote each. The time column is not a series,
    // so three columns give two series.
    CsvReading read = read_results_csv("time,\"a, \"\"b\"\"\",c\r\n"
                                       "00:00:01,1.5,-2e3\r\n"
                                       "123:59:59,,7\r\n",
                                       "x");
    ASSERT_TRUE(read.record) << read.error;
    ASSERT_EQ(read.record->series.size(), 2u);
    EXPECT_EQ(read.record->series[0].name, "a, \"b\"");
    // Hours may go past 23: 123:59:59 is 123 * 3600 + 59 * 60 + 59 = 442799 seconds.
    EXPECT_EQ(read.record->seconds, (std::vector<std::int64_t>{1, 123 * 3600 + 59 * 60 + 59}));
    EXPECT_EQ(read.record->series[0].values[0], 1.5);
    // An empty field reads as NaN, the same way a blank cell is kept.
    EXPECT_TRUE(std::isnan(read.record->series[0].values[1]));
    EXPECT_EQ(read.record->series[1].values, (std::vector<double>{-2000, 7}));
}

// One input that must be refused, with the 1-based line the reader reports and a piece of its
// error text.
struct Refusal {
    const char* text;
    std::size_t line;
    const char* reason; // a part of the reason
};

TEST(RunRecordTest, ABadFileIsRefusedWithItsLine)
{
    // A trailing space, a no-break space and a semicolon each make the whole field "not a number".
    // The reader does no trimming and takes only one decimal form.
    const Refusal cases[] = {
        {"", 1, "empty"},
        {"step,a\r\n00:00:01,1\r\n", 1, "not \"time\""},
        {"time\r\n00:00:01\r\n", 1, "no values"},
        {"time,a\r\n", 1, "no steps"},
        {"time,a\r\n00:00:01,1\r\n00:00:02,1,2\r\n", 3, "3 fields where the header has 2"},
        {"time,a\r\n00:00:01,1\r\n00:00:02\r\n", 3, "1 fields"},
        {"time,a\r\n1,1\r\n", 2, "\"1\" is not a time"},
        {"time,a\r\n00:61:00,1\r\n", 2, "not a time"},
        {"time,a\r\n00:-1:00,1\r\n", 2, "not a time"},
        {"time,a\r\n00:00:02,1\r\n00:00:02,1\r\n", 3, "not after the line before"},
        {"time,a\r\n00:00:01,1,5\r\n", 2, "fields"},
        {"time,a\r\n00:00:01,one\r\n", 2, "\"one\" is not a number"},
        {"time,a\r\n00:00:01,1 \r\n", 2, "not a number"},
        {"time,a\r\n00:00:01,1\xC2\xA0\r\n", 2, "not a number"},
        {"time,a\r\n00:00:01,1;5\r\n", 2, "not a number"},
        {"time,\"a\r\n", 1, "quoted field"},
        {"time,\"a\"b\r\n", 1, "quoted field"},
    };
    // SCOPED_TRACE prints the offending text with any failure, since the cases have no names.
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.text);
        CsvReading read = read_results_csv(c.text, "bad.csv");
        EXPECT_FALSE(read.record);
        EXPECT_EQ(read.line, c.line);
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
    }
}

TEST(RunRecordTest, UnitsOfValues)
{
    const std::pair<const char*, ValueUnit> cases[] = {
        {"Pump 0 Flow In", ValueUnit::Flow},
        {"Valve 3 Flow Out 2", ValueUnit::Flow},
        {"Vessel 0 Total Volume", ValueUnit::Volume},
        {"Vessel 12 % Volume", ValueUnit::Percent},
    };
    // Each name is mapped by the quantity words at its end. The item kind and number play no part:
    // a two-digit vessel number and a numbered valve outlet map as expected.
    for (const auto& [name, unit] : cases)
        EXPECT_EQ(unit_of_value_name(name), unit) << name;
    EXPECT_EQ(unit_of(Quantity::Level), ValueUnit::Percent);
    EXPECT_EQ(unit_of(Quantity::Volume), ValueUnit::Volume);
    EXPECT_EQ(unit_of(Quantity::FlowOut2), ValueUnit::Flow);
}

} // namespace
} // namespace flowrig::testing
