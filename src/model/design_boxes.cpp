/*
 * Finds canvas boxes in twips for the design's parts. An item or label box comes from its stored
 * placement plus the sizes the window reports through ShownSizes. A shape is measured by replaying
 * its stroke into BoundsPainter, a painter that records boxes instead of drawing, each widened by
 * half its pen. part_box chooses among these and gives nothing for a part not shown. design_extent
 * unites a silent full redraw with every shown item and label, and selection_extent unites only
 * the selected parts.
 */
#include "model/design_boxes.h"

#include "model/run_error.h"

#include <algorithm>
#include <cmath>

namespace flowrig {

namespace {

// A null result means the slot is not placed; part_box uses it as its shown test.
const Placement* item_place(const Flowsheet& sheet, int slot)
{
    if (!sheet.is_placed(slot))
        return nullptr;
    return &sheet.item_places[static_cast<size_t>(slot)];
}

const Placement* label_place(const Flowsheet& sheet, int label)
{
    // The index is checked against both the limit and the table size before label_places is read.
    // A hidden or deleted label also gives null.
    if (label < 0 || label >= kLabelLimit ||
        static_cast<size_t>(label) >= sheet.labels.entries.size())
        return nullptr;
    const Placement& place = sheet.label_places[static_cast<size_t>(label)];
    if (!place.shown || sheet.labels.is_deleted(label))
        return nullptr;
    return &place;
}

std::optional<Point> cell_point(const Cell& x, const Cell& y)
{
    // Both cells blank (the design's 0 form) means the part was never dropped, so the caller falls
    // back to the middle of its box. A text that is no number falls back the same way instead of
    // raising error 13.
    if (x.is_blank_value() && y.is_blank_value())
        return std::nullopt;
    try {
        return Point{x.numeric(), y.numeric()};
    } catch (const RunError&) {
        return std::nullopt;
    }
}

// Half a pen's width in twips, as the canvas draws it.
double half_pen(int width, double twips_per_pixel)
{
    // The width is clamped to 1..255 pixels: width 0 at 15 twips per pixel still widens each side
    // by 7.5 twips.
    return std::clamp(width, 1, 255) * twips_per_pixel / 2;
}

// The boxes of the strokes drawn, as a painter sees them.
struct BoundsPainter : CanvasPainter {
    double twips_per_pixel;
    std::optional<Box> box;
    explicit BoundsPainter(double tpp) : twips_per_pixel(tpp) {}
    void add(Box b, const Pen& pen)
    {
        const double h = half_pen(pen.width, twips_per_pixel);
        b = {b.left - h, b.top - h, b.right + h, b.bottom + h};
        box = box ? united(*box, b) : b;
    }
    void clear() override {}
    void line(double x1, double y1, double x2, double y2, const Pen& pen) override
    {
        add({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}, pen);
    }
    void rectangle(double x1, double y1, double x2, double y2, const Pen& pen) override
    {
        // A rectangle covers the same bounds as its diagonal, so it is measured as one.
        line(x1, y1, x2, y2, pen);
    }
    void circle(double cx, double cy, double radius, const Pen& pen) override
    {
        // The absolute radius keeps the box ordered even for a negative radius.
        const double r = std::abs(radius);
        add({cx - r, cy - r, cx + r, cy + r}, pen);
    }
};

// Answers Ok to every message, so measuring the extent through a redraw shows no dialog.
struct SilentMessages : Messages {
    MsgAnswer show(std::string_view, std::string_view, MsgIcon, MsgButtons) override
    {
        return MsgAnswer::Ok;
    }
};

void unite(std::optional<Box>& into, const std::optional<Box>& b)
{
    if (b)
        into = into ? united(*into, *b) : *b;
}

} // namespace

Box item_box(const Flowsheet& sheet, int slot, const ShownSizes& sizes)
{
    // The clamp keeps the index inside the array; this does not check that the item is placed,
    // which part_box does.
    const Placement& p =
        sheet.item_places[static_cast<size_t>(std::clamp(slot, 0, kSlotCount - 1))];
    return {p.left, p.top, p.left + sizes.icon_width(slot), p.top + sizes.icon_height(slot)};
}

Point item_centre(const Flowsheet& sheet, int slot, const ShownSizes& sizes)
{
    // Stored anchor cells override the box middle.
    if (auto anchor = cell_point(sheet.at(attr::kAnchorX, slot), sheet.at(attr::kAnchorY, slot)))
        return *anchor;
    const Box b = item_box(sheet, slot, sizes);
    return {b.centre_x(), b.centre_y()};
}

Box label_box(const Flowsheet& sheet, int label, const ShownSizes& sizes)
{
    const Placement& p =
        sheet.label_places[static_cast<size_t>(std::clamp(label, 0, kLabelLimit - 1))];
    return {p.left, p.top, p.left + sizes.label_width(label), p.top + sizes.label_height(label)};
}

Point label_centre(const Flowsheet& sheet, int label, const ShownSizes& sizes)
{
    const LabelEntry& e = sheet.labels.entry(label);
    if (auto centre = cell_point(e[LabelCell::kX], e[LabelCell::kY]))
        return *centre;
    const Box b = label_box(sheet, label, sizes);
    return {b.centre_x(), b.centre_y()};
}

std::optional<Box> shape_box(const LineTable& lines, int entry, double twips_per_pixel)
{
    if (!is_drawn_shape(lines, entry))
        return std::nullopt;
    const LineEntry& e = lines.entries[static_cast<size_t>(entry)];
    BoundsPainter bounds(twips_per_pixel);
    try {
        Pen pen = entry_pen(e);
        const double x1 = e[LineCell::kX1].numeric(), y1 = e[LineCell::kY1].numeric();
        // Each numeric() here may throw error 13, caught below.
        if (e[LineCell::kKind].numeric() == kLineCircle)
            bounds.circle(x1, y1, e[LineCell::kRadius].numeric(), pen);
        else
            bounds.line(x1, y1, e[LineCell::kX2].numeric(), e[LineCell::kY2].numeric(), pen);
    } catch (const RunError&) {
        return std::nullopt; // a style or width that is no number draws nothing
    }
    return bounds.box;
}

std::optional<Box> part_box(const Flowsheet& sheet, PartRef part, const ShownSizes& sizes)
{
    switch (part.part) {
    case Part::Item:
        if (!item_place(sheet, part.index))
            return std::nullopt;
        return item_box(sheet, part.index, sizes);
    case Part::Label:
        if (!label_place(sheet, part.index))
            return std::nullopt;
        return label_box(sheet, part.index, sizes);
    case Part::Shape: return shape_box(sheet.lines, part.index, sizes.twips_per_pixel());
    }
    return std::nullopt;
}

std::optional<Box> design_extent(const Flowsheet& sheet, const ShownSizes& sizes)
{
    // The connection lines and shapes exactly as a redraw strokes them.
    BoundsPainter bounds(sizes.twips_per_pixel());
    SilentMessages quiet;
    try {
        // Whatever the painter collected before an error is kept as part of the extent.
        redraw_canvas(sheet, bounds, quiet);
    } catch (const RunError&) {
        // A connection cell that is no number ends the connections as it ends a redraw.
    }
    std::optional<Box> box = bounds.box;
    // Items and labels are added from their own boxes; part_box skips those not shown.
    for (int s = 0; s < kSlotCount; ++s)
        unite(box, part_box(sheet, {Part::Item, s}, sizes));
    for (int n = 0; n < kLabelLimit; ++n)
        unite(box, part_box(sheet, PartRef::label(n), sizes));
    return box;
}

std::optional<Box> selection_extent(const Flowsheet& sheet, const Selection& selection,
                                    const ShownSizes& sizes)
{
    std::optional<Box> box;
    for (PartRef part : selection.parts())
        unite(box, part_box(sheet, part, sizes));
    return box;
}

} // namespace flowrig
