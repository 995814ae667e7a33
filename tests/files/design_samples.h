/*
 * Builds sample designs for the file tests: place, add_line and add_label add one item, line entry
 * or label with editor-like cells, default_settings fills the cells of a fresh start, and
 * maximal_design fills every kind, line and label up to its limit.
 */
#pragma once

#include "model/flowsheet.h"
#include "settings/settings_table.h"

#include <string>

namespace flowrig::test {

// Place an item as the editor does: the next number of its kind, seeded cells.
inline int place(Flowsheet& sheet, Kind kind)
{
    // The kind's count is post-incremented, so the first item of a kind gets number 0 and leaves
    // the count at 1; slot_of turns kind and number into the slot that at uses.
    int number = sheet.count(kind)++;
    int slot = slot_of(kind, number);
    sheet.at(attr::kInputKind, slot) = Cell("Select");
    sheet.at(attr::kOutputKind, slot) = Cell("Select");
    // Anchors move with the number: number 2 gets x 1230 and y 2398.5.
    sheet.at(attr::kAnchorX, slot) = Cell(1200.0 + 15 * number);
    sheet.at(attr::kAnchorY, slot) = Cell(2400.5 - number);
    sheet.at(attr::kPosition, slot) = Cell("0");
    return slot;
}

inline void add_line(Flowsheet& sheet, double x1, double y1, double x2, double y2, int kind)
{
    sheet.lines.prepare_open_entry(0, 1);
    // All eight cells of the entry are filled between prepare_open_entry and commit.
    LineEntry& e = sheet.lines.open_entry();
    e[0] = Cell(x1);
    e[1] = Cell(y1);
    e[2] = Cell(x2);
    e[3] = Cell(y2);
    e[4] = Cell(kind);
    e[5] = Cell(255);
    e[6] = Cell(128);
    e[7] = Cell(0);
    sheet.lines.commit();
}

inline int add_label(Flowsheet& sheet, const std::string& text)
{
    // The index is the label count before insertion, so the first label returns 0.
    int index = sheet.labels.label_count;
    LabelEntry& e = sheet.labels.begin_insert();
    // Cells 2 to 10 are set; cells 0 and 1 stay as begin_insert left them.
    e[2] = Cell(text);
    e[3] = Cell::boolean(true);
    e[4] = Cell::boolean(false);
    e[5] = Cell("Arial");
    e[6] = Cell(12.0);
    e[7] = Cell(0);
    e[8] = Cell(1);
    e[9] = Cell(16777215);
    e[10] = Cell(12.0);
    sheet.labels.commit_insert();
    return index;
}

// The settings of a fresh start.
inline SettingsTable default_settings()
{
    SettingsTable s;
    s.at(1, 0) = Cell(1);
    s.at(1, 1) = Cell(0);
    s.at(2, 2) = Cell("c:\\data.dat");
    s.at(0, 3) = Cell(1788);
    s.at(1, 3) = Cell(9528);
    s.at(2, 3) = Cell(1350);
    s.at(0, 4) = Cell("##.00");
    s.at(1, 4) = Cell(0);
    return s;
}

// The largest design the editor can make: 20 items of each kind, 256 line
// entries and 217 labels, every cell in use.
inline Flowsheet maximal_design()
{
    Flowsheet sheet;
    for (Kind kind : kAllKinds)
        for (int i = 0; i < kItemLimit; ++i) {
            int slot = place(sheet, kind);
            // Every attribute is overwritten: those whose index is a multiple of 3 get a*1.25+i,
            // so item 4's attribute 3 holds 7.75, and the rest get "v" plus the index.
            for (int a = 0; a < kAttributeCount; ++a)
                sheet.at(a, slot) = a % 3 == 0 ? Cell(a * 1.25 + i) : Cell("v" + std::to_string(a));
            // Set after the attribute loop, so the drag mark ends as "y" whatever that loop wrote.
            sheet.at(attr::kDragMark, slot) = Cell("y");
        }
    for (int i = 0; i < kLineLimit; ++i)
        add_line(sheet, i, i * 2.5, 1000 + i, 2000 - i, i % 2 ? kLineRectangle : kLineStraight);
    for (int i = 0; i < kLabelLimit; ++i)
        add_label(sheet, "Label " + std::to_string(i));
    return sheet;
}

} // namespace flowrig::test
