/*
 * Fills a flowsheet in place. It resets the sheet, sets every kind's count to the item limit,
 * places each item with its anchor and position, and stores per-kind attribute values. It then
 * wires outputs to inputs, so that both ends of every link record the other's kind, number and
 * anchor. All placing happens before any linking because link copies anchor cells from both of its
 * ends.
 */
#pragma once

// The largest design the tables hold: 20 items of each kind, 100 in all, in
// branched chains. Block i is P_i -> D_i; D_i's output 1 goes on to V_i -> C_i ->
// P_(i+1), its output 2 to flowmeter F_(i+1), an end item. F0 starts the process
// and C19 ends the main chain.

#include "model/flowsheet.h"

#include <string>

namespace flowrig::bench {

inline void build_maximal_design(Flowsheet& sheet)
{
    sheet.reset();
    for (Kind k : kAllKinds)
        sheet.count(k) = kItemLimit;
    // Marks a slot as configured and drag-marked. Its input and output kinds start as "Select"
    // until link overwrites them. The x anchor spreads items of one kind 150 apart: item 3 gets
    // 600 + 450 = 1050. The y anchor gives each kind its own row, 400 apart by the kind's enum
    // value.
    auto place = [&](Kind kind, int n, int position) {
        int s = slot_of(kind, n);
        sheet.at(attr::kConfigured, s) = Cell::boolean(true);
        sheet.at(attr::kInputKind, s) = Cell("Select");
        sheet.at(attr::kOutputKind, s) = Cell("Select");
        if (kind == Kind::DivertValve)
            sheet.at(attr::kOutput2Kind, s) = Cell("Select");
        sheet.at(attr::kAnchorX, s) = Cell(600.0 + 150 * n);
        sheet.at(attr::kAnchorY, s) = Cell(2000.0 + 400 * static_cast<int>(kind));
        sheet.at(attr::kDragMark, s) = Cell("y");
        sheet.at(attr::kPosition, s) = Cell(std::to_string(position));
    };
    // Relies on the attribute layout: the number cell follows the kind cell and the Y cell follows
    // the X cell. This holds for output 1, output 2 and the input alike.
    auto link = [&](Kind from, int fn, Kind to, int tn, int output) {
        int f = slot_of(from, fn), t = slot_of(to, tn);
        int kind_attr = output == 1 ? attr::kOutputKind : attr::kOutput2Kind;
        int end_attr = output == 1 ? attr::kOutputEndX : attr::kOutput2EndX;
        sheet.at(kind_attr, f) = Cell(kind_name(to));
        // Numbers as text where the control valve and flowmeter dialogs store them so.
        bool as_text = from == Kind::ControlValve || from == Kind::Flowmeter;
        sheet.at(kind_attr + 1, f) = as_text ? Cell(std::to_string(tn)) : Cell(tn);
        // Copies whatever the target's anchor cell holds, so an unplaced target would give its
        // empty cell to the line end.
        sheet.at(end_attr, f) = sheet.at(attr::kAnchorX, t);
        sheet.at(end_attr + 1, f) = sheet.at(attr::kAnchorY, t);
        sheet.at(attr::kInputKind, t) = Cell(kind_name(from));
        sheet.at(attr::kInputNumber, t) = Cell(fn);
        sheet.at(attr::kInputEndX, t) = sheet.at(attr::kAnchorX, f);
        sheet.at(attr::kInputEndY, t) = sheet.at(attr::kAnchorY, f);
    };

    // F0 is the only item with the start position.
    place(Kind::Flowmeter, 0, kPositionStart);
    int f0 = slot_of(Kind::Flowmeter, 0);
    sheet.at(16, f0) = Cell("100");
    sheet.at(attr::kFlowIn, f0) = Cell("100");
    sheet.at(5, f0) = Cell::boolean(true);
    sheet.at(18, f0) = Cell("100");

    // Flowmeter i+1 is placed in iteration i, and the guard stops at number 19, so no flowmeter
    // number ever reaches kItemLimit. Control valve 19 is the only control valve given the end
    // position.
    for (int i = 0; i < kItemLimit; ++i) {
        place(Kind::Pump, i, kPositionBetween);
        place(Kind::DivertValve, i, kPositionBetween);
        place(Kind::Vessel, i, kPositionBetween);
        place(Kind::ControlValve, i, i == kItemLimit - 1 ? kPositionEnd : kPositionBetween);
        if (i + 1 < kItemLimit)
            place(Kind::Flowmeter, i + 1, kPositionEnd);

        int p = slot_of(Kind::Pump, i);
        sheet.at(9, p) = Cell::boolean(true);
        sheet.at(10, p) = Cell("100");
        sheet.at(1, p) = Cell(1); // high-level rule on the block's vessel
        sheet.at(2, p) = Cell(i);
        sheet.at(3, p) = Cell("95");
        sheet.at(4, p) = Cell("50");
        int d = slot_of(Kind::DivertValve, i);
        sheet.at(8, d) = Cell::boolean(true);
        sheet.at(9, d) = Cell("60");
        int v = slot_of(Kind::Vessel, i);
        sheet.at(2, v) = Cell("1000000000");
        sheet.at(3, v) = Cell("100");
        sheet.at(4, v) = Cell("1");
        int c = slot_of(Kind::ControlValve, i);
        sheet.at(34, c) = Cell::boolean(true);
        sheet.at(35, c) = Cell("90");
        sheet.at(9, c) = Cell::boolean(true); // time rule, from minute 30 of the run
        sheet.at(10, c) = Cell("30");
        sheet.at(11, c) = Cell("80");
        if (i + 1 < kItemLimit) {
            int f = slot_of(Kind::Flowmeter, i + 1);
            sheet.at(16, f) = Cell("0");
            sheet.at(5, f) = Cell::boolean(true);
            sheet.at(18, f) = Cell("100");
        }
    }
    // Runs after the placing loop because control valve i links to pump i+1, which the placing
    // loop only places in the next iteration.
    link(Kind::Flowmeter, 0, Kind::Pump, 0, 1);
    for (int i = 0; i < kItemLimit; ++i) {
        link(Kind::Pump, i, Kind::DivertValve, i, 1);
        link(Kind::DivertValve, i, Kind::Vessel, i, 1);
        link(Kind::Vessel, i, Kind::ControlValve, i, 1);
        if (i + 1 < kItemLimit) {
            // For the last block, the control valve's output and the divert valve's output 2 keep
            // the "Select" that place wrote.
            link(Kind::ControlValve, i, Kind::Pump, i + 1, 1);
            link(Kind::DivertValve, i, Kind::Flowmeter, i + 1, 2);
        }
    }
}

} // namespace flowrig::bench
