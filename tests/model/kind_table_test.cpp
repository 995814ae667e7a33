// The per-kind description that the property dialogs are made from: every cell
// the fill, the seed and Apply's checks name has its control, and the controls
// as a new dialog holds them pass Apply and seed what the dialogs always seeded.

#include "model/item_fields.h"

#include <gtest/gtest.h>

#include <set>

namespace flowrig {
namespace {

TEST(KindTableTest, EveryNamedCellHasItsControl)
{
    for (Kind kind : kAllKinds) {
        SCOPED_TRACE(kind_name(kind));
        const KindFields& k = fields_of(kind);
        EXPECT_EQ(k.kind, kind);
        std::set<std::pair<std::string, int>> names;
        for (const Control& c : k.controls)
            EXPECT_TRUE(names.insert({c.name, c.index}).second) << c.name;
        for (const std::vector<int>* cells : {&k.fill_order, &k.below_zero, &k.item_numbers})
            for (int a : *cells)
                EXPECT_GE(control_of_attribute(k, a), 0) << a;
        // Apply's checks read numeric fields.
        for (const std::vector<int>* cells : {&k.below_zero, &k.item_numbers})
            for (int a : *cells)
                EXPECT_EQ(k.controls[size_t(control_of_attribute(k, a))].type, ControlType::Field);
        EXPECT_EQ(k.controls[size_t(control_of_attribute(k, attr::kPosition))].type,
                  ControlType::Field);
        // Every control belongs to exactly one field, in the fields' order.
        std::vector<int> owned;
        for (const ItemField& f : k.fields)
            owned.insert(owned.end(), f.controls.begin(), f.controls.end());
        std::sort(owned.begin(), owned.end());
        ASSERT_EQ(owned.size(), k.controls.size());
        for (size_t i = 0; i < owned.size(); ++i)
            EXPECT_EQ(owned[i], int(i));
        EXPECT_EQ(default_values(kind).size(), k.controls.size());
    }
}

TEST(KindTableTest, ANewDialogPassesApplyAndSeedsItsDefaults)
{
    for (Kind kind : kAllKinds) {
        SCOPED_TRACE(kind_name(kind));
        const KindFields& k = fields_of(kind);
        EXPECT_EQ(check_values(kind, default_values(kind)), std::nullopt);
        std::vector<std::pair<int, Cell>> seeds = seed_cells(kind, default_values(kind));
        ASSERT_EQ(seeds.size(), k.seeded.size());
        for (size_t i = 0; i < seeds.size(); ++i)
            EXPECT_EQ(seeds[i].first, k.seeded[i]);
    }
    // Numeric fields seed their text, whatever form Apply stores them in.
    auto divert = seed_cells(Kind::DivertValve, default_values(Kind::DivertValve));
    EXPECT_EQ(divert.back(), (std::pair<int, Cell>{attr::kPosition, Cell("0")}));
    auto meter = seed_cells(Kind::Flowmeter, default_values(Kind::Flowmeter));
    EXPECT_NE(
        std::find(meter.begin(), meter.end(), std::pair<int, Cell>{attr::kFlowIn, Cell("100")}),
        meter.end());
}

} // namespace
} // namespace flowrig
