/*
 * Tests the CR LF line-based design file: write_design turns a Flowsheet and a SettingsTable into
 * bytes and also rewrites blank cells of the sheet, while read_design parses bytes into a
 * Flowsheet and returns the settings it found. Helpers build files line by line, load fixture
 * files, turn a thrown RunError into its code and compare two sheets cell by cell. The groups
 * cover the writer's text forms, the reader's value forms and skipping rules, fixture files,
 * save-then-open round trips, mends for damaged or odd input, and the messages shown when a save
 * or open fails.
 */
#include "files/design_file.h"

#include "design_samples.h"

#include <gtest/gtest.h>

#include <fstream>
#include <locale>
#include <sstream>

using namespace flowrig;
using namespace flowrig::test;

namespace {

std::string fixture(const std::string& name)
{
    // Binary mode keeps the CR LF endings; on a failed open the expectation marks the test failed
    // but an empty string is still returned.
    std::ifstream in(std::string(FLOWRIG_TEST_DATA) + "/designs/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every value, the last included, gets CR LF, as in files the writer produces.
std::string lines_of(std::initializer_list<const char*> values)
{
    std::string out;
    for (const char* v : values) {
        out += v;
        out += "\r\n";
    }
    return out;
}

// Returns 0 when the read succeeds; sheet keeps whatever was loaded before the throw, which
// several tests then inspect.
int error_of(std::string_view bytes, Flowsheet& sheet)
{
    try {
        read_design(bytes, sheet);
    } catch (const RunError& e) {
        return e.code();
    }
    return 0;
}

// Lines of a file, split at CR LF.
std::vector<std::string> split_lines(const std::string& bytes)
{
    std::vector<std::string> out;
    size_t from = 0;
    // Text after the last CR LF is never returned; the check below catches it. Example:
    // "a\r\nb\r\n" gives {"a", "b"} and ends with from at 6, the size.
    for (size_t at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2)
        out.push_back(bytes.substr(from, at - from));
    EXPECT_EQ(from, bytes.size()) << "file does not end with CR LF";
    return out;
}

void expect_same_design(const Flowsheet& a, const Flowsheet& b)
{
    // ASSERT stops here when counts differ, so the loops below only index items both sheets hold.
    ASSERT_EQ(a.counts, b.counts);
    for (Kind kind : kAllKinds)
        for (int i = 0; i < a.count(kind); ++i)
            for (int at = 0; at < kAttributeCount; ++at)
                EXPECT_EQ(a.at(at, slot_of(kind, i)), b.at(at, slot_of(kind, i)))
                    << kind_name(kind) << " " << i << " attribute " << at;
    // Only entries up to each count are compared; the open entry past the last one is not.
    ASSERT_EQ(a.lines.line_count, b.lines.line_count);
    for (int i = 0; i < a.lines.line_count; ++i)
        EXPECT_EQ(a.lines.entry(i), b.lines.entry(i)) << "line " << i;
    ASSERT_EQ(a.labels.label_count, b.labels.label_count);
    for (int i = 0; i < a.labels.label_count; ++i)
        EXPECT_EQ(a.labels.entry(i), b.labels.entry(i)) << "label " << i;
}

// --- Writing -------------------------------------------------------------

TEST(WriteDesign, EmptyDesignIsTwentyFourLines)
{
    Flowsheet sheet;
    SettingsTable settings = default_settings();
    settings.at(1, 0) = Cell("2.5 min"); // the process time goes out as its number
    // One start1 marker, seven counts (five kinds, lines, labels), eight section markers ending
    // with end, then eight settings values: 1 + 7 + 8 + 8 = 24 lines.
    std::string expected = lines_of({"\"start1\"",
                                     "0",
                                     "0",
                                     "0",
                                     "0",
                                     "0",
                                     "0",
                                     "0",
                                     "\"pump1\"",
                                     "\"vessel1\"",
                                     "\"control valve1\"",
                                     "\"valve1\"",
                                     "\"flowmeter1\"",
                                     "\"shapes\"",
                                     "\"Label\"",
                                     "\"end\"",
                                     "2.5",
                                     "0",
                                     "\"c:\\data.dat\"",
                                     "1788",
                                     "9528",
                                     "1350",
                                     "\"##.00\"",
                                     "0"});
    EXPECT_EQ(write_design(sheet, settings), expected);
}

TEST(WriteDesign, CellsKeepTheirKindAndBlanksBecomeZero)
{
    Flowsheet sheet;
    int slot = place(sheet, Kind::Pump);
    sheet.at(0, slot) = Cell::boolean(true);
    sheet.at(1, slot) = Cell::boolean(false);
    sheet.at(2, slot) = Cell();
    sheet.at(3, slot) = Cell("");
    sheet.at(4, slot) = Cell("0");
    sheet.at(5, slot) = Cell(0.5);
    sheet.at(6, slot) = Cell(-3);
    sheet.at(7, slot) = Cell("Kühler");
    sheet.at(8, slot) = Cell("\xE4\xB8\xADx"); // a character Windows-1252 lacks
    SettingsTable settings;                    // all empty: empty settings lines

    // One pump adds its 37 cells after its marker to the 24 lines of an empty design.
    std::vector<std::string> lines = split_lines(write_design(sheet, settings));
    ASSERT_EQ(lines.size(), 24u + 37u);
    ASSERT_EQ(lines[8], "\"pump1\"");
    // True goes out as #TRUE#, while false, no value and empty text all become the bare number 0;
    // the text "0" stays quoted so it reads back as text.
    EXPECT_EQ(lines[9], "#TRUE#");
    EXPECT_EQ(lines[10], "0");
    EXPECT_EQ(lines[11], "0");
    EXPECT_EQ(lines[12], "0");
    EXPECT_EQ(lines[13], "\"0\"");
    EXPECT_EQ(lines[14], "0.5");
    EXPECT_EQ(lines[15], "-3");
    EXPECT_EQ(lines[16], "\"K\xFChler\"");
    // The character Windows-1252 lacks becomes ?, as in the converter.
    EXPECT_EQ(lines[17], "\"?x\"");
    // Attribute 12 was not set here, so this is the value place left in it.
    EXPECT_EQ(lines[9 + 12], "\"Select\"");
    // The vessel marker follows the pump's cells at index 9 + 37 = 46.
    EXPECT_EQ(lines[46], "\"vessel1\"");
    EXPECT_EQ(lines[lines.size() - 8], "0") << "the process time goes out as a number";
    for (size_t i = lines.size() - 7; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], "") << i;

    // The table holds what was written.
    EXPECT_EQ(sheet.at(1, slot), Cell(0.0));
    // The writer stored the zeros it wrote into the sheet, while quoted text and true kept their
    // value and kind.
    EXPECT_EQ(sheet.at(2, slot), Cell(0.0));
    EXPECT_EQ(sheet.at(3, slot), Cell(0.0));
    EXPECT_EQ(sheet.at(4, slot), Cell("0"));
    EXPECT_EQ(sheet.at(0, slot), Cell::boolean(true));
}

TEST(WriteDesign, BlankLineAndLabelCellsBecomeZero)
{
    Flowsheet sheet;
    sheet.lines.prepare_open_entry(2, 3); // a finished delete box: only style and width
    sheet.lines.commit();
    add_label(sheet, "");
    sheet.labels.entry(0)[4] = Cell::boolean(false);
    SettingsTable settings;
    write_design(sheet, settings);
    // Every blank cell of the line entry before cell 8 becomes 0, and cell 8 keeps the 2 that
    // prepare_open_entry stored.
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(sheet.lines.entry(0)[static_cast<size_t>(c)], Cell(0.0)) << c;
    EXPECT_EQ(sheet.lines.entry(0)[8], Cell(2));
    // The label's empty text and its false flag both become 0, as item cells do.
    EXPECT_EQ(sheet.labels.entry(0)[2], Cell(0.0));
    EXPECT_EQ(sheet.labels.entry(0)[4], Cell(0.0));
}

TEST(WriteDesign, NumbersArePlainDecimalsThatReadBackExactly)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},
        {-0.25, "-0.25"},
        {1e20, "100000000000000000000"},
        {-3, "-3"},
        {12.5, "12.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {1e-7, "0.0000001"},
        {16777215, "16777215"},
        {123456789.125, "123456789.125"},
        {-0.0, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(design_number_text(c.value), c.text);
        // -0.0 is written as 0 and reads back as +0, so the expected value folds every zero to
        // 0.0.
        EXPECT_EQ(parse_design_number(c.text), c.value == 0 ? 0.0 : c.value) << c.text;
    }
    // Every double survives, the extremes included.
    for (double v : {1.7976931348623157e308, 4.9406564584124654e-324, 2.2250738585072014e-308,
                     -1234.5678e-200, 9007199254740993.0, 0.1 + 0.2}) {
        // Even the largest double must come out as all its digits and the smallest subnormal as a
        // long fraction, with no exponent, and each must parse back to an equal double.
        std::string t = design_number_text(v);
        EXPECT_EQ(t.find_first_of("eE "), std::string::npos) << t;
        EXPECT_EQ(parse_design_number(t), v) << t;
    }
}

// A desktop whose locale writes a decimal comma must not change the file.
struct CommaPoint : std::numpunct<char> {
    // Decimal comma, dot as thousands separator, groups of three: through this facet 1234.5 would
    // print as 1.234,5.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(WriteDesign, SameBytesUnderACommaLocale)
{
    Flowsheet sheet = maximal_design();
    // write_design rewrites blanks in the sheet it writes, so each write gets its own copy of the
    // same design.
    Flowsheet copy = sheet;
    SettingsTable settings = default_settings();
    std::string plain = write_design(sheet, settings);
    // global returns the locale it replaces; it is restored only after the read, so parsing also
    // runs under the comma locale.
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    std::string under_comma = write_design(copy, settings);
    Flowsheet read;
    read_design(plain, read);
    std::locale::global(previous);
    EXPECT_EQ(plain, under_comma);
    expect_same_design(read, sheet);
}

TEST(WriteDesign, NotFiniteNumberOrCountBeyondTheTableFailsTheSave)
{
    SettingsTable settings;
    Flowsheet sheet;
    place(sheet, Kind::Vessel);
    // An infinite cell cannot be written as a plain decimal, so the save fails with kOverflow.
    sheet.at(28, slot_of(Kind::Vessel, 0)) = Cell(std::numeric_limits<double>::infinity());
    try {
        write_design(sheet, settings);
        FAIL();
    } catch (const RunError& e) {
        EXPECT_EQ(e.code(), err::kOverflow);
    }
    Flowsheet too_many;
    // 21 pumps exceed the table; the open test below shows 20 is still accepted.
    too_many.count(Kind::Pump) = 21;
    try {
        write_design(too_many, settings);
        FAIL();
    } catch (const RunError& e) {
        EXPECT_EQ(e.code(), err::kOutOfBounds);
    }
}

// --- Reading values ---------------------------------------------------------

TEST(ReadDesign, BareValuesReadAsNumbers)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {".5", 0.5}, {"1E+20", 1e20}, {"-3", -3},     {"+4", 4},      {" 7 ", 7},
        {"1.", 1},   {"-.25", -0.25}, {"2.5D2", 250}, {"1e-3", 1e-3}, {"1E-400", 0},
        {"abc", {}}, {".", {}},       {"1e", {}},     {"1 2", {}},    {"0x10", {}},
        {"--1", {}}, {"", {}},        {"inf", {}},    {"nan", {}},    {"1,5", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_design_number(c.text), c.value) << c.text;
    // Too large a value throws rather than giving no value, even when the exponent is too long for
    // any integer.
    EXPECT_THROW(parse_design_number("1E+400"), RunError);
    EXPECT_THROW(parse_design_number("-123456789E+99999999999999"), RunError);
}

TEST(ReadDesign, ValueFormsInTheFile)
{
    // One pump whose 37 cells show every value form.
    std::string file = lines_of({"\"start1\"", "1", "0", "0", "0", "0", "0", "0", "\"pump1\""});
    // An empty line reads as no value, "" as empty text, #FALSE# as a boolean, and a quoted comma
    // stays inside its text.
    const char* cells[] = {"#TRUE#", "#FALSE#", "",   ".5",       "1E+20",
                           "\"0\"",  "\"\"",    "-3", "\"a, b\"", "  12  "};
    for (const char* c : cells)
        file += std::string(c) + "\r\n";
    // Zeros fill the pump's remaining cells so the section is complete.
    for (int a = 10; a < kAttributeCount; ++a)
        file += "0\r\n";
    Flowsheet sheet;
    read_design(file, sheet);
    EXPECT_EQ(sheet.at(0, 0), Cell::boolean(true));
    EXPECT_EQ(sheet.at(1, 0), Cell::boolean(false));
    EXPECT_EQ(sheet.at(2, 0), Cell());
    EXPECT_EQ(sheet.at(3, 0), Cell(0.5));
    EXPECT_EQ(sheet.at(4, 0), Cell(1e20));
    EXPECT_EQ(sheet.at(5, 0), Cell("0"));
    EXPECT_EQ(sheet.at(6, 0), Cell(""));
    EXPECT_EQ(sheet.at(7, 0), Cell(-3));
    EXPECT_EQ(sheet.at(8, 0), Cell("a, b"));
    EXPECT_EQ(sheet.at(9, 0), Cell(12));
}

TEST(ReadDesign, BareValueThatIsNoNumberIsATypeMismatch)
{
    Flowsheet sheet;
    EXPECT_EQ(error_of(lines_of({"\"start1\"", "1", "0", "0", "0", "0", "0", "0", "\"pump1\"",
                                 "#TRUE#", "Select"}),
                       sheet),
              err::kTypeMismatch);
    EXPECT_TRUE(sheet.at(0, 0).is_bool()) << "what was read before stays loaded";
    // Where a count is expected an overflowing value ends the open, while between sections the
    // same 1E+999 is skipped.
    EXPECT_EQ(error_of(lines_of({"\"start1\"", "1E+999"}), sheet), err::kOverflow);
}

TEST(ReadDesign, BareWordsBetweenSectionsAreSkipped)
{
    // Notes, stray numbers and a bare start1 between sections do not end the open.
    std::string file = lines_of({"note", "\"start1\"", "0", "0", "0", "0", "0", "0", "1",
                                 "checked by J", "1E+999", "start1", "\"Label\""});
    for (int c = 0; c < kLabelCells; ++c)
        file += (c == 2 ? "\"after the notes\"" : "1") + std::string("\r\n");
    file += lines_of({"see below", "\"end\""});
    for (int v = 0; v < kDesignSettingsCount; ++v)
        file += "0\r\n";
    Flowsheet sheet;
    EXPECT_EQ(error_of(file, sheet), 0);
    EXPECT_EQ(sheet.labels.label_count, 1);
    EXPECT_EQ(sheet.labels.entry(0)[2], Cell("after the notes"));
}

TEST(ReadDesign, FileWithoutStartMarkerIsNoDesignAndChangesNothing)
{
    std::string random;
    unsigned seed = 12345;
    // A fixed seed makes the same 4096 bytes on every run.
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1103515245u + 12345u;
        random += static_cast<char>(seed >> 16);
    }
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"plain text", "Shopping list\r\nmilk, \"fresh\"\r\n3 eggs\r\n"},
        {"random bytes", random},
        {"markers but no start1", lines_of({"\"pump1\"", "\"Label\"", "\"end\""})},
        {"start1 unquoted", lines_of({"start1", "0", "0", "0", "0", "0", "0", "0"})},
        {"start1 inside a text", "\"note\r\n\"start1\"\r\n"},
    };
    for (const Case& c : cases) {
        Flowsheet sheet;
        // Each case starts from a sheet holding a pump and a label, so the comparison below shows
        // a refused file changes nothing.
        place(sheet, Kind::Pump);
        add_label(sheet, "kept");
        const Flowsheet before = sheet;
        try {
            read_design(c.bytes, sheet);
            ADD_FAILURE() << c.name << ": read as a design";
        } catch (const RunError& e) {
            EXPECT_EQ(e.code(), kNotADesign) << c.name;
            EXPECT_EQ(open_failure_message(e), "File Error1Not a Flowrig design") << c.name;
        }
        // holds_design_marker must agree with the reader for every case.
        EXPECT_FALSE(holds_design_marker(c.bytes)) << c.name;
        expect_same_design(sheet, before);
    }
}

