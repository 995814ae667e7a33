/*
 * Moves and deletes the parts of a Selection on a Flowsheet. A move first finds the lowest x and y
 * that any part holds: centres for items and labels, stored points for shapes. It then cancels the
 * offset on any axis where that lowest value would reach 0 or below, and moves every part by what
 * is left. move_parts instead limits each part against its own lowest point. Deleting, and
 * widening a selection to whole shape groups, go through the single-part edits and shape_group.
 */
#include "model/selection_edit.h"

#include "model/editing.h"
#include "model/run_error.h"

#include <algorithm>
#include <limits>

namespace flowrig {

namespace {

struct Lowest {
    // Both fields start at infinity so the first add takes its values. An empty selection keeps
    // infinity and so never limits a move.
    double x = std::numeric_limits<double>::infinity();
    double y = std::numeric_limits<double>::infinity();
    void add(double px, double py)
    {
        x = std::min(x, px);
        y = std::min(y, py);
    }
};

// The lowest stored positions a part has: an item's or a label's centre, a shape's
// points.
Lowest lowest_of(const Flowsheet& sheet, PartRef part, const ShownSizes& sizes)
{
    Lowest low;
    switch (part.part) {
    case Part::Item: {
        const Point c = item_centre(sheet, part.index, sizes);
        low.add(c.x, c.y);
        break;
    }
    case Part::Label: {
        const Point c = label_centre(sheet, part.index, sizes);
        low.add(c.x, c.y);
        break;
    }
    case Part::Shape: {
        const LineEntry& e = sheet.lines.entry(part.index);
        low.add(e[LineCell::kX1].numeric(), e[LineCell::kY1].numeric());
        // A circle's second coordinate pair is left out here, just as move_part leaves it
        // unshifted.
        if (e[LineCell::kKind].numeric() != kLineCircle)
            low.add(e[LineCell::kX2].numeric(), e[LineCell::kY2].numeric());
        break;
    }
    }
    return low;
}

Offset limited(const Lowest& low, Offset move)
{
    // Each axis is limited on its own. A lowest x of 100 with dx -150 gives -50, so dx becomes 0
    // while dy may still apply. A result of exactly 0 also stops that axis.
    if (low.x + move.dx <= 0)
        move.dx = 0;
    if (low.y + move.dy <= 0)
        move.dy = 0;
    return move;
}

// The cell is replaced by a new numeric Cell holding the old number plus the offset.
void shift(Cell& cell, double by) { cell = Cell(cell.numeric() + by); }

void move_part(Flowsheet& sheet, PartRef part, Offset move, const ShownSizes& sizes)
{
    // A zero offset returns at once, so the item is neither marked as dragged nor dropped again.
    if (move == Offset{})
        return;
    switch (part.part) {
    case Part::Item: {
        const int s = part.index;
        // The centre is read before the placement is shifted, and the drop uses that old centre
        // plus the offset.
        const Point c = item_centre(sheet, s, sizes);
        Placement& place = sheet.item_places[static_cast<size_t>(s)];
        place.left += move.dx;
        place.top += move.dy;
        // A move is a drag: the item carries the mark a dragged icon gets.
        sheet.at(attr::kDragMark, s) = Cell("y");
        drop_item(sheet, kind_of_slot(s), number_of_slot(s), c.x + move.dx, c.y + move.dy);
        break;
    }
    case Part::Label: {
        // As with items, the label's centre is taken before its placement moves, and the new
        // centre is old centre plus offset.
        const Point c = label_centre(sheet, part.index, sizes);
        Placement& place = sheet.label_places[static_cast<size_t>(part.index)];
        place.left += move.dx;
        place.top += move.dy;
        sheet.labels.move(part.index, c.x + move.dx, c.y + move.dy);
        break;
    }
    case Part::Shape: {
        LineEntry& e = sheet.lines.entry(part.index);
        // The kind is read once before any cell is rewritten. A circle's X2 and Y2 stay as they
        // are.
        const bool circle = e[LineCell::kKind].numeric() == kLineCircle;
        shift(e[LineCell::kX1], move.dx);
        shift(e[LineCell::kY1], move.dy);
        if (!circle) {
            shift(e[LineCell::kX2], move.dx);
            shift(e[LineCell::kY2], move.dy);
        }
        break;
    }
    }
}

} // namespace

Offset limited_move(const Flowsheet& sheet, const Selection& selection, Offset move,
                    const ShownSizes& sizes)
{
    Lowest low;
    for (PartRef part : selection.parts()) {
        const Lowest l = lowest_of(sheet, part, sizes);
        low.add(l.x, l.y);
    }
    return limited(low, move);
}

Offset move_selection(Flowsheet& sheet, const Selection& selection, Offset move,
                      const ShownSizes& sizes)
{
    // One limit for the whole selection means every part moves by the same offset, so their layout
    // relative to each other is kept.
    move = limited_move(sheet, selection, move, sizes);
    for (PartRef part : selection.parts())
        move_part(sheet, part, move, sizes);
    // The applied offset is returned because limiting may have zeroed one or both axes.
    return move;
}

void move_parts(Flowsheet& sheet, const std::vector<std::pair<PartRef, Offset>>& moves,
                const ShownSizes& sizes)
{
    // Each part is limited alone, so one part may stop on an axis while the others still move on
    // it.
    for (const auto& [part, move] : moves)
        move_part(sheet, part, limited(lowest_of(sheet, part, sizes), move), sizes);
}

void delete_selection(Flowsheet& sheet, const Selection& selection)
{
    for (PartRef part : selection.parts()) {
        switch (part.part) {
        case Part::Item:
            delete_item(sheet, kind_of_slot(part.index), number_of_slot(part.index));
            // After delete_item, the slot's placement is reset to the default Placement.
            sheet.item_places[static_cast<size_t>(part.index)] = Placement{};
            break;
        case Part::Label:
            sheet.labels.blank(part.index);
            sheet.label_places[static_cast<size_t>(part.index)] = Placement{};
            break;
        // Shapes have no placement, so only their line entry is blanked.
        case Part::Shape: sheet.lines.blank(part.index); break;
        }
    }
}

Selection with_shape_groups(const LineTable& lines, const Selection& selection)
{
    Selection out = selection;
    // The loop reads the original selection's shape indices while adding to the copy; the add
    // itself ignores repeats.
    for (int entry : selection.indices(Part::Shape))
        for (int member : shape_group(lines, entry))
            out.add(PartRef::shape(member));
    return out;
}

} // namespace flowrig
