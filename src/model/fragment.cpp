/*
 * Copies selected items, shapes and labels of a flowsheet into a Fragment, and pastes a fragment
 * back moved by dx and dy. copy_fragment keeps only placed items, drawn shapes and shown labels,
 * and takes every attribute cell of each item. paste_fragment checks every count limit first, then
 * works on a copy of the sheet. There it gives each copied item the next free number of its kind,
 * writes its cells, moves its points and rewires its links through relink, then appends the labels
 * and shapes. The sheet is replaced only when all of that succeeds, and dropped_links_text turns
 * the links relink cleared into a status text.
 */
#include "model/fragment.h"

#include "model/editing.h"
#include "model/run_error.h"

#include <map>
#include <utility>

namespace flowrig {

namespace {

// Each link is described by its kind cell paired with the X cell of its connection end. relink
// takes the link's number from the cell after the kind cell and the end's Y from the cell after
// the X, so both pairs must stay adjacent.
constexpr std::array<std::pair<int, int>, 3> kLinkCells = {
    {{attr::kInputKind, attr::kInputEndX},
     {attr::kOutputKind, attr::kOutputEndX},
     {attr::kOutput2Kind, attr::kOutput2EndX}}};

// A label counts as shown only when n is inside every bound (the label limit, the table's count
// and its entries), its place is marked shown and it is not deleted. The bounds are tested first
// so that label_places is indexed only after them.
bool is_shown_label(const Flowsheet& sheet, int n)
{
    return n >= 0 && n < kLabelLimit && n < sheet.labels.label_count &&
           static_cast<size_t>(n) < sheet.labels.entries.size() &&
           sheet.label_places[static_cast<size_t>(n)].shown && !sheet.labels.is_deleted(n);
}

// Move a stored point along when it holds one (not both blank).
void shift_point(Cell& x, Cell& y, double dx, double dy)
{
    // A point whose two cells are both blank stays blank; otherwise both cells are rewritten as
    // numbers, e.g. (100, 40) moved by (10, -5) becomes (110, 35).
    if (x.is_blank_value() && y.is_blank_value())
        return;
    x = Cell(x.numeric() + dx);
    y = Cell(y.numeric() + dy);
}

void shift_shape(LineEntry& e, double dx, double dy)
{
    shift_point(e[LineCell::kX1], e[LineCell::kY1], dx, dy);
    // For a circle only the first point moves; its second pair of cells is left as stored.
    if (e[LineCell::kKind].numeric() != kLineCircle)
        shift_point(e[LineCell::kX2], e[LineCell::kY2], dx, dy);
}

// A number as it was held, in the same form: a text stays a text.
Cell renumbered(const Cell& held, int number)
{
    // Example: a text cell "3" renumbered to 5 becomes the text "5", while a numeric 3 becomes the
    // number 5.
    if (held.is_text())
        return Cell(std::to_string(number));
    return Cell(number);
}

// The whole item number a reference cell holds, or nothing.
std::optional<int> reference_number(const Cell& cell)
{
    std::optional<double> v;
    if (cell.is_number())
        v = cell.number_value();
    else if (cell.is_text())
        v = parse_number(cell.text_value());
    // Only whole values count: 4 or "4" give 4, while 2.5, unreadable text or a blank give
    // nothing.
    if (!v || *v != static_cast<int>(*v))
        return std::nullopt;
    return static_cast<int>(*v);
}

using Renumbering = std::map<std::pair<Kind, int>, int>;

// Example: copied 3 with room 2 gives "...holds 3 <kind> items, and only 2 more fit..."; a copy of
// 1 drops the plural s.
std::string kind_count_refusal(Kind kind, int copied, int room)
{
    return "Nothing was pasted: the copy holds " + std::to_string(copied) + " " + kind_name(kind) +
           " item" + (copied == 1 ? "" : "s") + ", and only " + std::to_string(room) +
           " more fit (" + std::to_string(kItemLimit) + " items for each kind)";
}

// The links and references of one pasted item, renumbered or dropped.
void relink(Flowsheet& sheet, const Fragment::Item& item, int slot, const Renumbering& numbers,
            double dx, double dy, std::vector<DroppedLink>& dropped)
{
    for (const auto& [kind_attr, end_attr] : kLinkCells) {
        // Only a divert valve has a second output, so those cells are skipped for every other
        // kind.
        if (kind_attr == attr::kOutput2Kind && item.kind != Kind::DivertValve)
            continue;
        Cell& kind_cell = sheet.at(kind_attr, slot);
        Cell& number_cell = sheet.at(kind_attr + 1, slot);
        const std::optional<Kind> other = kind_of_link(kind_cell);
        if (!other || *other == item.kind)
            continue; // names no item: left as it is
        std::optional<int> other_number = reference_number(number_cell);
        // A link whose number cannot be read, or whose item lies outside the copy, finds no
        // renumbering and is dropped below.
        auto mapped = other_number ? numbers.find({*other, *other_number}) : numbers.end();
        if (mapped != numbers.end()) {
            number_cell = renumbered(number_cell, mapped->second);
            shift_point(sheet.at(end_attr, slot), sheet.at(end_attr + 1, slot), dx, dy);
            continue;
        }
        // The dropped link is recorded with the item's source number and the other item's number
        // (0 when unreadable); then both link cells and the end point are cleared.
        dropped.push_back({item.kind, item.number, *other, other_number.value_or(0)});
        kind_cell = Cell(std::string());
        number_cell = Cell(0.0);
        sheet.at(end_attr, slot) = Cell(0.0);
        sheet.at(end_attr + 1, slot) = Cell(0.0);
    }
    // A level rule's vessel and a pump's control valve follow when they were copied
    // too; otherwise the copy watches what the original watches.
    auto follow = [&](int attribute, Kind kind) {
        Cell& cell = sheet.at(attribute, slot);
        if (auto n = reference_number(cell)) {
            auto mapped = numbers.find({kind, *n});
            if (mapped != numbers.end())
                cell = renumbered(cell, mapped->second);
        }
    };
    // Only the watched vessel and pump valve cells are followed, and only when the item they name
    // was pasted too; an unmapped number is kept unchanged.
    if (item.kind != Kind::Vessel)
        follow(attr::kWatchedVessel, Kind::Vessel);
    if (item.kind == Kind::Pump)
        follow(attr::kPumpValve, Kind::ControlValve);
}

} // namespace

Fragment copy_fragment(const Flowsheet& sheet, const Selection& selection)
{
    Fragment f;
    // Items in unplaced slots are skipped; for the rest every attribute cell and the placement are
    // copied, keeping the item's number in the source design.
    for (int slot : selection.indices(Part::Item)) {
        if (!sheet.is_placed(slot))
            continue;
        Fragment::Item item;
        item.kind = kind_of_slot(slot);
        item.number = number_of_slot(slot);
        for (int a = 0; a < kAttributeCount; ++a)
            item.cells[static_cast<size_t>(a)] = sheet.at(a, slot);
        item.place = sheet.item_places[static_cast<size_t>(slot)];
        f.items.push_back(std::move(item));
    }
    for (int entry : selection.indices(Part::Shape))
        if (is_drawn_shape(sheet.lines, entry))
            f.shapes.push_back(sheet.lines.entry(entry));
    for (int n : selection.indices(Part::Label))
        if (is_shown_label(sheet, n))
            f.labels.push_back(
                {n, sheet.labels.entry(n), sheet.label_places[static_cast<size_t>(n)]});
    return f;
}

PasteResult paste_fragment(Flowsheet& sheet, const Fragment& fragment, double dx, double dy)
{
    PasteResult result;
    std::array<int, 5> copied{};
    for (const Fragment::Item& item : fragment.items)
        ++copied[static_cast<size_t>(item.kind)];
    // Every limit is checked before anything is written, so a refusal leaves the sheet as it was.
    // Example: with a limit of 20, 18 pumps and 3 copied leave room for 2, so the paste is
    // refused.
    for (Kind kind : kAllKinds) {
        const int n = copied[static_cast<size_t>(kind)];
        const int room = std::max(0, kItemLimit - sheet.count(kind));
        if (n > room) {
            result.refusal = kind_count_refusal(kind, n, room);
            return result;
        }
    }
    const int labels = static_cast<int>(fragment.labels.size());
    if (sheet.labels.label_count + labels > kLabelLimit) {
        result.refusal = "Nothing was pasted: the copy holds " + std::to_string(labels) +
                         " labels, and only " +
                         std::to_string(std::max(0, kLabelLimit - sheet.labels.label_count)) +
                         " more fit (" + std::to_string(kLabelLimit) + " labels)";
        return result;
    }
    const int shapes = static_cast<int>(fragment.shapes.size());
    if (sheet.lines.line_count + shapes > kLineLimit) {
        result.refusal = "Nothing was pasted: the copy holds " + std::to_string(shapes) +
                         " shape lines, and only " +
                         std::to_string(std::max(0, kLineLimit - sheet.lines.line_count)) +
                         " more fit (" + std::to_string(kLineLimit) + " shape lines)";
        return result;
    }

    // Worked on a copy, so that a fragment with cells that are no positions
    // changes nothing.
    Flowsheet next = sheet;
    try {
        // The next free numbers of each kind, in the fragment's order.
        Renumbering numbers;
        // Numbers start at each kind's current count and are given in fragment order: with 3
        // pumps, copied pumps 7 and 2 become 3 and 4. A repeated kind and number gets only one new
        // number.
        std::array<int, 5> next_number{};
        for (Kind kind : kAllKinds)
            next_number[static_cast<size_t>(kind)] = next.count(kind);
        for (const Fragment::Item& item : fragment.items)
            if (!numbers.count({item.kind, item.number}))
                numbers[{item.kind, item.number}] = next_number[static_cast<size_t>(item.kind)]++;

        for (const Fragment::Item& item : fragment.items) {
            const int number = numbers.at({item.kind, item.number});
            const int slot = slot_of(item.kind, number);
            for (int a = 0; a < kAttributeCount; ++a)
                next.at(a, slot) = item.cells[static_cast<size_t>(a)];
            shift_point(next.at(attr::kAnchorX, slot), next.at(attr::kAnchorY, slot), dx, dy);
            // relink can rename a link to an item written later in this loop, because the numbers
            // map already holds every copied item.
            relink(next, item, slot, numbers, dx, dy, result.dropped);
            next.item_places[static_cast<size_t>(slot)] = {true, item.place.left + dx,
                                                           item.place.top + dy};
            // The count grows to cover the new number and never shrinks, so it remains the next
            // free number for later pastes.
            next.count(item.kind) = std::max(next.count(item.kind), number + 1);
            result.pasted.add({Part::Item, slot});
        }

        for (const Fragment::Label& label : fragment.labels) {
            // The label's number is the count before insertion; begin_insert and commit_insert
            // bracket the filling of the new entry.
            const int n = next.labels.label_count;
            LabelEntry& entry = next.labels.begin_insert();
            entry = label.cells;
            shift_point(entry[LabelCell::kX], entry[LabelCell::kY], dx, dy);
            next.labels.commit_insert();
            next.label_places[static_cast<size_t>(n)] = {true, label.place.left + dx,
                                                         label.place.top + dy};
            result.pasted.add(PartRef::label(n));
        }

        // The open entry (a first click may have filled it) moves past the pasted
        // shapes.
        LineTable& lines = next.lines;
        // Each shape is written into the open entry and committed by raising line_count; the saved
        // open entry is written back as the open entry afterwards.
        const LineEntry open = lines.open_entry();
        for (const LineEntry& shape : fragment.shapes) {
            LineEntry moved = shape;
            shift_shape(moved, dx, dy);
            lines.open_entry() = moved;
            result.pasted.add(PartRef::shape(lines.line_count));
            ++lines.line_count;
        }
        lines.open_entry() = open;
    } catch (const RunError&) {
        // A RunError from any step discards next and returns only the refusal, so sheet is
        // unchanged.
        return PasteResult{"Nothing was pasted: the copied part of a design is damaged", {}, {}};
    }
    sheet = std::move(next);
    return result;
}

std::string dropped_links_text(const std::vector<DroppedLink>& dropped)
{
    std::string text;
    // Entries are joined with ", "; an empty list gives an empty text.
    for (const DroppedLink& d : dropped) {
        if (!text.empty())
            text += ", ";
        text += std::string(kind_name(d.kind)) + " " + std::to_string(d.number) + " to " +
                kind_name(d.other) + " " + std::to_string(d.other_number);
    }
    return text;
}

} // namespace flowrig