TEST(ReadDesign, OtherValuesAndMarkersOfOtherCaseAreSkipped)
{
    std::string file =
        lines_of({"\"note\"", "12", "#TRUE#", "", "\"Pump1\"", "\"START1\"", "\"start1\"", "0", "0",
                  "0", "0", "0", "1", "0", "\"Shapes\"", "\"shapes\""});
    for (int c = 0; c < kLineCells; ++c)
        file += "7\r\n";
    Flowsheet sheet;
    DesignSettings settings = read_design(file, sheet);
    // No "end" marker came, so no settings were found.
    EXPECT_FALSE(settings.found);
    EXPECT_EQ(sheet.lines.line_count, 1);
    EXPECT_EQ(sheet.lines.entry(0)[9], Cell(7));
    ASSERT_EQ(sheet.lines.entries.size(), 2u) << "the open entry follows the last one read";
    // The open entry stays blank: cell 4 holds no value.
    EXPECT_EQ(sheet.lines.entry(1)[4], Cell());
}

TEST(ReadDesign, LineEndsOtherThanCrLfAreAccepted)
{
    Flowsheet sheet;
    // Bare LF, bare CR and no final line end are all taken as line ends; the seven counts still
    // read, the first giving 2 pumps.
    read_design("\"start1\"\n2\r0\n0\n0\n0\n0\n0", sheet);
    EXPECT_EQ(sheet.count(Kind::Pump), 2);
}

