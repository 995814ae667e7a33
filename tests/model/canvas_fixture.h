#pragma once

// A small design for the canvas's core edits: pump 0 feeds vessel 0, which feeds
// control valve 0; all three dropped and shown. Icons show 630 twips square (42
// pixels at 96 dpi), labels 900 by 300 twips.

#include "model/design_boxes.h"
#include "model/editing.h"
#include "model/flowsheet.h"

namespace flowrig::test {

struct FixedSizes : ShownSizes {
    double icon_width(int) const override { return 630; }
    double icon_height(int) const override { return 630; }
    double label_width(int) const override { return 900; }
    double label_height(int) const override { return 300; }
};

inline void show_item(Flowsheet& sheet, Kind kind, int n, double x, double y)
{
    const int s = slot_of(kind, n);
    sheet.count(kind) = std::max(sheet.count(kind), n + 1);
    sheet.at(attr::kDragMark, s) = Cell("y");
    sheet.item_places[static_cast<size_t>(s)] = {true, x - 315, y - 315};
    drop_item(sheet, kind, n, x, y);
}

inline void link_items(Flowsheet& sheet, Kind from, int fn, Kind to, int tn, bool as_text = false)
{
    const int f = slot_of(from, fn), t = slot_of(to, tn);
    sheet.at(attr::kOutputKind, f) = Cell(kind_name(to));
    sheet.at(attr::kOutputNumber, f) = as_text ? Cell(std::to_string(tn)) : Cell(tn);
    sheet.at(attr::kInputKind, t) = Cell(kind_name(from));
    sheet.at(attr::kInputNumber, t) = Cell(fn);
}

// A label with its centre dropped at (x, y), or never dropped when `dropped` is false.
inline int add_label(Flowsheet& sheet, const char* text, double left, double top,
                     bool dropped = true)
{
    LabelStyle style;
    style.text = text;
    const int n = *insert_label(sheet.labels, style);
    sheet.label_places[static_cast<size_t>(n)] = {true, left, top};
    if (dropped)
        sheet.labels.move(n, left + 450, top + 150);
    return n;
}

inline int add_shape(Flowsheet& sheet, int kind, double x1, double y1, double x2, double y2,
                     bool coloured = true)
{
    LineTable& lines = sheet.lines;
    lines.prepare_open_entry(0, 1);
    LineEntry& e = lines.open_entry();
    e[LineCell::kX1] = Cell(x1);
    e[LineCell::kY1] = Cell(y1);
    e[LineCell::kX2] = Cell(x2);
    if (kind != kLineCircle)
        e[LineCell::kY2] = Cell(y2);
    e[LineCell::kKind] = Cell(kind);
    if (coloured) {
        e[LineCell::kRed] = Cell(255);
        e[LineCell::kGreen] = Cell(0);
        e[LineCell::kBlue] = Cell(0);
    }
    const int n = lines.line_count;
    lines.commit();
    return n;
}

// Pump 0 -> vessel 0 -> control valve 0 (the valve's number held as text).
inline Flowsheet chain_design()
{
    Flowsheet sheet;
    sheet.clear_design();
    link_items(sheet, Kind::Pump, 0, Kind::Vessel, 0);
    link_items(sheet, Kind::Vessel, 0, Kind::ControlValve, 0, true);
    show_item(sheet, Kind::Pump, 0, 1500, 3000);
    show_item(sheet, Kind::Vessel, 0, 3000, 3000);
    show_item(sheet, Kind::ControlValve, 0, 4500, 3000);
    return sheet;
}

} // namespace flowrig::test
