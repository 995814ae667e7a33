/*
 * Tests that fragment_text and read_fragment round-trip a Fragment and that read_fragment rejects
 * malformed text. sample builds one pump item, one line entry and one label whose cells mix
 * numbers, texts and booleans. Each refusal case edits sample's text with replaced, so it differs
 * from a valid fragment in a single point.
 */
#include "files/fragment_text.h"

#include <gtest/gtest.h>

using namespace flowrig;

namespace {

Fragment sample()
{
    Fragment f;
    Fragment::Item pump;
    pump.kind = Kind::Pump;
    pump.number = 3;
    pump.place = {true, 1185, 2685.5};
    pump.cells[attr::kConfigured] = Cell::boolean(true);
    pump.cells[attr::kPumpManual] = Cell::boolean(false);
    pump.cells[attr::kInputKind] = Cell("Select");
    pump.cells[attr::kOutputKind] = Cell("Vessel");
    pump.cells[attr::kOutputNumber] = Cell("0"); // a text stays a text
    pump.cells[attr::kAnchorX] = Cell(1500.0);
    pump.cells[attr::kDragMark] = Cell("y");
    f.items.push_back(pump);
    LineEntry line{};
    line[LineCell::kX1] = Cell(100.0);
    line[LineCell::kKind] = Cell(-1);
    f.shapes.push_back(line);
    Fragment::Label label;
    label.number = 7;
    label.place = {true, 60, 2496};
    label.cells[LabelCell::kText] = Cell("Feed \"A\" in\r\nline two, \xc3\xa9"); // UTF-8 kept
    label.cells[LabelCell::kBold] = Cell::boolean(true);
    f.labels.push_back(label);
    return f;
}

} // namespace

TEST(FragmentTextTest, ReadsBackEveryCellInItsOwnKind)
{
    const Fragment f = sample();
    const std::string text = fragment_text(f);
    // The prefix is a quoted title, format number 1 and the items heading, each ending in CR LF;
    // those three lines are exactly 32 characters.
    EXPECT_EQ(text.substr(0, 32), "\"Flowrig fragment\"\r\n1\r\n\"items\"\r\n");
    std::optional<Fragment> back = read_fragment(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, f);
    // A cell sample never set comes back empty, not filled with a default.
    EXPECT_TRUE(back->items[0].cells[attr::kInputNumber].is_empty());
}

TEST(FragmentTextTest, AnEmptyFragmentIsAFragment)
{
    std::optional<Fragment> back = read_fragment(fragment_text(Fragment{}));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->empty());
}

struct BadText {
    const char* name;
    std::string text;
};

class FragmentRefusalTest : public ::testing::TestWithParam<BadText> {};

TEST_P(FragmentRefusalTest, IsNoFragment) { EXPECT_FALSE(read_fragment(GetParam().text)); }

namespace {

// Replaces only the first occurrence; if from were missing, find would give npos and replace would
// throw out_of_range.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

} // namespace

// newer_format changes the first CR LF 1 CR LF, the format number after the title, to 2; cut_short
// keeps 200 characters; too_many_labels claims 218 labels, one more than the 217 a design holds.
// The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Texts, FragmentRefusalTest,
    ::testing::Values(
        BadText{"empty", ""}, BadText{"plain_text", "Pump 0\r\n"},
        BadText{"design_file", "\"start1\"\r\n0\r\n"},
        BadText{"newer_format", replaced(fragment_text(sample()), "\r\n1\r\n", "\r\n2\r\n")},
        BadText{"cut_short", fragment_text(sample()).substr(0, 200)},
        BadText{"unknown_kind", replaced(fragment_text(sample()), "\"Pump\"", "\"Boiler\"")},
        BadText{"too_many_labels",
                replaced(fragment_text(sample()), "\"Label\"\r\n1\r\n", "\"Label\"\r\n218\r\n")},
        BadText{"no_end", replaced(fragment_text(sample()), "\"end\"", "\"fin\"")}),
    [](const auto& info) { return std::string(info.param.name); });