// --- Fixture files in the exact format ----------------------------------------

TEST(DesignFixture, HandWrittenFileLoadsEveryValue)
{
    Flowsheet sheet;
    DesignSettings settings = read_design(fixture("handwritten.pro"), sheet);

    // Counts are pumps, vessels, control valves, valves and flowmeters in that order.
    EXPECT_EQ(sheet.counts, (std::array<int, 5>{1, 1, 0, 0, 1}));
    // The first vessel and the first flowmeter live at slots 22 and 88.
    int pump = 0, vessel = 22, flowmeter = 88;
    EXPECT_EQ(sheet.at(0, pump), Cell::boolean(true));
    // A quoted number in the file stays text.
    EXPECT_EQ(sheet.at(10, pump), Cell("50"));
    EXPECT_EQ(sheet.at(11, pump), Cell::boolean(false));
    EXPECT_EQ(sheet.at(12, pump), Cell("Flowmeter"));
    EXPECT_EQ(sheet.at(13, pump), Cell("0"));
    EXPECT_EQ(sheet.at(20, pump), Cell(1800.5));
    EXPECT_EQ(sheet.at(32, pump), Cell("y"));
    EXPECT_EQ(sheet.at(5, vessel), Cell(0.5));
    EXPECT_EQ(sheet.at(28, vessel), Cell(1e20));
    EXPECT_EQ(sheet.at(33, vessel), Cell("2"));
    EXPECT_EQ(sheet.at(16, flowmeter), Cell("12.5"));
    EXPECT_EQ(sheet.at(36, flowmeter), Cell(-3));

    EXPECT_EQ(sheet.lines.line_count, 2);
    EXPECT_EQ(sheet.lines.entry(0)[4], Cell(kLineStraight));
    EXPECT_EQ(sheet.lines.entry(1)[6], Cell(128));

    ASSERT_EQ(sheet.labels.label_count, 3);
    EXPECT_EQ(sheet.labels.entry(0)[2], Cell("Kühler € – Zulauf"));
    EXPECT_EQ(sheet.labels.entry(0)[3], Cell::boolean(true));
    EXPECT_TRUE(sheet.labels.is_deleted(1));
    // The text spans a CR LF and holds quotes, yet reads back as one cell.
    EXPECT_EQ(sheet.labels.entry(2)[2], Cell("Line one\r\nsays \"hi\" twice"));
    EXPECT_EQ(sheet.labels.entry(2)[5], Cell("Courier New"));
    EXPECT_EQ(sheet.labels.entry(2)[10], Cell(9.75));

    ASSERT_TRUE(settings.found);
    EXPECT_EQ(settings.values[0], Cell(5));
    // A blank settings line reads as no value.
    EXPECT_EQ(settings.values[1], Cell());
    EXPECT_EQ(settings.values[2], Cell("c:\\data.dat"));
    EXPECT_EQ(settings.values[6], Cell("##.00"));
    EXPECT_EQ(settings.values[7], Cell());

    EXPECT_EQ(icon_slots(sheet), (std::vector<int>{pump, vessel}))
        << "the flowmeter was never dragged";
    // Label 1 is deleted, so only 0 and 2 are shown.
    EXPECT_EQ(shown_labels(sheet), (std::vector<int>{0, 2}));
}

