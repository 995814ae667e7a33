#pragma once

#include "model/flowsheet.h"

#include <compare>
#include <vector>

namespace flowrig {

// What a user picks on the canvas: an equipment item (by slot), a text label (by
// number) or a drawn shape (by line-table entry).
enum class Part { Item = 0, Label = 1, Shape = 2 };

struct PartRef {
    Part part = Part::Item;
    int index = 0; // slot, label number or entry
    auto operator<=>(const PartRef&) const = default;

    static PartRef item(Kind kind, int number) { return {Part::Item, slot_of(kind, number)}; }
    static PartRef label(int number) { return {Part::Label, number}; }
    static PartRef shape(int entry) { return {Part::Shape, entry}; }
};

// A set of parts in a stable order: items by kind then number, then labels, then
// shapes, each by number.
class Selection {
public:
    Selection() = default;
    Selection(std::initializer_list<PartRef> parts);

    void add(PartRef part);
    void remove(PartRef part);
    // Add when absent, remove when present (Shift or Ctrl+click).
    void toggle(PartRef part);
    bool contains(PartRef part) const;
    void clear() { parts_.clear(); }

    bool empty() const { return parts_.empty(); }
    int size() const { return static_cast<int>(parts_.size()); }
    const std::vector<PartRef>& parts() const { return parts_; }
    // The indices of one part type, ascending.
    std::vector<int> indices(Part part) const;

    bool operator==(const Selection&) const = default;

private:
    std::vector<PartRef> parts_; // sorted, no repeats
};

// Everything the canvas shows: the placed items, the labels shown and the shapes
// that draw something (Ctrl+A).
Selection everything_shown(const Flowsheet& sheet);

// Whether a line-table entry is a shape that draws (a straight line, rectangle or
// circle, not a deleted entry).
bool is_drawn_shape(const LineTable& lines, int entry);

// The entries that make one shape as the user drew it: an arrow is its shaft and
// the two strokes of its head, a double line the line and its parallel copy. The
// strokes and the copy follow their line, carry no colour of their own, end where
// the shaft ends (a head stroke) or run parallel to it at a straight offset (the
// copy). Any other entry is a shape of its own. Ascending.
std::vector<int> shape_group(const LineTable& lines, int entry);

} // namespace flowrig
