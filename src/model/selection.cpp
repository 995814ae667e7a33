/*
 * Keeps a set of picked canvas parts and works out which line-table entries draw and which belong
 * together. Selection stores PartRefs in a vector sorted by the defaulted comparison, part type
 * first and then index. add, remove and contains therefore use binary search, and indices comes
 * out ascending. The helpers read an entry's coordinates and kind as numbers, treat an entry as
 * unusable when any of them is not a number, and group an arrow's head strokes and a double line's
 * copy with their shaft. everything_shown collects placed items, shown labels and drawing shapes.
 */
#include "model/selection.h"

#include "model/run_error.h"

#include <algorithm>
#include <optional>

namespace flowrig {

Selection::Selection(std::initializer_list<PartRef> parts)
{
    for (PartRef p : parts)
        add(p);
}

void Selection::add(PartRef part)
{
    // lower_bound gives the first element not less than part. Inserting there keeps the order, and
    // the equality test skips a part already held.
    auto at = std::lower_bound(parts_.begin(), parts_.end(), part);
    if (at == parts_.end() || *at != part)
        parts_.insert(at, part);
}

void Selection::remove(PartRef part)
{
    auto at = std::lower_bound(parts_.begin(), parts_.end(), part);
    // Only an exact match is erased, so removing an absent part changes nothing.
    if (at != parts_.end() && *at == part)
        parts_.erase(at);
}

void Selection::toggle(PartRef part)
{
    if (contains(part))
        remove(part);
    else
        add(part);
}

bool Selection::contains(PartRef part) const
{
    return std::binary_search(parts_.begin(), parts_.end(), part);
}

std::vector<int> Selection::indices(Part part) const
{
    std::vector<int> out;
    // parts_ is sorted by part and then by index, so the numbers of one part come out ascending
    // without sorting.
    for (PartRef p : parts_)
        if (p.part == part)
            out.push_back(p.index);
    return out;
}

namespace {

// The numbers of an entry's cells, or nothing when one is no number.
std::optional<std::array<double, 5>> entry_numbers(const LineEntry& e)
{
    // If any cell's numeric() throws RunError, the catch returns nothing, and callers treat the
    // entry as no shape or no group member.
    try {
        return std::array<double, 5>{e[LineCell::kX1].numeric(), e[LineCell::kY1].numeric(),
                                     e[LineCell::kX2].numeric(), e[LineCell::kY2].numeric(),
                                     e[LineCell::kKind].numeric()};
    } catch (const RunError&) {
        return std::nullopt;
    }
}

bool colourless(const LineEntry& e)
{
    return e[LineCell::kRed].is_blank_value() && e[LineCell::kGreen].is_blank_value() &&
           e[LineCell::kBlue].is_blank_value();
}

bool is_stroke(const LineEntry& e) { return colourless(e); }

// A head stroke is a straight, colourless entry whose end point (x2, y2) equals the shaft's end
// point. Its start may be anywhere.
bool is_head_of(const std::array<double, 5>& shaft, const LineEntry& e)
{
    auto n = entry_numbers(e);
    return n && (*n)[4] == kLineStraight && is_stroke(e) && (*n)[2] == shaft[2] &&
           (*n)[3] == shaft[3];
}

bool is_copy_of(const std::array<double, 5>& line, const LineEntry& e)
{
    auto n = entry_numbers(e);
    if (!n || (*n)[4] != kLineStraight || !is_stroke(e))
        return false;
    // Both ends must be shifted by the same (dx, dy) along exactly one axis. For a shaft
    // (10,10)-(50,10) and an entry (10,20)-(50,20), dx is 0 and dy is 10 at both ends, so the
    // entry is a copy.
    const double dx = (*n)[0] - line[0], dy = (*n)[1] - line[1];
    return dx == (*n)[2] - line[2] && dy == (*n)[3] - line[3] &&
           ((dx != 0 && dy == 0) || (dx == 0 && dy != 0));
}

} // namespace

bool is_drawn_shape(const LineTable& lines, int entry)
{
    // Both the counted lines and the stored entries bound the index; an entry outside either is
    // not drawn.
    if (entry < 0 || entry >= lines.line_count ||
        static_cast<size_t>(entry) >= lines.entries.size())
        return false;
    auto n = entry_numbers(lines.entries[static_cast<size_t>(entry)]);
    if (!n)
        return false;
    const double kind = (*n)[4];
    // A circle draws whatever its coordinates are. Straight lines and rectangles need all four
    // coordinates above zero, and any other kind never draws.
    if (kind == kLineCircle)
        return true;
    return (kind == kLineStraight || kind == kLineRectangle) && (*n)[0] > 0 && (*n)[1] > 0 &&
           (*n)[2] > 0 && (*n)[3] > 0;
}

std::vector<int> shape_group(const LineTable& lines, int entry)
{
    // The scan starts from entry 0 because whether an entry is a stroke or a copy depends on the
    // entries before it.
    const int count = std::min<int>(lines.line_count, static_cast<int>(lines.entries.size()));
    int i = 0;
    while (i < count) {
        std::vector<int> group{i};
        auto shaft = entry_numbers(lines.entries[static_cast<size_t>(i)]);
        if (shaft && (*shaft)[4] == kLineStraight) {
            // At most the two entries right after the shaft are tested as head strokes.
            int j = i + 1;
            while (j < count && j <= i + 2 &&
                   is_head_of(*shaft, lines.entries[static_cast<size_t>(j)]))
                group.push_back(j++);
            // A head has two strokes; one alone is a line of its own.
            if (group.size() == 2)
                group.pop_back();
            // The copy is tested right after the head, or right after the shaft when no head was
            // kept. With shaft 4, strokes 5 and 6 and copy 7, the group is {4, 5, 6, 7}. If only 5
            // is a stroke, it is dropped and 5 itself is tested as the copy.
            j = group.back() + 1;
            if (j < count && is_copy_of(*shaft, lines.entries[static_cast<size_t>(j)]))
                group.push_back(j);
        }
        // Past a group, the scan skips all its members, so a stroke or copy is never taken as a
        // shaft of its own.
        if (entry >= group.front() && entry <= group.back())
            return group;
        i = group.back() + 1;
    }
    // An entry the scan never reaches (negative, or at or past the count) comes back alone.
    return {entry};
}

Selection everything_shown(const Flowsheet& sheet)
{
    Selection all;
    for (int s = 0; s < kSlotCount; ++s)
        if (sheet.is_placed(s))
            all.add({Part::Item, s});
    // The label count is capped at kLabelLimit, the bound to which label_places is indexed
    // elsewhere.
    const int labels = std::min<int>(sheet.labels.label_count, kLabelLimit);
    for (int n = 0; n < labels; ++n)
        if (sheet.label_places[static_cast<size_t>(n)].shown &&
            static_cast<size_t>(n) < sheet.labels.entries.size() && !sheet.labels.is_deleted(n))
            all.add(PartRef::label(n));
    for (int i = 0; i < sheet.lines.line_count; ++i)
        if (is_drawn_shape(sheet.lines, i))
            all.add(PartRef::shape(i));
    return all;
}

} // namespace flowrig