TEST(DesignFixture, HandWrittenFileSavesAsWritten)
{
    // The fixture keeps the writer's forms apart from ".5", "1E+20" and #FALSE#.
    std::string original = fixture("handwritten.pro");
    Flowsheet sheet;
    read_design(original, sheet);
    // Filled so the eight settings lines come out exactly as the fixture has them.
    SettingsTable settings;
    settings.at(1, 0) = Cell(5);
    settings.at(2, 2) = Cell("c:\\data.dat");
    settings.at(0, 3) = Cell(1788);
    settings.at(1, 3) = Cell(9528);
    settings.at(2, 3) = Cell(1350);
    settings.at(0, 4) = Cell("##.00");
    std::string expected = original;
    auto replace = [&](const std::string& from, const std::string& to) {
        size_t at = expected.find(from);
        // An ASSERT inside this void lambda ends only the lambda, not the test; only the first
        // match is replaced.
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    // These three are the only lines where the fixture differs from what the writer produces.
    replace("\r\n#FALSE#\r\n", "\r\n0\r\n");
    replace("\r\n.5\r\n", "\r\n0.5\r\n");
    replace("\r\n1E+20\r\n", "\r\n100000000000000000000\r\n");
    EXPECT_EQ(write_design(sheet, settings), expected);
}

TEST(DesignFixture, TruncatedFileStopsPastTheEndAndKeepsWhatWasRead)
{
    Flowsheet sheet;
    EXPECT_EQ(error_of(fixture("truncated.pro"), sheet), err::kInputPastEnd);
    EXPECT_EQ(sheet.at(12, 0), Cell("Flowmeter")) << "the pump was read whole";
    // The vessel cells read before the file ends keep their values.
    EXPECT_EQ(sheet.at(2, 22), Cell("1000"));
    EXPECT_EQ(sheet.at(10, 22), Cell(0));
    EXPECT_EQ(sheet.at(12, 22), Cell(0)) << "the vessel stops where the file ends";
    EXPECT_EQ(open_failure_message(RunError(err::kInputPastEnd)),
              "File Error1Input past end of file");
}

TEST(DesignFixture, ProgressNamesTheSectionsReadToTheirEnd)
{
    Flowsheet sheet;
    DesignReadProgress progress;
    EXPECT_THROW(read_design(fixture("truncated.pro"), sheet, &progress), RunError);
    // The pump section was read to its end; the vessel section was cut short and the labels never
    // reached.
    EXPECT_TRUE(progress.items_read[static_cast<size_t>(Kind::Pump)]);
    EXPECT_FALSE(progress.items_read[static_cast<size_t>(Kind::Vessel)]);
    EXPECT_FALSE(progress.labels_read);

    // A file without a "Label" section: its labels were never read.
    Flowsheet source;
    place(source, Kind::Vessel);
    add_label(source, "kept");
    std::string bytes = write_design(source, default_settings());
    // The marker is seven bytes with its quotes; misspelt, it is skipped and its cells with it.
    bytes.replace(bytes.find("\"Label\""), 7, "\"Lable\"");
    Flowsheet read;
    DesignReadProgress whole;
    read_design(bytes, read, &whole);
    for (Kind kind : kAllKinds)
        EXPECT_TRUE(whole.items_read[static_cast<size_t>(kind)]) << kind_name(kind);
    EXPECT_FALSE(whole.labels_read);
    // The label count still comes from the counts line, though the section was never read.
    EXPECT_EQ(read.labels.label_count, 1);
}

TEST(DesignFixture, CountsThatDisagreeShiftTheRestOfTheFile)
{
    Flowsheet sheet;
    EXPECT_EQ(error_of(fixture("counts_disagree.pro"), sheet), err::kInputPastEnd);
    // The file claims three pumps but holds fewer, so the third pump reads the following markers
    // as cells: "vessel1" as cell 0, the five markers after it as cells 1 to 5 and "end" as cell
    // 6.
    EXPECT_EQ(sheet.count(Kind::Pump), 3);
    EXPECT_EQ(sheet.at(0, 2), Cell("vessel1"));
    EXPECT_EQ(sheet.at(6, 2), Cell("end"));
    EXPECT_EQ(sheet.at(7, 2), Cell(5)) << "the settings follow as pump cells";
    EXPECT_EQ(sheet.at(16, 2), Cell(0)) << "the rest of the third pump stays cleared";
}

// --- Round trips ------------------------------------------------------------

struct RoundTripCase {
    const char* name;
    Flowsheet (*make)();
};

class DesignRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(DesignRoundTrip, SaveAndOpenGiveTheSameDesign)
{
    Flowsheet sheet = GetParam().make();
    SettingsTable settings = default_settings();
    std::string bytes = write_design(sheet, settings);

    Flowsheet read;
    // State from before the open must be cleared by it, or the comparison below would fail.
    read.count(Kind::Vessel) = 7; // something from before the open
    read.at(5, 30) = Cell("old");
    DesignSettings got = read_design(bytes, read);
    expect_same_design(read, sheet);
    EXPECT_EQ(got.values, design_settings_of(settings).values);
    // Writing what was read must give the same bytes again.
    EXPECT_EQ(write_design(read, settings), bytes);
}

Flowsheet empty_design() { return Flowsheet{}; }

Flowsheet one_of_each()
{
    Flowsheet sheet;
    for (Kind kind : kAllKinds) {
        int slot = place(sheet, kind);
        sheet.at(0, slot) = Cell::boolean(true);
        // Text "0", number 0, a repeating fraction and a tiny negative check that kinds and digits
        // survive.
        sheet.at(13, slot) = Cell("0");
        sheet.at(15, slot) = Cell(0);
        sheet.at(27, slot) = Cell(1.0 / 3);
        sheet.at(32, slot) = Cell("y");
        sheet.at(36, slot) = Cell(-1e-9);
    }
    sheet.at(1, slot_of(Kind::Flowmeter, 0)) = Cell::boolean(false);
    return sheet;
}

Flowsheet labels_with_line_breaks_and_quotes()
{
    Flowsheet sheet;
    // Texts with CR LF, doubled and trailing quotes, a lone quote and non-ASCII characters all go
    // out between quotes.
    add_label(sheet, "two\r\nlines");
    add_label(sheet, "say \"hi\"");
    add_label(sheet, "\"quoted\"");
    add_label(sheet, "ends with a break\r\n");
    add_label(sheet, "\"");
    add_label(sheet, "a \"b\" c\r\n\"d\" e, f");
    add_label(sheet, "\r\n\r\n");
    add_label(sheet, "Grüße, ½ € ‰");
    // Moving a label gives its position cells a fractional value to carry through.
    sheet.labels.move(0, 1500, 300.25);
    return sheet;
}

Flowsheet deleted_items_labels_and_lines()
{
    Flowsheet sheet;
    place(sheet, Kind::Pump);
    int gone = place(sheet, Kind::Pump);
    // A deleted pump keeps its place in the count.
    sheet.equipment.clear_slot(gone);
    sheet.at(attr::kOutputKind, 0) = Cell(""); // its neighbour's link, cleared by the deletion
    add_line(sheet, 1, 2, 3, 4, kLineCircle);
    add_line(sheet, 5, 6, 7, 8, kLineStraight);
    // One deleted line and one deleted label sit between kept ones, so blanked entries must
    // round-trip in place.
    sheet.lines.blank(0);
    add_label(sheet, "kept");
    add_label(sheet, "gone");
    sheet.labels.blank(1);
    add_label(sheet, "kept too");
    return sheet;
}

Flowsheet maximal() { return maximal_design(); }

INSTANTIATE_TEST_SUITE_P(
    Designs, DesignRoundTrip,
    ::testing::Values(RoundTripCase{"empty", empty_design},
                      RoundTripCase{"one_of_each", one_of_each},
                      RoundTripCase{"label_texts", labels_with_line_breaks_and_quotes},
                      RoundTripCase{"deletions", deleted_items_labels_and_lines},
                      RoundTripCase{"maximal", maximal}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesignRoundTrip, SettingsValuesKeepTheirKind)
{
    SettingsTable settings;
    settings.at(1, 0) = Cell("12abc");
    settings.at(1, 1) = Cell("30");
    settings.at(2, 2) = Cell("/home/u/run data.dat");
    settings.at(0, 3) = Cell::boolean(true);
    settings.at(0, 4) = Cell("##.000");
    Flowsheet sheet;
    DesignSettings got = read_design(write_design(sheet, settings), sheet);
    // Only the process time becomes its leading number ("12abc" reads as 12); "30" stays text, the
    // boolean keeps its kind, and unset cells read as no value.
    std::array<Cell, 8> expected = {Cell(12),
                                    Cell("30"),
                                    Cell("/home/u/run data.dat"),
                                    Cell::boolean(true),
                                    Cell(),
                                    Cell(),
                                    Cell("##.000"),
                                    Cell()};
    EXPECT_EQ(got.values, expected);
}

// --- Mends --------------------------------------------------------------------

TEST(DesignMend, OpeningStartsFromAClearedDesign)
{
    Flowsheet sheet = maximal_design();
    // A value at attribute 36 of slot 5 shows which cells the open leaves alone.
    sheet.at(36, 5) = Cell(99);
    Flowsheet small;
    place(small, Kind::Vessel);
    add_label(small, "only");
    SettingsTable settings;
    read_design(write_design(small, settings), sheet);

    EXPECT_EQ(sheet.counts, (std::array<int, 5>{0, 1, 0, 0, 0}));
    EXPECT_EQ(sheet.at(32, 0), Cell(0)) << "the old pump's cells are cleared";
    EXPECT_EQ(sheet.at(36, 5), Cell(99)) << "attribute 36 keeps its value, as clearing does";
    EXPECT_EQ(sheet.lines.line_count, 0);
    // Zero lines still leave one open entry; one label gives two entries.
    EXPECT_EQ(sheet.lines.entries.size(), 1u);
    EXPECT_EQ(sheet.labels.label_count, 1);
    EXPECT_EQ(sheet.labels.entries.size(), 2u);
    // No icons, as nothing in the opened design was dragged.
    EXPECT_EQ(icon_slots(sheet), std::vector<int>{});
}

TEST(DesignMend, DeletedLabelStaysDeletedThroughSaveAndOpen)
{
    Flowsheet sheet;
    add_label(sheet, "first");
    add_label(sheet, "second");
    sheet.labels.blank(0);
    SettingsTable settings;
    std::string bytes = write_design(sheet, settings);
    EXPECT_TRUE(sheet.labels.is_deleted(0)) << "still deleted in memory after the save";

    std::vector<std::string> lines = split_lines(bytes);
    auto label = std::find(lines.begin(), lines.end(), "\"Label\"");
    ASSERT_NE(label, lines.end());
    // Every cell of the deleted label is written as 0.
    for (int c = 1; c <= kLabelCells; ++c)
        EXPECT_EQ(*(label + c), "0") << c;

    Flowsheet read;
    read_design(bytes, read);
    EXPECT_TRUE(read.labels.is_deleted(0));
    EXPECT_FALSE(read.labels.is_deleted(1));
    EXPECT_EQ(shown_labels(read), std::vector<int>{1});
}

TEST(DesignMend, LabelTextsWithBreaksAndQuotesReadBackWhole)
{
    Flowsheet sheet;
    std::string text = "He said \"stop\", then\r\n\"go\" and left \"";
    add_label(sheet, text);
    add_label(sheet, "next");
    SettingsTable settings;
    std::string bytes = write_design(sheet, settings);
    // Written unchanged between quotes, as before.
    EXPECT_NE(bytes.find("\r\n\"" + text + "\"\r\n"), std::string::npos);
    // The text ends in a quote and spans a line break, yet reads back whole, and the next label
    // still starts where it should.
    Flowsheet read;
    read_design(bytes, read);
    EXPECT_EQ(read.labels.entry(0)[2], Cell(text));
    EXPECT_EQ(read.labels.entry(1)[2], Cell("next"));
}

TEST(DesignMend, LabelTextsWithLineFeedsOnlyStillOpen)
{
    std::string file = lines_of({"\"start1\"", "0", "0", "0", "0", "0", "0", "1", "\"Label\""});
    for (int c = 0; c < kLabelCells; ++c)
        file += (c == 2 ? "\"Tank\nfarm\n\"" : "1") + std::string("\r\n");
    Flowsheet sheet;
    EXPECT_EQ(error_of(file, sheet), 0);
    EXPECT_EQ(sheet.labels.entry(0)[2], Cell("Tank\nfarm\n"));
    EXPECT_EQ(shown_labels(sheet), std::vector<int>{0});
}

TEST(DesignMend, UnclosedTextEndsPastTheEnd)
{
    Flowsheet sheet;
    // A quote never closed runs into the file's end.
    EXPECT_EQ(
        error_of(lines_of({"\"start1\"", "0", "0", "0", "0", "0", "0", "1", "\"Label"}), sheet),
        err::kInputPastEnd);
}

TEST(DesignMend, CountsTheTablesCannotHoldEndTheOpen)
{
    struct Case {
        const char* name;
        int position; // which of the seven counts
        const char* value;
        int error;
    } cases[] = {
        {"21 pumps", 0, "21", err::kOutOfBounds},
        {"255 flowmeters", 4, "255", err::kOutOfBounds},
        {"negative vessels", 1, "-1", err::kOutOfBounds},
        {"true as a count", 2, "#TRUE#", err::kOutOfBounds},
        {"negative lines", 5, "-1", err::kOutOfBounds},
        {"too many lines", 5, "32768", err::kOutOfBounds},
        {"huge lines", 5, "1E+20", err::kOutOfBounds},
        {"218 labels", 6, "218", err::kOutOfBounds},
        {"text count", 3, "\"x\"", err::kTypeMismatch},
        {"20 pumps", 0, "20", err::kInputPastEnd},
        {"217 labels", 6, "217", err::kInputPastEnd},
        {"a half rounds to even", 0, "2.5", err::kInputPastEnd},
    };
    for (const Case& c : cases) {
        std::string file = "\"start1\"\r\n";
        // Seven counts with the one under test at its position; the file then ends just after the
        // pump and label markers.
        for (int i = 0; i < 7; ++i)
            file += std::string(i == c.position ? c.value : "0") + "\r\n";
        file += "\"pump1\"\r\n\"Label\"\r\n";
        Flowsheet sheet;
        EXPECT_EQ(error_of(file, sheet), c.error) << c.name;
        // Whatever the failure, no count exceeds the table and each label table keeps its open
        // entry past the last label.
        for (int count : sheet.counts)
            EXPECT_LE(count, kItemLimit) << c.name;
        EXPECT_GE(sheet.labels.entries.size(), static_cast<size_t>(sheet.labels.label_count) + 1)
            << c.name;
    }
    Flowsheet sheet;
    // Counts round halves to even: 2.5 gives 2 pumps, 3.5 gives 4 vessels.
    error_of(lines_of({"\"start1\"", "2.5", "3.5"}), sheet);
    EXPECT_EQ(sheet.count(Kind::Pump), 2);
    EXPECT_EQ(sheet.count(Kind::Vessel), 4);
    // The open box for kOutOfBounds appends the code 9 to the description.
    EXPECT_EQ(open_failure_message(RunError(err::kOutOfBounds)),
              "File Error" + error_description(err::kOutOfBounds) + "9");
}

TEST(DesignMend, CountsWithoutTheirSectionStillLeaveUsableTables)
{
    // "start1" promises shapes and labels that never come.
    Flowsheet sheet;
    // The counts promise three lines and two labels whose sections never come; entries are still
    // made for them.
    read_design(lines_of({"\"start1\"", "0", "0", "0", "0", "0", "3", "2"}), sheet);
    EXPECT_EQ(shown_labels(sheet), (std::vector<int>{0, 1}));
    SettingsTable settings;
    EXPECT_NO_THROW(write_design(sheet, settings));
    // The unread line's cell 4 is 0, so writing it back did not throw.
    EXPECT_EQ(sheet.lines.entry(2)[4], Cell(0));
}

// --- Failure messages -----------------------------------------------------------

TEST(DesignFailureMessages, SaveAndOpenBoxes)
{
    struct Case {
        int code;
        std::optional<std::string> save;
        std::optional<std::string> open;
    } cases[] = {
        {53, "Can not find file", "Can not find file"},
        {52, "File ErrorBad file name or number", "File ErrorBad file name or number52"},
        {13, "File ErrorValue of the wrong kind", "File ErrorValue of the wrong kind13"},
        {6, "File ErrorOverflow", "File ErrorOverflow6"},
        {9, "File ErrorIndex outside the table", "File ErrorIndex outside the table9"},
        {62, "File Error1Input past end of file", "File Error1Input past end of file"},
        {61, "File Error1Disk full", "File Error1Disk full"},
        {70, "File Error1Permission denied", "File Error1Permission denied"},
        {76, "File Error1Path not found", "File Error1Path not found"},
        {380, "File Error1Invalid property value", std::nullopt},
        {423, "File Error1" + error_description(423), "File Error1" + error_description(423)},
        {481, std::nullopt, "File Error1Invalid picture"},
        {500, std::nullopt, "File Error1" + error_description(500)},
        {501, std::nullopt, std::nullopt},
        {0, std::nullopt, std::nullopt},
        {-1, std::nullopt, std::nullopt},
        {32755, std::nullopt, std::nullopt}, // a cancelled file dialog
    };
    // Codes 52, 13, 6 and 9 give "File Error" and the description, and on open the code is
    // appended; most others get "File Error1" first. Code 53 and the cancelled dialog, 0, -1 and
    // 501 differ as listed, and nullopt means no message.
    for (const Case& c : cases) {
        EXPECT_EQ(save_failure_message(RunError(c.code)), c.save) << c.code;
        EXPECT_EQ(open_failure_message(RunError(c.code)), c.open) << c.code;
    }
}

} // namespace
